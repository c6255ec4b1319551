/*
 * Keeps the map from component IDs to MIDI controller numbers, and the ignore-MIDI-input switch,
 * under lock. MIDI learn takes two calls: armLearn names the component, then completeLearn binds a
 * controller number to it and disarms. Each change updates the state under the lock and notifies
 * listeners only after the lock is released. The mappings and the switch go into and come out of
 * the host state only; preset saves and loads skip them.
 */
#include "KXMidiMappingsManager.h"

namespace
{
const juce::String mapTag{"Map"};
const juce::String mappingTag{"M"};
const juce::String nameAttribute{"name"};
const juce::String controllerAttribute{"cc"};
const juce::String ignoreMidiInputAttribute{"ignoreMidiInput"};

// Pads hand their controller number over to a newer learn instead of sharing it.
const juce::StringArray padPrefixes{"quick_Preset_", "Momentary_Density_"};

bool isPad (const juce::String& componentID)
{
    for (const auto& prefix : padPrefixes)
        if (componentID.startsWith (prefix))
            return true;

    return false;
}

bool isControllerNumber (int number)
{
    // The range is 0 to maxControllerNumber inclusive; getControllerNumber uses -1 for an unmapped
    // ID.
    return number >= 0 && number <= KXMidiMappingsManager::maxControllerNumber;
}

juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}
} // namespace

KXMidiMappingsManager::KXMidiMappingsManager()
{
    // For the notifications a full queue refused: the input settings and the mappings as they are.
    listeners.setCatchUpCall (
        [this] (Listener& l)
        {
            l.midiInputChannelChanged (midiChannel.load());
            l.ignoreMidiInputActiveChanged (ignoreMidiInputActive.load());
            l.mappingsChanged();
        });
}

KXMidiMappingsManager::~KXMidiMappingsManager()
{
    listeners.cancelPendingCalls();
}

void KXMidiMappingsManager::setIgnoreMidiInputActive (bool active)
{
    // Listeners are called outside the lock: the MIDI input takes it in mappingsChanged.
    {
        const juce::ScopedLock sl (lock);
        ignoreMidiInputActive = active;
    }

    // The lambda reads the flag when the listener runs, so a queued call sees the value current by
    // then rather than the one set here.
    listeners.call ([this] (Listener& l) { l.ignoreMidiInputActiveChanged (ignoreMidiInputActive.load()); });
}

void KXMidiMappingsManager::armLearn (const juce::String& componentID)
{
    {
        const juce::ScopedLock sl (lock);
        // Arming again replaces the earlier target; no mapping exists until completeLearn.
        learnTarget = componentID;
        learnActive = true;
    }

    notifyMappingsChanged();
}

bool KXMidiMappingsManager::completeLearn (int controllerNumber)
{
    {
        const juce::ScopedLock sl (lock);

        if (!learnActive || learnTarget.isEmpty() || !isControllerNumber (controllerNumber))
            return false;

        // Any pad holding this number loses it, whatever the target is. For example, with
        // quick_Preset_1 on 20, learning either another pad or a knob on 20 unmaps quick_Preset_1.
        // Non-pad mappings keep sharing the number.
        std::erase_if (mappings, [controllerNumber] (const auto& entry)
                       { return entry.second == controllerNumber && isPad (entry.first); });

        // Replaces any number the target had before. learnTarget stays set, but learnActive goes
        // false, so a second controller message is refused until the next arm.
        mappings[learnTarget] = controllerNumber;
        learnActive = false;
    }

    notifyMappingsChanged();
    return true;
}

void KXMidiMappingsManager::removeMapping (const juce::String& componentID)
{
    {
        const juce::ScopedLock sl (lock);
        mappings.erase (componentID);
        // Removing also cancels a pending learn; listeners are told even when the ID had no
        // mapping.
        learnActive = false;
    }

    notifyMappingsChanged();
}

void KXMidiMappingsManager::notifyMappingsChanged()
{
    listeners.call ([] (Listener& l) { l.mappingsChanged(); });
}

int KXMidiMappingsManager::getControllerNumber (const juce::String& componentID) const
{
    const juce::ScopedLock sl (lock);
    const auto it = mappings.find (componentID);
    return it != mappings.end() ? it->second : -1;
}

void KXMidiMappingsManager::saveToXml (juce::XmlElement* element, bool isPreset) const
{
    // A preset save leaves the given element empty: mappings belong to the host state only.
    if (element == nullptr || isPreset)
        return;

    const juce::ScopedLock sl (lock);
    auto* map = element->createNewChildElement (mapTag);

    for (const auto& [componentID, controllerNumber] : mappings)
    {
        auto* mapping = map->createNewChildElement (mappingTag);
        mapping->setAttribute (nameAttribute, componentID);
        mapping->setAttribute (controllerAttribute, controllerNumber);
    }

    element->setAttribute (ignoreMidiInputAttribute, ignoreMidiInputActive.load());
}

void KXMidiMappingsManager::loadFromXml (juce::XmlElement* element, bool isPreset)
{
    if (element == nullptr || isPreset)
        return;

    if (auto* map = findChildIgnoringCase (*element, mapTag))
    {
        {
            const juce::ScopedLock sl (lock);

            // Merges into the current mappings: entries absent from the XML stay, and a listed ID
            // takes its stored number.
            for (auto* mapping : map->getChildIterator())
            {
                const auto componentID = mapping->getStringAttribute (nameAttribute);
                const auto controllerNumber = mapping->getIntAttribute (controllerAttribute, -1);

                // A number outside the MIDI range could never be matched by a controller message.
                if (componentID.isNotEmpty() && isControllerNumber (controllerNumber))
                    mappings[componentID] = controllerNumber;
            }
        }

        // Listeners hear of mappings only when a Map element was found.
        notifyMappingsChanged();
    }

    // A missing attribute keeps the current value, yet listeners are still notified.
    setIgnoreMidiInputActive (element->getBoolAttribute (ignoreMidiInputAttribute, ignoreMidiInputActive.load()));
}
