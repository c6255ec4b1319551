#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXListenerList.h"
#include "manager/KXQuickPresetState.h"

class KXManager;

/** The preset library of one instance: where preset files live, the factory presets, the sorted
    list of preset names, the loaded preset, and the operations on single preset files.

    A preset is known by its name alone. Every name passes the one check of presetFileIn() before
    it becomes a path, so no operation reads, writes, moves or deletes anything outside the preset
    folders, whatever the name's origin (host state, preset files, imports, the rename field).

    Lock order: the processor's callback lock, then libraryLock, then the manager's and the
    sequencer's locks. Operations that end in the manager's state reader (loads) take the callback
    lock themselves before libraryLock. Changes announce only once the locks they took are let
    go: the window's listeners read preset files, the audio thread waits for the callback lock,
    and the listeners take libraryLock themselves.
*/
class KXLibraryManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void presetsListWasChanged() {}
        virtual void loadedPresetChanged (juce::String) {}
        virtual void quickPresetChanged() {}
        virtual void clearQuickPresetActiveChanged (bool) {}
        virtual void generateRemixesChanged() {}
        virtual void favoritePresetChanged() {}
    };

    explicit KXLibraryManager (KXManager& owner);
    ~KXLibraryManager();

    /** Keeps what the library announces on the message thread, and the calls given to
        afterLocks(), from construction to destruction, then runs them in their order. Made
        before the processor's callback lock is taken, so that it ends after the lock is let go:
        the listeners read preset files, and the audio thread waits for that lock. Scopes nest;
        the outermost one runs what was kept. */
    class AnnouncementsAfterLocks
    {
    public:
        explicit AnnouncementsAfterLocks (KXLibraryManager& libraryToHold);
        ~AnnouncementsAfterLocks();

    private:
        KXLibraryManager& library;
        const bool holding;

        JUCE_DECLARE_NON_COPYABLE (AnnouncementsAfterLocks)
    };

    /** Rescans the presets folder and its sub-folders and rebuilds presetNames. */
    void updatePresetList();

    /** True when the name is one of the thirty factory names, compared case-sensitively. */
    bool isFactoryPreset (const juce::String& name) const;

    /** The file of the named preset: in the factory folder for a factory name, otherwise in the
        presets folder. A name that fails the preset-name check gives juce::File(). */
    juce::File getPresetFile (const juce::String& name) const;

    void savePreset (const juce::String& name);
    void setPresetFavorite (const juce::String& name);
    bool isPresetFavorite (const juce::String& name) const;
    void loadPresetWithName (const juce::String& name);
    void loadNextPreset();
    void loadPreviousPreset();
    void removePreset (const juce::String& name);
    void renamePreset (int row, const juce::String& newName);

    /** The library's part of the manager's state reader: the loaded preset's name and the last
        import folder (host state only) and the quick-preset slots. */
    void loadStateFromXml (const juce::XmlElement* xml, bool isPreset);

    /** The library's part of the manager's state writer. */
    void saveStateToXml (juce::XmlElement& xml, bool isPreset) const;

    static constexpr int numQuickPresets = 16;
    using QuickPresetStates = std::array<KXQuickPresetState, numQuickPresets>;

    /** A click on a quick-preset slot: recalls a filled slot, stores the sequencer in an empty
        one. Slot numbers above 15 do nothing. */
    void quickPresetClicked (std::uint8_t slot);

    /** Stores the sequencer in the slot and writes the loaded preset's file. */
    void saveQuickPreset (std::uint8_t slot);

    /** Recalls the slot's sequence into the sequencer. */
    void loadQuickPreset (std::uint8_t slot);

    void clearQuickPreset (std::uint8_t slot);
    void clearAllQuickPresets();

    /** Fills slot 0 with the sequencer and slots 1 to 15 with generated variations, writes them
        into the loaded preset's file and recalls slot 0. */
    void generateRemixes();

    /** Writes the slots into the loaded preset's file; false when nothing was written. The
        caller holds libraryLock. */
    bool applyChangesToCurrentPresetFile();

    /** Moves the loaded mark to the slots marked in states that are still occupied. */
    void setQuickPresetsState (const QuickPresetStates& states);

    /** The slots' flags, read whole without the lock (the window, the undo history). */
    QuickPresetStates getQuickPresetStates() const noexcept;

    /** Opens the file chooser for presets to import; its answer goes to importPresetFiles(). */
    void openImportPresetsDialog();

    /** Opens the folder chooser for an export; its answer goes to exportPresetsTo(). */
    void openExportPresetsDialog();

    /** Copies the chosen preset files into the presets folder on the thread pool. A file whose
        name is taken is replaced only after the user's YES. */
    void importPresetFiles (const juce::Array<juce::File>& files);

    /** Copies every file under the presets folder flat into the chosen folder on the thread
        pool. An empty path or a missing folder does nothing. */
    void exportPresetsTo (const juce::File& destination);

    /** A copy of currentPresetName, safe on any thread. */
    juce::String getCurrentPresetName() const;

    /** True when a preset name may become a file name: not empty, not "." or "..", no path
        separator, no control character, no leading "~", and not too long for a file name. */
    static bool isValidPresetName (const juce::String& name);

    /** The file "name.vlp" directly inside folder, or juce::File() when the name fails
        isValidPresetName() or the file would not lie directly inside folder. */
    static juce::File presetFileIn (const juce::File& folder, const juce::String& name);

    /** Writes the element into the file through a temporary file beside it, which then replaces
        the target. On false, a file already at the target is left exactly as it was; a target
        marked read-only is never replaced. */
    static bool saveXmlInFile (const juce::File& target, const juce::XmlElement& root);

    KXManager& manager;

    std::function<void (juce::String)> onExportError;
    std::function<void()> onExportStarted;
    std::function<void()> onExportFinished;
    std::function<void()> onImportStarted;
    std::function<void()> onImportFinished;

    juce::File presetsFolder;
    juce::File factoryFolder;
    juce::StringArray presetNames;
    juce::StringArray factoryPresetNames;
    /** Written under libraryLock with whole-field stores; read it under libraryLock or through
        getQuickPresetStates(). */
    QuickPresetStates quickPresetStates;

    /** Written under libraryLock; read it under libraryLock or through getCurrentPresetName(). */
    juce::String currentPresetName;

    std::unique_ptr<juce::XmlElement> quickPresetsXml;
    std::unique_ptr<juce::FileChooser> fileChooser;

    /** Written under libraryLock; read it under libraryLock. */
    juce::File lastPath;

    juce::CriticalSection libraryLock;
    KXListenerList<Listener> listeners;

    /** Written by an import or export job, polled by the window's progress bar. */
    std::atomic<double> exportProgress{0.0};
    std::atomic<double> importProgress{0.0};

private:
    class Job;
    class ImportFilesJob;
    class ExportFilesJob;

    /** Writes a file's whole content into a temporary file beside it, which then replaces it.
        When the writer reports failure, or anything else fails, the target is left as it was. */
    static bool replaceFileContent (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

    /** Copies a regular file's content over the target through a temporary file: a failed copy
        leaves the target as it was; a file onto itself stays unchanged. Only a file a preset
        could be read from is copied: not a pipe, a device or a file too large to load. */
    static bool copyFileSafely (const juce::File& source, const juce::File& target);

    /** The preset element of a file, or nullptr when the file cannot be read as a preset. */
    static std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

    static bool anyOccupied (const QuickPresetStates& states);

    /** The 32 slot flags, slot by slot, the occupied flag before the loaded one. */
    static void writeQuickPresetsStatus (juce::XmlElement& status, const QuickPresetStates& states);

    /** Drops this library's queued jobs and waits for its running ones, which stop after their
        current file. */
    void stopOwnJobs();

    /** The library's lock for a change that announces: on the message thread what it announces
        is kept until the lock is let go. The listeners take the lock themselves inside their
        list's delivery, and posted passes are delivered outside it, so a delivery never starts
        under the lock. */
    struct LockForChanges
    {
        explicit LockForChanges (KXLibraryManager& library) : announcements (library), lock (library.libraryLock) {}

        const AnnouncementsAfterLocks announcements;
        const juce::ScopedLock lock;
    };

    /** Raises the callback through listeners, or keeps it while an AnnouncementsAfterLocks
        scope is open on this thread. */
    template <typename Callback> void announce (Callback callback)
    {
        if (keepingAnnouncements())
            keptAnnouncements.push_back ([this, callback] { listeners.call (callback); });
        else
            listeners.call (callback);
    }

    /** Runs the call now, or keeps it while an AnnouncementsAfterLocks scope is open on this
        thread. */
    void afterLocks (std::function<void()> call);

    /** Elsewhere than on the message thread the listener list posts its passes anyway. */
    bool keepingAnnouncements() const;

    juce::File dialogStartFolder() const;
    void installFactoryPresets();
    void setCurrentPresetName (const juce::String& name);
    void announceLoadedPreset();
    void loadPresetAt (int offset);
    void setSlotFlags (size_t slot, bool occupied, bool loaded) noexcept;
    void markOnlyLoaded (size_t slot) noexcept;
    juce::XmlElement& appendQuickPresetElement (std::uint8_t slot);

    // Guards copies of currentPresetName taken outside libraryLock, such as the one a posted
    // loadedPresetChanged reads at delivery; nothing else is locked while it is held.
    juce::SpinLock currentNameLock;

    // The message thread's alone: the open AnnouncementsAfterLocks scopes and what they keep.
    int announcementScopes = 0;
    std::vector<std::function<void()>> keptAnnouncements;

    // The window's deferred actions (a posted delete or rename) find out through it whether the
    // library still exists when they run.
    JUCE_DECLARE_WEAK_REFERENCEABLE (KXLibraryManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXLibraryManager)
};
