#pragma once

#include <atomic>
#include <memory>

#include <juce_core/juce_core.h>

#include "foundation/KXListenerList.h"
#include "foundation/KXMessageThreadQueue.h"
#include "manager/KXActionManager.h"
#include "manager/KXExtraPanel.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXMidiManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "manager/KXPopupController.h"
#include "manager/KXThreadPool.h"
#include "sequencer/KXHostValueReporter.h"
#include "sequencer/KXSequencer.h"

class KXExposedParameter;
class KXPlayhead;
class KXProcessor;

/** The coordinator of one plug-in instance: builds and owns every model of the instance, keeps
    the window state that is saved with the host state, and writes and reads the whole instance
    state as XML.

    Lock order of the instance, outermost first: the processor's callback lock, the preset
    library's lock, this manager's lock, the sequencer's lock.
*/
class KXManager : public KXHostValueReporter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void editorHeightChanged (int) {}
        virtual void extraPanelChanged (KXExtraPanel) {}
        virtual void mustShowToolTipsChanged (bool) {}
        virtual void showLibraryChanged (bool, bool) {}
        virtual void toolTipsActiveChanged (bool) {}
        virtual void showDensityMomentaryPadsChanged (bool) {}
        virtual void densityTriggersActiveChanged (bool) {}
    };

    KXManager (KXProcessor* owner, KXPlayhead& instancePlayhead);
    ~KXManager() override;

    void setEditorHeight (int height, bool notify);
    void setExtraPanel (KXExtraPanel panel);
    void setShowLibrary (bool show, bool focusName);
    void setToolTipsActive (bool active);
    void setShowDensityTriggerPads (bool show);
    void setDensityTriggersActive (bool active);

    /** Writes the instance state into xml: the host state, or with isPreset the body of a preset
        file. On a new instance's first host save the default factory preset is loaded first, so
        that the state handed to the host holds the sound the instance then plays. */
    void saveStateToXml (juce::XmlElement* xml, bool isPreset);

    /** Reads the instance state from xml under the processor's callback lock, the window's own
        settings just before it; the library announces once the lock is let go. A preset restores
        only the sequencer and the quick-preset slots. */
    void loadStateFromXml (juce::XmlElement* xml, bool isPreset);

    /** Reports a setting changed by anything but the host to its host parameter, as a change
        gesture of its own sent from the message thread. From any other thread the report is
        queued without allocating or locking, carrying the value of the moment, behind the
        notifications queued before it; it is dropped when the parameter (and so the processor
        that owns it) is gone by then. A report refused by a full queue is made up for on the
        message thread with the parameter's value then. Does nothing in the standalone program. */
    void reportToHost (KXExposedParameter& parameter, float value) override;

    /** While one exists on a thread, reportToHost reports nothing from it. The
        processor holds one while the host saves or restores the instance state: the settings
        that change meanwhile (the restored ones, or the default preset of a first save) reach the
        host with the state call itself, whereas reports posted from the host's thread would
        arrive later as edits of the user's, possibly while the host tears the instance down. */
    class ScopedHostStateCall
    {
    public:
        ScopedHostStateCall() noexcept;
        ~ScopedHostStateCall();

        JUCE_DECLARE_NON_COPYABLE (ScopedHostStateCall)
    };

    /** The processor's callback lock, outermost lock of the instance. */
    const juce::CriticalSection& getCallbackLock() const noexcept;

    /** The first child of parent whose tag equals tag ignoring case, or null. */
    static juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef tag);

    static constexpr int defaultEditorHeight = 800;
    static constexpr int minEditorHeight = 100;
    static constexpr int maxEditorHeight = 8640;

    juce::SharedResourcePointer<KXThreadPool> threadPool;
    const juce::File dataFolder;
    KXProcessor* const processor;
    KXPlayhead& playhead;
    KXMidiManager midiManager;
    KXActionManager actionManager{processor, this};
    KXPopupController popupController;
    std::unique_ptr<KXSequencer> sequencer;
    std::unique_ptr<KXLibraryManager> libraryManager;
    std::unique_ptr<KXMidiMappingsManager> midiMappingsManager;

    // The window state. The window reads these directly and writes editorHeight without a lock;
    // the audio thread and host threads read them too, hence atomics.
    std::atomic<int> editorHeight{defaultEditorHeight};
    std::atomic<KXExtraPanel> extraPanel{KXExtraPanel::none};
    std::atomic<bool> showLibrary{false};
    std::atomic<bool> toolTipsActive{true};
    std::atomic<bool> showDensityTriggerPads{false};
    std::atomic<bool> densityTriggersActive{false};

    juce::CriticalSection lock;
    KXListenerList<Listener> listeners;
    std::atomic<bool> loadDefaultPresetOnFirstSave{true};

private:
    /** Reports, on the message thread, the values whose reports a full queue refused. */
    struct MissedHostReports : KXMessageThreadQueue::Request
    {
        explicit MissedHostReports (KXManager& owner) : manager (owner) {}
        void run() override;

        KXManager& manager;
        std::atomic<std::uint64_t> parameters{0};
    };

    juce::SharedResourcePointer<KXMessageThreadQueue> messageThreadQueue;
    MissedHostReports missedHostReports{*this};

    /** What a preset load replaces (the sequencer and the quick presets), as text. */
    juce::String soundStateText() const;

    juce::String soundAtConstruction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXManager)
};
