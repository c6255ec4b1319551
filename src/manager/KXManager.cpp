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

    // For the notifications a full queue refused: the whole window state as it is.
    listeners.setCatchUpCall (
        [this] (Listener& l)
        {
            l.editorHeightChanged (editorHeight);
            l.toolTipsActiveChanged (toolTipsActive);
            l.showDensityMomentaryPadsChanged (showDensityTriggerPads);
            l.densityTriggersActiveChanged (densityTriggersActive);

            // The window shows what it heard last of the two: an extra panel hides the library,
            // and a shown library goes with no extra panel.
            const auto panel = extraPanel.load();

            if (panel == KXExtraPanel::none)
                l.extraPanelChanged (panel);

            l.showLibraryChanged (showLibrary, false);

            if (panel != KXExtraPanel::none)
                l.extraPanelChanged (panel);
        });
}

KXManager::~KXManager()
{
    listeners.cancelPendingCalls();
    messageThreadQueue->withdraw (missedHostReports);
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

void KXManager::reportToHost (KXExposedParameter& parameter, float value)
{
    if (isStandalone() || hostStateCalls > 0)
        return;

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (KXMessageThreadQueue::isMessageThread())
    {
        parameter.setValueNotifyingHost (value);
        return;
    }

    // The parameter made its weak-reference holder when it was built, so this copies a pointer.
    const auto queued = messageThreadQueue->post (
        [target = juce::WeakReference<KXExposedParameter> (&parameter), value]() noexcept
        {
            if (auto* alive = target.get())
                alive->setValueNotifyingHost (value);
        });

    if (!queued && juce::isPositiveAndBelow (parameter.getParameterIndex(), 64))
    {
        missedHostReports.parameters.fetch_or (std::uint64_t{1} << parameter.getParameterIndex());
        messageThreadQueue->raise (missedHostReports);
    }
}

void KXManager::MissedHostReports::run()
{
    const auto missed = parameters.exchange (0);

    if (manager.processor == nullptr)
        return;

    const auto& hostParameters = manager.processor->getParameters();

    for (int index = 0; index < hostParameters.size(); ++index)
        if ((missed & (std::uint64_t{1} << index)) != 0)
            if (auto* exposed = dynamic_cast<KXExposedParameter*> (hostParameters[index]))
                exposed->setValueNotifyingHost (exposed->getValue());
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

    // The window's own settings are no part of the sound and are set before the lock: a new
    // height lays out the presets list again, whose rows read their preset files.
    if (!isPreset)
    {
        setEditorHeight (
            juce::jlimit (minEditorHeight, maxEditorHeight, xml->getIntAttribute ("editor-h", defaultEditorHeight)),
            true);
        setToolTipsActive (xml->getBoolAttribute ("toolTipActive", toolTipsActive));
        setShowDensityTriggerPads (xml->getBoolAttribute ("showDensityTriggerPads", showDensityTriggerPads));
    }

    // The library's announcements wait until the lock is let go, for the same reason.
    const KXLibraryManager::AnnouncementsAfterLocks announcements (*libraryManager);
    const juce::ScopedLock callbackLock (getCallbackLock());
    loadDefaultPresetOnFirstSave = false;

    if (!isPreset)
    {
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
