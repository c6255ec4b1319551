#include "manager/KXManager.h"

#include "engine/KXProcessor.h"
#include "foundation/KXFactoryPresets.h"
#include "foundation/KXStorage.h"
#include "sequencer/KXExposedParameter.h"

namespace
{
const juce::String versionText{JucePlugin_VersionString};
constexpr int maxTriggerRootNoteIndex = 5;

// The standalone program keeps its MIDI mappings in its own settings file and has no host.
bool isStandalone()
{
    return juce::JUCEApplicationBase::isStandaloneApp();
}
} // namespace

KXManager::KXManager (KXProcessor* owner, KXPlayhead& instancePlayhead)
    : dataFolder (KXStorage::getInstance().dataFolder), processor (owner), playhead (instancePlayhead)
{
    sequencer = std::make_unique<KXSequencer> (this, &playhead);
    libraryManager = std::make_unique<KXLibraryManager> (*this);
    midiMappingsManager = std::make_unique<KXMidiMappingsManager>();
    soundAtConstruction = soundStateText();
}

KXManager::~KXManager()
{
    listeners.cancelPendingCalls();
}

const juce::CriticalSection& KXManager::getCallbackLock() const noexcept
{
    return processor->getCallbackLock();
}

namespace
{
thread_local int hostStateCalls = 0;
}

KXManager::ScopedHostStateCall::ScopedHostStateCall() noexcept
{
    ++hostStateCalls;
}

KXManager::ScopedHostStateCall::~ScopedHostStateCall()
{
    --hostStateCalls;
}

void KXManager::setExposedParameterValue (KXExposedParameter* parameter, float value)
{
    if (parameter == nullptr || isStandalone() || hostStateCalls > 0)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
    {
        parameter->setValueNotifyingHost (value);
        return;
    }

    juce::MessageManager::callAsync (
        [target = juce::WeakReference<KXExposedParameter> (parameter), value]
        {
            if (auto* alive = target.get())
                alive->setValueNotifyingHost (value);
        });
}

juce::XmlElement* KXManager::findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

void KXManager::setEditorHeight (int height, bool notify)
{
    if (height == editorHeight)
        return;

    editorHeight = height;

    if (notify)
        listeners.call ([this] (Listener& l) { l.editorHeightChanged (editorHeight); });
}

void KXManager::setExtraPanel (KXExtraPanel panel)
{
    if (panel == extraPanel)
        return;

    const juce::ScopedLock sl (lock);
    extraPanel = panel;

    // Showing an extra panel hides the library; listeners of extraPanelChanged re-read it.
    if (panel != KXExtraPanel::none)
        showLibrary = false;

    listeners.call ([this] (Listener& l) { l.extraPanelChanged (extraPanel); });
}

void KXManager::setShowLibrary (bool show, bool focusName)
{
    if (show == showLibrary)
        return;

    const juce::ScopedLock sl (lock);
    showLibrary = show;
    setExtraPanel (KXExtraPanel::none);
    listeners.call ([this, focusName] (Listener& l) { l.showLibraryChanged (showLibrary, focusName); });
}

void KXManager::setToolTipsActive (bool active)
{
    if (active == toolTipsActive)
        return;

    const juce::ScopedLock sl (lock);
    toolTipsActive = active;
    listeners.call ([this] (Listener& l) { l.toolTipsActiveChanged (toolTipsActive); });
}

void KXManager::setShowDensityTriggerPads (bool show)
{
    if (show == showDensityTriggerPads)
        return;

    const juce::ScopedLock sl (lock);
    showDensityTriggerPads = show;
    listeners.call ([this] (Listener& l) { l.showDensityMomentaryPadsChanged (showDensityTriggerPads); });
}

void KXManager::setDensityTriggersActive (bool active)
{
    if (active == densityTriggersActive)
        return;

    const juce::ScopedLock sl (lock);
    densityTriggersActive = active;
    listeners.call ([this] (Listener& l) { l.densityTriggersActiveChanged (densityTriggersActive); });
}

void KXManager::saveStateToXml (juce::XmlElement* xml, bool isPreset)
{
    if (xml == nullptr)
        return;

    // A new instance asked for its state before any was restored plays the default preset from
    // now on; load it before writing, so that the host stores what the user hears. Only while
    // the sound is still the one the instance was built with: a save never discards a loaded
    // preset or an edit.
    if (!isPreset && !isStandalone() && loadDefaultPresetOnFirstSave.exchange (false) &&
        soundStateText() == soundAtConstruction)
        libraryManager->loadPresetWithName (KXFactoryPresets::presetDefault);

    xml->setAttribute ("pv", versionText);

    if (!isPreset)
    {
        xml->setAttribute ("editor-h", editorHeight.load());
        xml->setAttribute ("toolTipActive", toolTipsActive.load());
        xml->setAttribute ("showDensityTriggerPads", showDensityTriggerPads.load());
        xml->setAttribute ("densityTriggersActive", densityTriggersActive.load());
        xml->setAttribute ("triggerRootNote", sequencer->triggerRootNoteIndex.get());
    }

    if (!isStandalone())
        midiMappingsManager->saveToXml (xml->createNewChildElement ("midiMappings"), isPreset);

    sequencer->saveStateToXml (xml->createNewChildElement ("sequencer"));
    libraryManager->saveStateToXml (*xml, isPreset);
}

juce::String KXManager::soundStateText() const
{
    juce::XmlElement sound ("sound");
    sequencer->saveStateToXml (sound.createNewChildElement ("sequencer"));
    libraryManager->saveStateToXml (sound, true);
    return sound.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void KXManager::loadStateFromXml (juce::XmlElement* xml, bool isPreset)
{
    if (xml == nullptr)
        return;

    const juce::ScopedLock callbackLock (getCallbackLock());
    loadDefaultPresetOnFirstSave = false;

    if (!isPreset)
    {

        setEditorHeight (
            juce::jlimit (minEditorHeight, maxEditorHeight, xml->getIntAttribute ("editor-h", defaultEditorHeight)),
            true);
        setToolTipsActive (xml->getBoolAttribute ("toolTipActive", toolTipsActive));
        setShowDensityTriggerPads (xml->getBoolAttribute ("showDensityTriggerPads", showDensityTriggerPads));
        setDensityTriggersActive (xml->getBoolAttribute ("densityTriggersActive", densityTriggersActive));

        const int rootNote = xml->getIntAttribute ("triggerRootNote", sequencer->triggerRootNoteIndex);
        sequencer->setTriggerRootNoteIndex (juce::jlimit (0, maxTriggerRootNoteIndex, rootNote));
    }

    if (auto* sequencerXml = findChildIgnoringCase (*xml, "sequencer"))
        sequencer->loadStateFromXml (sequencerXml);

    if (!isPreset && !isStandalone())
        if (auto* mappingsXml = findChildIgnoringCase (*xml, "midiMappings"))
            midiMappingsManager->loadFromXml (mappingsXml, false);

    libraryManager->loadStateFromXml (xml, isPreset);
}
