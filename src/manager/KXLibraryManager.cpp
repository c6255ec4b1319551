#include "KXLibraryManager.h"

#include <BinaryData.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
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
const juce::String versionText{JucePlugin_VersionString};

// Leaves room for the extension and the temporary-file decoration within the 255 bytes that
// file systems allow for one file name.
constexpr int maxPresetNameBytes = 200;

constexpr int writeBufferBytes = 16384;

/** True when the file exists and carries no write permission. Checked by mode, not by access
    rights, so that a preset the user marked read-only stays untouched for every user. */
bool isWriteProtected (const juce::File& file)
{
    if (!file.exists())
        return false;

#if JUCE_WINDOWS
    return !file.hasWriteAccess();
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
#endif
}

/** Writes a file's whole content into a temporary file beside it, which then replaces it. When
    the writer reports failure, or anything else fails, the target is left as it was; the
    temporary file is removed in every case. */
bool replaceFileContent (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (target == juce::File() || target.isDirectory() || isWriteProtected (target))
        return false;

    const auto folder = target.getParentDirectory();

    if (!folder.createDirectory().wasOk())
        return false;

    // Hidden and without the preset extension, so that a scan never lists it, not even one
    // left behind by a crash.
    juce::Random random;
    const auto temporary =
        folder.getChildFile ("." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp")
            .getNonexistentSibling (false);

    bool written = false;
    juce::int64 bytesGiven = 0;
    {
        juce::FileOutputStream out (temporary, writeBufferBytes);

        if (out.openedOk())
        {
            written = write (out);
            out.flush();
            written = written && out.getStatus().wasOk();
            bytesGiven = out.getPosition();
        }
    }

    // The framework's stream takes a short write (a disk filling up) for a whole one: only a
    // temporary file of the full size replaces the target.
    written = written && temporary.getSize() == bytesGiven;

    const bool replaced = written && temporary.replaceFileIn (target);
    temporary.deleteFile();
    return replaced;
}

/** Copies a regular file's content over the target through a temporary file: a failed copy
    leaves the target as it was. Copying a file onto itself leaves it unchanged. Only files a
    preset could be read from are copied: a pipe, a device or a file too large to load is not. */
bool copyFileSafely (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock content;

    if (!KXSafeXml::readRegularFile (source, content))
        return false;

    if (source == target)
        return true;

    return replaceFileContent (target, [&content] (juce::OutputStream& out)
                               { return out.write (content.getData(), content.getSize()); });
}

/** The file of the same name in the folder; none when the name could leave it (a separator, "."
    or "..", or a leading "~" that juce::File::getChildFile reads as a home folder). */
juce::File sameNameIn (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || fileName.isEmpty() || fileName == "." || fileName == ".." ||
        fileName.containsAnyOf ("/\\"))
        return {};

    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    return file.getParentDirectory() == folder && file.getFileName() == fileName ? file : juce::File();
}

bool anyOccupied (const KXLibraryManager::QuickPresetStates& states)
{
    return std::any_of (states.begin(), states.end(), [] (const auto& slot) { return slot.occupied; });
}

/** The 32 slot flags, slot by slot, the occupied flag before the loaded one. */
void writeQuickPresetsStatus (juce::XmlElement& status, const KXLibraryManager::QuickPresetStates& states)
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        status.setAttribute ("quickPreset_occupied" + juce::String (i), states[i].occupied);
        status.setAttribute ("quickPreset_loaded" + juce::String (i), states[i].loaded);
    }
}

juce::String quickPresetTag (std::uint8_t slot)
{
    return "quickPreset" + juce::String (slot);
}

void removeChildrenNamed (juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->getTagName().equalsIgnoreCase (tag))
            parent.removeChildElement (child, true);

        child = next;
    }
}

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    if (file == juce::File())
        return {};

    auto xml = KXSafeXml::parseFile (file);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (KXGlobal::presetXmlTag))
        return {};

    return xml;
}
} // namespace

/** A preset file job of one library on the shared pool. The library's destructor stops and
    waits for its own jobs, so a job never outlives the library it reports to. */
class KXLibraryManager::Job : public juce::ThreadPoolJob
{
public:
    Job (const juce::String& name, KXLibraryManager& owner) : juce::ThreadPoolJob (name), library (&owner) {}

    KXLibraryManager* const library;
};

class KXLibraryManager::ImportFilesJob : public Job
{
public:
    ImportFilesJob (KXLibraryManager& owner, const juce::Array<juce::File>& chosen)
        : Job ("ImportFilesJob", owner), files (chosen)
    {
    }

    JobStatus runJob() override
    {
        library->onImportStarted();
        library->importProgress = 0.0;

        if (!files.isEmpty() && files.getLast().existsAsFile())
        {
            const juce::ScopedLock sl (library->libraryLock);
            library->lastPath = files.getLast().getParentDirectory();
        }

        clashes.clear();
        const int count = files.size();

        for (int i = 0; i < count; ++i)
        {
            if (shouldExit())
                return jobHasFinished;

            importFile (files.getReference (i));
            library->importProgress = static_cast<double> (i + 1) / count;
        }

        if (!clashes.empty())
            askToReplace();

        library->onImportFinished();
        return jobHasFinished;
    }

private:
    void importFile (const juce::File& file)
    {
        auto& popups = library->manager.popupController;

        // The extension is compared exactly; a name that cannot be a preset name is refused too.
        const auto destination = file.getFileExtension() == "." + KXGlobal::presetFileExtension
                                     ? presetFileIn (library->presetsFolder, file.getFileNameWithoutExtension())
                                     : juce::File();

        if (destination == juce::File())
            popups.addPopupMessage (KXPopupType::importFailed, file.getFileName(), nullptr, nullptr);
        else if (destination.exists())
            clashes.push_back ({file, destination});
        else if (!copyFileSafely (file, destination))
            popups.addPopupMessage (KXPopupType::importFailed, file.getFileName(), nullptr, nullptr);
    }

    void askToReplace()
    {
        juce::String text;

        for (const auto& clash : clashes)
            text << clash.second.getFullPathName() << "\n";

        // The answer may come after the job and its library are gone: the handler keeps its
        // own list and reports to the popup controller, which owns the handler.
        auto* popups = &library->manager.popupController;
        popups->addPopupMessage (
            KXPopupType::confirmReplace, text,
            [popups, replacements = clashes] (int result)
            {
                if (result != 1)
                    return;

                for (const auto& [chosen, destination] : replacements)
                    if (!copyFileSafely (chosen, destination))
                        popups->addPopupMessage (KXPopupType::importFailed, chosen.getFileName(), nullptr, nullptr);
            },
            nullptr);
    }

    juce::Array<juce::File> files;
    std::vector<std::pair<juce::File, juce::File>> clashes;
};

class KXLibraryManager::ExportFilesJob : public Job
{
public:
    ExportFilesJob (KXLibraryManager& owner, const juce::Array<juce::File>& toCopy, const juce::File& folder)
        : Job ("ExportFilesJob", owner), files (toCopy), destination (folder)
    {
    }

    JobStatus runJob() override
    {
        library->onExportStarted();
        library->exportProgress = 0.0;
        const int count = files.size();

        for (int i = 0; i < count; ++i)
        {
            if (shouldExit())
                return jobHasFinished;

            const auto& file = files.getReference (i);
            const auto target = sameNameIn (destination, file.getFileName());

            if (target == juce::File() || !copyFileSafely (file, target))
                library->onExportError (file.getFullPathName());

            library->exportProgress = static_cast<double> (i + 1) / count;
        }

        library->onExportFinished();
        return jobHasFinished;
    }

private:
    juce::Array<juce::File> files;
    juce::File destination;
};

KXLibraryManager::KXLibraryManager (KXManager& owner)
    : manager (owner), presetsFolder (KXStorage::getInstance().presetsFolder),
      factoryFolder (KXStorage::getInstance().factoryFolder),
      quickPresetsXml (std::make_unique<juce::XmlElement> ("quickPresets"))
{
    // A failure here shows up as a failed factory install, since the factory folder lies inside.
    presetsFolder.createDirectory();

    for (const auto& entry : KXFactoryPresets::factoryPresets)
        factoryPresetNames.addIfNotAlreadyThere (KXFactoryPresets::displayName (entry.resourceName));

    if (!factoryFolder.exists())
        installFactoryPresets();

    lastPath = presetsFolder;

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        quickPresetStates[i].index = static_cast<std::uint8_t> (i);

    auto& popups = manager.popupController;
    onImportStarted = [this, &popups]
    { popups.addPopupMessage (KXPopupType::importing, {}, nullptr, &importProgress); };
    onExportStarted = [this, &popups]
    { popups.addPopupMessage (KXPopupType::exporting, {}, nullptr, &exportProgress); };
    onExportError = [&popups] (juce::String path)
    { popups.addPopupMessage (KXPopupType::exportFileFailed, path, nullptr, nullptr); };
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

    updatePresetList();
}

KXLibraryManager::~KXLibraryManager()
{
    listeners.cancelPendingCalls();

    // Jobs of this library still queued are dropped; running ones stop after their current file.
    struct OwnJobs : juce::ThreadPool::JobSelector
    {
        explicit OwnJobs (const KXLibraryManager* l) : library (l) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            const auto* own = dynamic_cast<Job*> (job);
            return own != nullptr && own->library == library;
        }

        const KXLibraryManager* library;
    } ownJobs (this);

    manager.threadPool->removeAllJobs (true, -1, &ownJobs);
}

void KXLibraryManager::installFactoryPresets()
{
    if (!factoryFolder.createDirectory().wasOk())
    {
        manager.popupController.addPopupMessage (KXPopupType::factoryInstallFailed, {}, nullptr, nullptr);
        return;
    }

    bool anyFailed = false;

    for (const auto& entry : KXFactoryPresets::factoryPresets)
    {
        const auto resourceName = juce::String (entry.resourceName).replaceCharacter ('.', '_');
        int size = entry.size;
        const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

        if (data == nullptr)
            continue;

        const auto target = presetFileIn (factoryFolder, KXFactoryPresets::displayName (entry.resourceName));
        const bool written = replaceFileContent (target, [data, size] (juce::OutputStream& out)
                                                 { return out.write (data, static_cast<size_t> (size)); });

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

void KXLibraryManager::updatePresetList()
{
    const juce::ScopedLock sl (libraryLock);
    presetNames.clear();

    const auto pattern = "*." + KXGlobal::presetFileExtension;

    for (const auto& file :
         presetsFolder.findChildFiles (juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::noCycles))
    {
        if (!KXSafeXml::isRegularFile (file))
            continue;

        const auto name = file.getFileNameWithoutExtension();

        // Only names that address their own file are listed: a name that fails the preset-name
        // check could never be loaded, saved or removed.
        if (presetFileIn (file.getParentDirectory(), name) == file)
            presetNames.addIfNotAlreadyThere (name);
    }

    if (presetNames.size() > 1)
        presetNames.sort (true);

    listeners.call ([] (Listener& l) { l.presetsListWasChanged(); });
}

bool KXLibraryManager::isFactoryPreset (const juce::String& name) const
{
    return factoryPresetNames.contains (name);
}

bool KXLibraryManager::isValidPresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    if (static_cast<int> (name.getNumBytesAsUTF8()) > maxPresetNameBytes)
        return false;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == '/' || c == '\\')
            return false;
    }

    return true;
}

juce::File KXLibraryManager::presetFileIn (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !isValidPresetName (name))
        return {};

    const auto file = folder.getChildFile (name + "." + KXGlobal::presetFileExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::File KXLibraryManager::getPresetFile (const juce::String& name) const
{
    return presetFileIn (isFactoryPreset (name) ? factoryFolder : presetsFolder, name);
}

bool KXLibraryManager::saveXmlInFile (const juce::File& target, const juce::XmlElement& root)
{
    return replaceFileContent (target,
                               [&root] (juce::OutputStream& out)
                               {
                                   root.writeTo (out);
                                   return true;
                               });
}

juce::String KXLibraryManager::getCurrentPresetName() const
{
    const juce::SpinLock::ScopedLockType sl (currentNameLock);
    return currentPresetName;
}

void KXLibraryManager::setCurrentPresetName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType sl (currentNameLock);
    currentPresetName = name;
}

void KXLibraryManager::announceLoadedPreset()
{
    listeners.call ([this] (Listener& l) { l.loadedPresetChanged (getCurrentPresetName()); });
}

void KXLibraryManager::savePreset (const juce::String& name)
{
    if (isFactoryPreset (name))
        return;

    const juce::ScopedLock sl (libraryLock);

    juce::XmlElement root (KXGlobal::presetXmlTag);
    root.setAttribute ("plugin-version", versionText);
    root.setAttribute ("name", name);
    root.setAttribute ("favorite", 0);
    manager.saveStateToXml (&root, true);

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

void KXLibraryManager::setPresetFavorite (const juce::String& name)
{
    const juce::ScopedLock sl (libraryLock);
    const auto file = getPresetFile (name);

    if (auto xml = readPresetDocument (file))
    {
        xml->setAttribute ("favorite", xml->getBoolAttribute ("favorite") ? 0 : 1);

        if (!saveXmlInFile (file, *xml))
            manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, name, nullptr, nullptr);
    }

    listeners.call ([] (Listener& l) { l.favoritePresetChanged(); });
}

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

    const juce::ScopedLock callbackLock (manager.getCallbackLock());
    const juce::ScopedLock sl (libraryLock);

    manager.loadStateFromXml (xml.get(), true);
    setCurrentPresetName (name);
    manager.setShowLibrary (false, false);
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

void KXLibraryManager::loadPresetAt (int offset)
{
    juce::String target;
    {
        const juce::ScopedLock sl (libraryLock);
        const int count = presetNames.size();

        if (count == 0)
            return;

        const int current = presetNames.indexOf (currentPresetName);
        target = presetNames[current < 0 ? (offset > 0 ? 0 : count - 1) : (current + offset + count) % count];
    }

    loadPresetWithName (target);
}

void KXLibraryManager::removePreset (const juce::String& name)
{
    const juce::ScopedLock sl (libraryLock);
    const auto file = getPresetFile (name);

    if (file == juce::File() || !file.deleteFile())
        return;

    presetNames.removeString (name);

    if (currentPresetName == name)
    {
        setCurrentPresetName ({});
        announceLoadedPreset();
    }

    listeners.call ([] (Listener& l) { l.presetsListWasChanged(); });
}

void KXLibraryManager::renamePreset (int row, const juce::String& newName)
{
    if (newName.isEmpty())
        return;

    const juce::ScopedLock sl (libraryLock);

    const auto oldName = juce::isPositiveAndBelow (row, presetNames.size()) ? presetNames[row] : juce::String();
    const auto oldFile = getPresetFile (oldName);
    const auto newFile = getPresetFile (newName);

    if (newFile == juce::File())
        return;

    // Any preset already known by the new name, listed or only on disk, is never overwritten. On
    // file systems that ignore case, a change of case alone names the same file and is no clash.
    if (presetNames.contains (newName) || isFactoryPreset (newName) || (newFile.exists() && newFile != oldFile))
    {
        manager.popupController.addPopupMessage (KXPopupType::confirmOverwrite, newName, nullptr, nullptr);
        listeners.call ([] (Listener& l) { l.presetsListWasChanged(); });
        return;
    }

    if (oldFile == juce::File())
        return;

    auto xml = KXSafeXml::parseFile (oldFile);

    if (xml == nullptr)
        return;

    xml->setAttribute ("name", newName);

    if (!saveXmlInFile (oldFile, *xml))
        return;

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

    presetNames.removeString (oldName);
    presetNames.addIfNotAlreadyThere (newName);
    presetNames.sort (true);
    listeners.call ([] (Listener& l) { l.presetsListWasChanged(); });
}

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
    xml.addChildElement (new juce::XmlElement (*quickPresetsXml));
}

void KXLibraryManager::loadStateFromXml (const juce::XmlElement* xml, bool isPreset)
{
    if (xml == nullptr)
        return;

    const juce::ScopedLock sl (libraryLock);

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
        lastPath = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    const bool noQuickPresetsLoaded = xml->getBoolAttribute ("noQuickPresetsLoaded", true);
    const auto* status = KXManager::findChildIgnoringCase (*xml, "quickPresetsStatus");

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
    {
        const auto number = juce::String (i);
        setSlotFlags (i, status != nullptr && status->getBoolAttribute ("quickPreset_occupied" + number),
                      status != nullptr && !noQuickPresetsLoaded &&
                          status->getBoolAttribute ("quickPreset_loaded" + number));
    }

    if (const auto* quickPresets = KXManager::findChildIgnoringCase (*xml, "quickPresets"))
        quickPresetsXml = std::make_unique<juce::XmlElement> (*quickPresets);

    listeners.call ([] (Listener& l) { l.quickPresetChanged(); });
    announceLoadedPreset();
}

juce::File KXLibraryManager::dialogStartFolder() const
{
    const juce::ScopedLock sl (libraryLock);
    return lastPath.exists() && lastPath.getFileName().isNotEmpty() ? lastPath : presetsFolder;
}

void KXLibraryManager::openImportPresetsDialog()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Please select the presets to import...", dialogStartFolder(),
                                                       "*." + KXGlobal::presetFileExtension, true);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::canSelectMultipleItems |
                       juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (flags,
                              [this] (const juce::FileChooser& chooser) { importPresetFiles (chooser.getResults()); });
}

void KXLibraryManager::openExportPresetsDialog()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Please select the destination Folder...", dialogStartFolder(),
                                                       juce::String(), true);

    fileChooser->launchAsync (juce::FileBrowserComponent::canSelectDirectories,
                              [this] (const juce::FileChooser& chooser) { exportPresetsTo (chooser.getResult()); });
}

void KXLibraryManager::importPresetFiles (const juce::Array<juce::File>& files)
{
    manager.threadPool->addJob (new ImportFilesJob (*this, files), true);
}

void KXLibraryManager::exportPresetsTo (const juce::File& destination)
{
    if (destination.getFullPathName().isEmpty() || !destination.exists())
        return;

    if (!destination.isDirectory())
    {
        manager.popupController.addPopupMessage (KXPopupType::exportFailed, {}, nullptr, nullptr);
        return;
    }

    auto files = presetsFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles);
    files.removeIf ([] (const juce::File& file) { return !KXSafeXml::isRegularFile (file); });
    manager.threadPool->addJob (new ExportFilesJob (*this, files, destination), true);
}

//==============================================================================
KXLibraryManager::QuickPresetStates KXLibraryManager::getQuickPresetStates() const noexcept
{
    QuickPresetStates states;

    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i].index = quickPresetStates[i].index;
        states[i].occupied = KXRelaxed::load (quickPresetStates[i].occupied);
        states[i].loaded = KXRelaxed::load (quickPresetStates[i].loaded);
    }

    return states;
}

void KXLibraryManager::setSlotFlags (size_t slot, bool occupied, bool loaded) noexcept
{
    KXRelaxed::store (quickPresetStates[slot].occupied, occupied);
    KXRelaxed::store (quickPresetStates[slot].loaded, loaded);
}

void KXLibraryManager::markOnlyLoaded (size_t slot) noexcept
{
    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        KXRelaxed::store (quickPresetStates[i].loaded, i == slot);
}

juce::XmlElement& KXLibraryManager::appendQuickPresetElement (std::uint8_t slot)
{
    auto* element = quickPresetsXml->createNewChildElement (quickPresetTag (slot));
    element->setAttribute ("pv", versionText);
    element->setAttribute ("index", slot);
    return *element;
}

void KXLibraryManager::quickPresetClicked (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);

    if (quickPresetStates[slot].occupied)
        loadQuickPreset (slot);
    else
        saveQuickPreset (slot);

    listeners.call ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::saveQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);

    setSlotFlags (slot, true, true);
    markOnlyLoaded (slot);
    removeChildrenNamed (*quickPresetsXml, quickPresetTag (slot));
    manager.sequencer->saveStateToXml (&appendQuickPresetElement (slot));

    if (currentPresetName.isEmpty())
        return;

    if (!applyChangesToCurrentPresetFile())
        manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, currentPresetName, nullptr, nullptr);
}

void KXLibraryManager::loadQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);
    const auto* element = KXManager::findChildIgnoringCase (*quickPresetsXml, quickPresetTag (slot));

    if (element == nullptr)
        return;

    manager.sequencer->loadStateFromXml (element);
    markOnlyLoaded (slot);
}

void KXLibraryManager::clearQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);

    setSlotFlags (slot, false, false);
    removeChildrenNamed (*quickPresetsXml, quickPresetTag (slot));
    applyChangesToCurrentPresetFile();
    listeners.call ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::clearAllQuickPresets()
{
    const juce::ScopedLock sl (libraryLock);

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        setSlotFlags (i, false, false);

    quickPresetsXml = std::make_unique<juce::XmlElement> ("quickPresets");
    applyChangesToCurrentPresetFile();
    listeners.call ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::generateRemixes()
{
    const juce::ScopedLock sl (libraryLock);
    auto& sequencer = *manager.sequencer;

    quickPresetsXml = std::make_unique<juce::XmlElement> ("quickPresets");
    saveQuickPreset (0);

    const auto isFlat = [&sequencer] (std::uint8_t side)
    {
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            if (sequencer.getStep (side, i).numOfRepeats > 1)
                return false;

        return true;
    };

    for (std::uint8_t slot = 1; slot < numQuickPresets; ++slot)
    {
        setSlotFlags (slot, true, false);
        auto& element = appendQuickPresetElement (slot);

        const juce::ScopedLock sequencerLock (sequencer.lock);

        if (isFlat (0))
            sequencer.generateRandomSequence();

        if (isFlat (1))
            sequencer.generateRandomSequence();

        sequencer.generateRandomSequence();
        sequencer.saveStateToXml (&element);
    }

    applyChangesToCurrentPresetFile();
    loadQuickPreset (0);
    listeners.call ([] (Listener& l) { l.generateRemixesChanged(); });
}

bool KXLibraryManager::applyChangesToCurrentPresetFile()
{
    const juce::ScopedLock sl (libraryLock);

    if (currentPresetName.isEmpty())
        return false;

    const auto file = getPresetFile (currentPresetName);
    auto root = readPresetDocument (file);

    if (root == nullptr)
        return false;

    auto* status = KXManager::findChildIgnoringCase (*root, "quickPresetsStatus");

    if (status == nullptr)
        status = root->createNewChildElement ("quickPresetsStatus");

    writeQuickPresetsStatus (*status, quickPresetStates);
    root->setAttribute ("noQuickPresetsLoaded", !anyOccupied (quickPresetStates));

    // Without the element the slots would read as occupied but empty after a reload.
    if (auto* existing = KXManager::findChildIgnoringCase (*root, "quickPresets"))
        root->replaceChildElement (existing, new juce::XmlElement (*quickPresetsXml));
    else
        root->addChildElement (new juce::XmlElement (*quickPresetsXml));

    return saveXmlInFile (file, *root);
}

void KXLibraryManager::setQuickPresetsState (const QuickPresetStates& states)
{
    const juce::ScopedLock sl (libraryLock);

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        KXRelaxed::store (quickPresetStates[i].loaded, quickPresetStates[i].occupied && states[i].loaded);

    listeners.call ([] (Listener& l) { l.quickPresetChanged(); });
}
