/*
 * Keeps the preset library on disk in step with the plugin: it installs the factory presets, scans
 * the presets folder into a sorted name list, and saves, loads, renames, removes and flags presets
 * by name. Names become paths only through presetFileIn(), and every write goes through
 * replaceFileContent(), which fills a hidden temporary file and only then swaps it over the
 * target. Changes take LockForChanges, which opens an AnnouncementsAfterLocks scope before
 * libraryLock, so on the message thread listener calls wait in keptAnnouncements until the
 * outermost scope closes. Loads parse the file without locks, then take the processor's callback
 * lock before libraryLock.
 */
#include "KXLibraryManager.h"

#include <utility>

#include <BinaryData.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXMessageThreadQueue.h"
#include "foundation/KXRelaxed.h"
#include "foundation/KXSafeXml.h"
#include "foundation/KXStorage.h"
#include "manager/KXManager.h"
#include "sequencer/KXSequencer.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
// Written into each saved preset as its plugin-version attribute.
const juce::String versionText{JucePlugin_VersionString};

// Leaves room for the extension and the temporary-file decoration within the 255 bytes that
// file systems allow for one file name.
constexpr int maxPresetNameBytes = 200;

// Buffer size for the temporary file's stream; the stream is flushed before its status and
// position are checked.
constexpr int writeBufferBytes = 16384;

/** True when the file exists and carries no write permission. Checked by mode, not by access
    rights, so that a preset the user marked read-only stays untouched for every user. */
bool isWriteProtected (const juce::File& file)
{
    // A missing target counts as writable, so a new preset file can be created.
    if (!file.exists())
        return false;

#if JUCE_WINDOWS
    return !file.hasWriteAccess();
#else
    // A failed stat also counts as writable; only a file whose mode has no write bit for owner,
    // group or others is protected.
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
#endif
}

} // namespace

// Refuses an empty path, a folder or a protected file before touching the disk, and creates the
// parent folder so a preset can be written into a folder that does not exist yet.
bool KXLibraryManager::replaceFileContent (const juce::File& target,
                                           const std::function<bool (juce::OutputStream&)>& write)
{
    if (target == juce::File() || target.isDirectory() || isWriteProtected (target))
        return false;

    const auto folder = target.getParentDirectory();

    if (!folder.createDirectory().wasOk())
        return false;

    // Hidden and without the preset extension, so that a scan never lists it, not even one
    // left behind by a crash.
    juce::Random random;
    // The random hex part plus getNonexistentSibling keeps a leftover temporary of the same target
    // from being reused.
    const auto temporary =
        folder.getChildFile ("." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp")
            .getNonexistentSibling (false);

    // written stays false when the stream cannot open; bytesGiven records how far the writer got,
    // for the size check below.
    bool written = false;
    juce::int64 bytesGiven = 0;
    {
        // The inner scope destroys the stream, so the file is closed and complete before its size
        // is read and it is moved.
        juce::FileOutputStream out (temporary, writeBufferBytes);

        if (out.openedOk())
        {
            // The writer's own verdict counts first: a writer that returns false leaves the target
            // untouched.
            written = write (out);
            out.flush();
            written = written && out.getStatus().wasOk();
            bytesGiven = out.getPosition();
        }
    }

    // The framework's stream takes a short write (a disk filling up) for a whole one: only a
    // temporary file of the full size replaces the target.
    written = written && temporary.getSize() == bytesGiven;

    // replaceFileIn moves the temporary over the target; deleteFile then clears the temporary when
    // no move happened, and finds nothing after a successful one.
    const bool replaced = written && temporary.replaceFileIn (target);
    temporary.deleteFile();
    return replaced;
}

// Gives null for an empty file, unparsable content, or a root whose tag differs from the preset
// tag ignoring case, so callers need only test for null.
std::unique_ptr<juce::XmlElement> KXLibraryManager::readPresetDocument (const juce::File& file)
{
    if (file == juce::File())
        return {};

    auto xml = KXSafeXml::parseFile (file);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (KXGlobal::presetXmlTag))
        return {};

    return xml;
}

// Feeds the noQuickPresetsLoaded attribute, which is its negation: true there only when no slot is
// occupied.
bool KXLibraryManager::anyOccupied (const QuickPresetStates& states)
{
    return std::any_of (states.begin(), states.end(), [] (const auto& slot) { return slot.occupied; });
}

// Attribute names carry the slot index, e.g. slot 3 gives quickPreset_occupied3 and
// quickPreset_loaded3, which loadStateFromXml() reads back by the same scheme.
void KXLibraryManager::writeQuickPresetsStatus (juce::XmlElement& status, const QuickPresetStates& states)
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        status.setAttribute ("quickPreset_occupied" + juce::String (i), states[i].occupied);
        status.setAttribute ("quickPreset_loaded" + juce::String (i), states[i].loaded);
    }
}

// Order matters: the presets folder is created before the factory install that writes inside it,
// and the factory names are collected before the first scan.
KXLibraryManager::KXLibraryManager (KXManager& owner)
    : manager (owner), presetsFolder (KXStorage::getInstance().presetsFolder),
      factoryFolder (KXStorage::getInstance().factoryFolder),
      quickPresetsXml (std::make_unique<juce::XmlElement> ("quickPresets"))
{
    // A failure here shows up as a failed factory install, since the factory folder lies inside.
    presetsFolder.createDirectory();

    // The factory names come from the compiled-in table, not the disk, so isFactoryPreset()
    // answers even when the factory files are missing.
    for (const auto& entry : KXFactoryPresets::factoryPresets)
        factoryPresetNames.addIfNotAlreadyThere (KXFactoryPresets::displayName (entry.resourceName));

    // Only an absent factory folder triggers an install; an existing one, even partly filled, is
    // left as it is.
    if (!factoryFolder.exists())
        installFactoryPresets();

    lastPath = presetsFolder;

    // Each slot is given its own index once here.
    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        quickPresetStates[i].index = static_cast<std::uint8_t> (i);

    auto& popups = manager.popupController;
    // These callbacks are run by the import and export jobs on a pool thread; the popups are
    // handed the progress atomics the jobs update.
    onImportStarted = [this, &popups]
    { popups.addPopupMessage (KXPopupType::importing, {}, nullptr, &importProgress); };
    onExportStarted = [this, &popups]
    { popups.addPopupMessage (KXPopupType::exporting, {}, nullptr, &exportProgress); };
    onExportError = [&popups] (juce::String path)
    { popups.addPopupMessage (KXPopupType::exportFileFailed, path, nullptr, nullptr); };
    // Finishing an import or export rescans the folder so new or replaced files appear in the
    // list.
    onImportFinished = [this, &popups]
    {
        popups.removePopupMessage (KXPopupType::importing, 1);
        updatePresetList();
    };
    onExportFinished = [this, &popups]
    {
        popups.removePopupMessage (KXPopupType::exporting, 1);
        updatePresetList();
    };

    // For the notifications a full queue refused: the list, the loaded preset and the slots as
    // they are. (The remix sweep is a moment's animation; the slots it ends on are told.)
    listeners.setCatchUpCall (
        [this] (Listener& l)
        {
            l.presetsListWasChanged();
            l.loadedPresetChanged (getCurrentPresetName());
            l.favoritePresetChanged();
            l.quickPresetChanged();
        });

    // The first scan fills presetNames before the constructor returns.
    updatePresetList();
}

KXLibraryManager::~KXLibraryManager()
{
    // Pending listener calls are cancelled first, then running jobs, which call back into this
    // object, are waited for.
    listeners.cancelPendingCalls();
    stopOwnJobs();
}

void KXLibraryManager::installFactoryPresets()
{
    // A folder that cannot be created reports one failure and writes nothing.
    if (!factoryFolder.createDirectory().wasOk())
    {
        manager.popupController.addPopupMessage (KXPopupType::factoryInstallFailed, {}, nullptr, nullptr);
        return;
    }

    bool anyFailed = false;

    for (const auto& entry : KXFactoryPresets::factoryPresets)
    {
        // Resource names carry underscores for dots, e.g. a table entry A.vlp is looked up as
        // A_vlp.
        const auto resourceName = juce::String (entry.resourceName).replaceCharacter ('.', '_');
        // size goes in by reference and is set by getNamedResource to the resource's byte count.
        int size = entry.size;
        const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

        // An entry without a matching resource is skipped and does not count as a failure.
        if (data == nullptr)
            continue;

        const auto target = presetFileIn (factoryFolder, KXFactoryPresets::displayName (entry.resourceName));
        const bool written = replaceFileContent (target, [data, size] (juce::OutputStream& out)
                                                 { return out.write (data, static_cast<size_t> (size)); });

        // One failed file sets anyFailed; the remaining files are still attempted and a single
        // popup is shown at the end.
        if (!written)
        {
            anyFailed = true;

            // An empty factory folder makes the next instance try the whole install again.
            if (factoryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                factoryFolder.deleteFile();
        }
    }

    if (anyFailed)
        manager.popupController.addPopupMessage (KXPopupType::factoryInstallFailed, {}, nullptr, nullptr);
}

// The list is rebuilt from empty under LockForChanges, so presetsListWasChanged reaches listeners
// only after the lock is let go. The search is recursive, and a name found in two sub-folders
// gives one entry.
void KXLibraryManager::updatePresetList()
{
    const LockForChanges sl (*this);
    presetNames.clear();

    const auto pattern = "*." + KXGlobal::presetFileExtension;

    for (const auto& file :
         presetsFolder.findChildFiles (juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::noCycles))
    {
        // Skips anything KXSafeXml does not treat as a regular file, even when it matches the
        // pattern.
        if (!KXSafeXml::isRegularFile (file))
            continue;

        const auto name = file.getFileNameWithoutExtension();

        // Only names that address their own file are listed: a name that fails the preset-name
        // check could never be loaded, saved or removed.
        if (presetFileIn (file.getParentDirectory(), name) == file)
            presetNames.addIfNotAlreadyThere (name);
    }

    // sort(true) orders the names ignoring case.
    if (presetNames.size() > 1)
        presetNames.sort (true);

    announce ([] (Listener& l) { l.presetsListWasChanged(); });
}

bool KXLibraryManager::isFactoryPreset (const juce::String& name) const
{
    return factoryPresetNames.contains (name);
}

// For example "Lead/1" fails on the separator, "~bass" on the leading tilde, and a name of 201
// UTF-8 bytes on length.
bool KXLibraryManager::isValidPresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    // Counts UTF-8 bytes, not characters: 100 two-byte characters make 200 bytes and pass, 101 do
    // not.
    if (static_cast<int> (name.getNumBytesAsUTF8()) > maxPresetNameBytes)
        return false;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Rejects C0 controls, DEL and the range 0x80 to 0x9F, plus both separators on every
        // platform.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == '/' || c == '\\')
            return false;
    }

    return true;
}

// The parent check turns away any path getChildFile resolves outside folder that the name check
// let through.
juce::File KXLibraryManager::presetFileIn (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !isValidPresetName (name))
        return {};

    const auto file = folder.getChildFile (name + "." + KXGlobal::presetFileExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::File KXLibraryManager::getPresetFile (const juce::String& name) const
{
    // A factory name is looked up only in the factory folder, and any other name only in the
    // presets folder.
    return presetFileIn (isFactoryPreset (name) ? factoryFolder : presetsFolder, name);
}

bool KXLibraryManager::saveXmlInFile (const juce::File& target, const juce::XmlElement& root)
{
    // The writer reports success unconditionally; stream failures are caught by
    // replaceFileContent's status and size checks.
    return replaceFileContent (target,
                               [&root] (juce::OutputStream& out)
                               {
                                   root.writeTo (out);
                                   return true;
                               });
}

juce::String KXLibraryManager::getCurrentPresetName() const
{
    // The spin lock lets any thread copy the name without taking libraryLock.
    const juce::SpinLock::ScopedLockType sl (currentNameLock);
    return currentPresetName;
}

void KXLibraryManager::setCurrentPresetName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType sl (currentNameLock);
    currentPresetName = name;
}

// holding is fixed at construction: a scope made off the message thread neither counts nor keeps
// anything.
KXLibraryManager::AnnouncementsAfterLocks::AnnouncementsAfterLocks (KXLibraryManager& libraryToHold)
    : library (libraryToHold), holding (KXMessageThreadQueue::isMessageThread())
{
    if (holding)
        ++library.announcementScopes;
}

KXLibraryManager::AnnouncementsAfterLocks::~AnnouncementsAfterLocks()
{
    // Inner scopes only decrement; the outermost message-thread scope runs what was kept.
    if (!holding || --library.announcementScopes > 0)
        return;

    // Taken out first: what a listener announces in turn runs at once.
    const auto kept = std::exchange (library.keptAnnouncements, {});

    for (const auto& call : kept)
        call();
}

bool KXLibraryManager::keepingAnnouncements() const
{
    // Off the message thread calls are never kept here, whatever scopes are open on the message
    // thread.
    return KXMessageThreadQueue::isMessageThread() && announcementScopes > 0;
}

void KXLibraryManager::afterLocks (std::function<void()> call)
{
    if (keepingAnnouncements())
        keptAnnouncements.push_back (std::move (call));
    else
        call();
}

// A direct pass reads the name at delivery, so a posted pass carries the name current when it
// arrives.
void KXLibraryManager::announceLoadedPreset()
{
    // A kept pass carries the name it would have carried had it run at once.
    if (keepingAnnouncements())
        announce ([name = getCurrentPresetName()] (Listener& l) { l.loadedPresetChanged (name); });
    else
        listeners.call ([this] (Listener& l) { l.loadedPresetChanged (getCurrentPresetName()); });
}

// Factory names are refused silently, before any lock or disk access.
void KXLibraryManager::savePreset (const juce::String& name)
{
    if (isFactoryPreset (name))
        return;

    const LockForChanges sl (*this);

    juce::XmlElement root (KXGlobal::presetXmlTag);
    // favorite starts at 0, so saving over a preset marked favorite clears its mark.
    root.setAttribute ("plugin-version", versionText);
    root.setAttribute ("name", name);
    root.setAttribute ("favorite", 0);
    // The manager adds its state to the root; true asks for the preset form rather than host
    // state.
    manager.saveStateToXml (&root, true);

    // An invalid name gives an empty file, which replaceFileContent refuses, so it ends in the
    // save-failed popup.
    if (!saveXmlInFile (presetFileIn (presetsFolder, name), root))
    {
        manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, name, nullptr, nullptr);
        return;
    }

    setCurrentPresetName (name);
    manager.setShowLibrary (false, false);
    announceLoadedPreset();
    updatePresetList();
}

// Toggles: a true favorite becomes 0 and anything else 1. An unreadable file changes nothing, yet
// favoritePresetChanged is still announced.
void KXLibraryManager::setPresetFavorite (const juce::String& name)
{
    const LockForChanges sl (*this);
    const auto file = getPresetFile (name);

    if (auto xml = readPresetDocument (file))
    {
        xml->setAttribute ("favorite", xml->getBoolAttribute ("favorite") ? 0 : 1);

        if (!saveXmlInFile (file, *xml))
            manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, name, nullptr, nullptr);
    }

    announce ([] (Listener& l) { l.favoritePresetChanged(); });
}

// Reads the flag from the file on each call; an invalid name or unreadable file gives false.
bool KXLibraryManager::isPresetFavorite (const juce::String& name) const
{
    const auto file = getPresetFile (name);

    if (file == juce::File())
        return false;

    const auto root = KXSafeXml::parseFile (file, true);
    return root != nullptr && root->getBoolAttribute ("favorite");
}

void KXLibraryManager::loadPresetWithName (const juce::String& name)
{
    // The file is read and parsed before any lock is taken that the audio thread waits for: a
    // slow or stalled disk delays only this caller, never a block.
    auto xml = readPresetDocument (getPresetFile (name));

    if (xml == nullptr)
    {
        manager.popupController.addPopupMessage (KXPopupType::presetLoadFailed, name, nullptr, nullptr);
        return;
    }

    // Announced once the locks are let go: the window's listeners read preset files.
    const AnnouncementsAfterLocks announcements (*this);
    // Lock order per the class comment: callback lock, then libraryLock; the announcements scope
    // above is destroyed after both are released.
    const juce::ScopedLock callbackLock (manager.getCallbackLock());
    const juce::ScopedLock sl (libraryLock);

    manager.loadStateFromXml (xml.get(), true);
    setCurrentPresetName (name);
    // Hiding the library goes through afterLocks so this window change also waits until the locks
    // are let go.
    afterLocks ([this] { manager.setShowLibrary (false, false); });
    announceLoadedPreset();
}

void KXLibraryManager::loadNextPreset()
{
    loadPresetAt (1);
}

void KXLibraryManager::loadPreviousPreset()
{
    loadPresetAt (-1);
}

// Only the target name is chosen under libraryLock; the load runs after it is released, because
// loadPresetWithName takes the callback lock, which must come before libraryLock.
void KXLibraryManager::loadPresetAt (int offset)
{
    juce::String target;
    {
        const juce::ScopedLock sl (libraryLock);
        const int count = presetNames.size();

        if (count == 0)
            return;

        const int current = presetNames.indexOf (currentPresetName);
        // With 5 names, current 4 and offset 1 gives (4+1+5)%5 = 0; current 0 and offset -1 gives
        // 4. An unlisted current name starts at the first for next, the last for previous.
        target = presetNames[current < 0 ? (offset > 0 ? 0 : count - 1) : (current + offset + count) % count];
    }

    loadPresetWithName (target);
}

// A failed delete leaves the list and the current name alone; on success the entry is dropped
// directly, without a rescan.
void KXLibraryManager::removePreset (const juce::String& name)
{
    const LockForChanges sl (*this);
    const auto file = getPresetFile (name);

    if (file == juce::File() || !file.deleteFile())
        return;

    presetNames.removeString (name);

    // Removing the loaded preset clears the current name and announces the empty name.
    if (currentPresetName == name)
    {
        setCurrentPresetName ({});
        announceLoadedPreset();
    }

    announce ([] (Listener& l) { l.presetsListWasChanged(); });
}

// row indexes presetNames; an out-of-range row gives an empty old name, whose file is empty, so
// the rename ends after the clash check.
void KXLibraryManager::renamePreset (int row, const juce::String& newName)
{
    if (newName.isEmpty())
        return;

    const LockForChanges sl (*this);

    const auto oldName = juce::isPositiveAndBelow (row, presetNames.size()) ? presetNames[row] : juce::String();
    const auto oldFile = getPresetFile (oldName);
    const auto newFile = getPresetFile (newName);

    if (newFile == juce::File())
        return;

    // Any preset already known by the new name, listed or only on disk, is never overwritten. On
    // file systems that ignore case, a change of case alone names the same file and is no clash.
    if (presetNames.contains (newName) || isFactoryPreset (newName) || (newFile.exists() && newFile != oldFile))
    {
        // A clash shows the overwrite popup and re-announces the unchanged list.
        manager.popupController.addPopupMessage (KXPopupType::confirmOverwrite, newName, nullptr, nullptr);
        announce ([] (Listener& l) { l.presetsListWasChanged(); });
        return;
    }

    if (oldFile == juce::File())
        return;

    auto xml = KXSafeXml::parseFile (oldFile);

    if (xml == nullptr)
        return;

    // The name attribute is rewritten inside the old file first, so file name and attribute agree
    // once the move succeeds.
    xml->setAttribute ("name", newName);

    if (!saveXmlInFile (oldFile, *xml))
        return;

    // Equal files here mean a rename that changes only case on a case-ignoring file system, e.g.
    // bass to Bass.
    if (newFile == oldFile)
    {
        // juce::File::moveFileTo deletes an existing target first, which here is the preset
        // itself; go through a free name instead.
        const auto between =
            oldFile.getSiblingFile ("." + oldFile.getFileName() + ".tmp").getNonexistentSibling (false);

        if (!oldFile.moveFileTo (between))
            return;

        if (!between.moveFileTo (newFile))
        {
            // A failed second move puts the file back under its old name.
            between.moveFileTo (oldFile);
            return;
        }
    }
    else if (!oldFile.moveFileTo (newFile))
    {
        return;
    }

    if (currentPresetName == oldName)
    {
        setCurrentPresetName (newName);
        announceLoadedPreset();
    }

    // The list is patched rather than rescanned: old name out, new one in, then sorted again
    // ignoring case.
    presetNames.removeString (oldName);
    presetNames.addIfNotAlreadyThere (newName);
    presetNames.sort (true);
    announce ([] (Listener& l) { l.presetsListWasChanged(); });
}

// Host state also gets the loaded name, only when set, and lastPath; preset files get only the
// slot flags and a copy of the quick-preset XML.
void KXLibraryManager::saveStateToXml (juce::XmlElement& xml, bool isPreset) const
{
    const juce::ScopedLock sl (libraryLock);

    if (!isPreset)
    {
        if (currentPresetName.isNotEmpty())
            xml.setAttribute ("loadedPreset", currentPresetName);

        xml.setAttribute ("lastPath", lastPath.getFullPathName());
    }

    xml.setAttribute ("noQuickPresetsLoaded", !anyOccupied (quickPresetStates));

    writeQuickPresetsStatus (*xml.createNewChildElement ("quickPresetsStatus"), quickPresetStates);
    // A copy is appended, so quickPresetsXml stays owned by the library.
    xml.addChildElement (new juce::XmlElement (*quickPresetsXml));
}

void KXLibraryManager::loadStateFromXml (const juce::XmlElement* xml, bool isPreset)
{
    if (xml == nullptr)
        return;

    const LockForChanges sl (*this);

    if (!isPreset)
    {
        // A name that could not address a preset file is not taken over.
        if (xml->hasAttribute ("loadedPreset"))
        {
            const auto name = xml->getStringAttribute ("loadedPreset");

            if (isValidPresetName (name))
                setCurrentPresetName (name);
        }

        const auto path = xml->getStringAttribute ("lastPath");
        // A relative or empty path becomes juce::File(), for which dialogStartFolder() falls back
        // to the presets folder.
        lastPath = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // A state without the attribute defaults to true, so no slot is marked loaded.
    const bool noQuickPresetsLoaded = xml->getBoolAttribute ("noQuickPresetsLoaded", true);
    const auto* status = KXManager::findChildIgnoringCase (*xml, "quickPresetsStatus");

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
    {
        const auto number = juce::String (i);
        // Every slot is set explicitly, so a missing status element clears all flags instead of
        // keeping earlier ones.
        setSlotFlags (i, status != nullptr && status->getBoolAttribute ("quickPreset_occupied" + number),
                      status != nullptr && !noQuickPresetsLoaded &&
                          status->getBoolAttribute ("quickPreset_loaded" + number));
    }

    // The quick-preset XML is replaced only when the element is present; otherwise the previous
    // one stays.
    if (const auto* quickPresets = KXManager::findChildIgnoringCase (*xml, "quickPresets"))
        quickPresetsXml = std::make_unique<juce::XmlElement> (*quickPresets);

    announce ([] (Listener& l) { l.quickPresetChanged(); });
    announceLoadedPreset();
}
