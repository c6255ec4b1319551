/*
 * Moves preset files between the presets folder and folders the user picks, on the manager's
 * shared thread pool. The dialogs hand their results to importPresetFiles() and exportPresetsTo(),
 * which queue an ImportFilesJob or ExportFilesJob; each job reports start, progress and finish
 * through the library's callbacks and progress atomics. Every copy goes through copyFileSafely(),
 * which reads the source whole and writes through replaceFileContent(). stopOwnJobs() picks out
 * this library's jobs by their library pointer, so the destructor can wait for them.
 */
#include "KXLibraryManager.h"

#include "foundation/KXGlobal.h"
#include "foundation/KXSafeXml.h"
#include "manager/KXManager.h"

namespace
{
/** The file of the same name in the folder; none when the name could leave it (a separator, "."
    or "..", or a leading "~" that juce::File::getChildFile reads as a home folder). */
juce::File sameNameIn (const juce::File& folder, const juce::String& fileName)
{
    // The path is built by plain concatenation, then must sit directly in folder under the exact
    // same name; any name the path parsing alters is turned away.
    if (folder == juce::File() || fileName.isEmpty() || fileName == "." || fileName == ".." ||
        fileName.containsAnyOf ("/\\"))
        return {};

    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    return file.getParentDirectory() == folder && file.getFileName() == fileName ? file : juce::File();
}
} // namespace

bool KXLibraryManager::copyFileSafely (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock content;

    // The source is read whole before the same-file test, so copying an unreadable file onto
    // itself still fails.
    if (!KXSafeXml::readRegularFile (source, content))
        return false;

    if (source == target)
        return true;

    return replaceFileContent (target, [&content] (juce::OutputStream& out)
                               { return out.write (content.getData(), content.getSize()); });
}

/** A preset file job of one library on the shared pool. The library's destructor stops and
    waits for its own jobs, so a job never outlives the library it reports to. */
class KXLibraryManager::Job : public juce::ThreadPoolJob
{
public:
    // The pointer is what stopOwnJobs() compares to tell this library's jobs from others on the
    // pool.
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
        // Runs on a pool thread: the callbacks set in the library's constructor raise popups from
        // here.
        library->onImportStarted();
        library->importProgress = 0.0;

        // The last chosen file's folder becomes the next dialog's start, set under libraryLock
        // because lastPath is read on other threads.
        if (!files.isEmpty() && files.getLast().existsAsFile())
        {
            const juce::ScopedLock sl (library->libraryLock);
            library->lastPath = files.getLast().getParentDirectory();
        }

        clashes.clear();
        const int count = files.size();

        for (int i = 0; i < count; ++i)
        {
            // A stop request ends the job between files, skipping the clash question and the
            // finished callback.
            if (shouldExit())
                return jobHasFinished;

            importFile (files.getReference (i));
            // With 4 files, progress reads 0.25, 0.5, 0.75 and 1.0.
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

        // Existing targets are only collected, so one question after the loop covers every clash.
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
                // Only answer 1 replaces; each copy goes through copyFileSafely, so a failed one
                // leaves the existing preset as it was.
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
            // Sub-folders are flattened: each file lands directly in destination under its bare
            // name.
            const auto target = sameNameIn (destination, file.getFileName());

            // A failed file is reported by its full path and the remaining files are still copied.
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

void KXLibraryManager::stopOwnJobs()
{
    // Jobs of this library still queued are dropped; running ones stop after their current file.
    struct OwnJobs : juce::ThreadPool::JobSelector
    {
        explicit OwnJobs (const KXLibraryManager* l) : library (l) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            // The cast leaves out jobs of other owners that share the pool.
            const auto* own = dynamic_cast<Job*> (job);
            return own != nullptr && own->library == library;
        }

        const KXLibraryManager* library;
    } ownJobs (this);

    // true interrupts running jobs so their shouldExit() turns true; -1 waits with no time limit.
    manager.threadPool->removeAllJobs (true, -1, &ownJobs);
}

juce::File KXLibraryManager::dialogStartFolder() const
{
    const juce::ScopedLock sl (libraryLock);
    // Falls back to the presets folder when lastPath is gone or has an empty file name, as
    // juce::File() and a root do.
    return lastPath.exists() && lastPath.getFileName().isNotEmpty() ? lastPath : presetsFolder;
}

void KXLibraryManager::openImportPresetsDialog()
{
    // The chooser is held in fileChooser so it stays alive until its async callback runs.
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

    // A folder is chosen in open mode; the framework takes no mode at all for a fault.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [this] (const juce::FileChooser& chooser) { exportPresetsTo (chooser.getResult()); });
}

void KXLibraryManager::importPresetFiles (const juce::Array<juce::File>& files)
{
    // A cancelled dialog gives an empty array, which the job runs as zero files; true lets the
    // pool delete the job when done.
    manager.threadPool->addJob (new ImportFilesJob (*this, files), true);
}

void KXLibraryManager::exportPresetsTo (const juce::File& destination)
{
    // A cancelled dialog gives an empty path, which does nothing.
    if (destination.getFullPathName().isEmpty() || !destination.exists())
        return;

    if (!destination.isDirectory())
    {
        manager.popupController.addPopupMessage (KXPopupType::exportFailed, {}, nullptr, nullptr);
        return;
    }

    // The file list is gathered on the calling thread, so the job copies a fixed snapshot.
    auto files = presetsFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles);
    files.removeIf ([] (const juce::File& file) { return !KXSafeXml::isRegularFile (file); });
    manager.threadPool->addJob (new ExportFilesJob (*this, files, destination), true);
}
