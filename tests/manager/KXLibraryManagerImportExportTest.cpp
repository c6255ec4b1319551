/*
 * Tests for importing and exporting preset files through the library manager, whose jobs run on
 * the manager's thread pool. Each test queues an import or export, waits for the pool, and then
 * checks files on disk, the popups the manager raised, the progress fields, the preset list and
 * lastPath. Source and destination folders sit under an "elsewhere" folder outside the preset
 * folders, so every import and export is a real copy between folders.
 */
#include <gtest/gtest.h>

#include "support/KXPresetFiles.h"

namespace
{
// The storage singleton supplies the user preset and factory folder paths that the tests check.
const auto& storage = KXStorage::getInstance();

using KXLibraryManagerImportExportTest = KXTest::FreshPresetFolders;
using KXTest::bytesOf;
using KXTest::presetText;
using KXTest::writeFile;

// Builds a path outside the preset folders, under KXTest::home(); the file or folder is created
// only when a test writes to it.
juce::File outsideFolder (const juce::String& name)
{
    return KXTest::home().getChildFile ("elsewhere").getChildFile (name);
}

// Counts presetsListWasChanged calls. It registers in its constructor and removes itself in its
// destructor, so it must not outlive the library it watches.
struct ListLog : KXLibraryManager::Listener
{
    explicit ListLog (KXLibraryManager& l) : library (l) { library.listeners.add (this); }
    ~ListLog() override { library.listeners.remove (this); }
    void presetsListWasChanged() override { ++lists; }

    KXLibraryManager& library;
    int lists = 0;
};
} // namespace

// A.vlp must be copied byte for byte and B.txt refused with exactly one importFailed popup.
// Progress must end at 1.0, the list must be rebuilt once showing only A, and lastPath must become
// the source folder.
TEST_F (KXLibraryManagerImportExportTest, ImportCopiesPresetsAndRefusesOtherFiles)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    const auto folder = outsideFolder ("import");
    writeFile (folder.getChildFile ("A.vlp"), presetText ("A"));
    writeFile (folder.getChildFile ("B.txt"), "not a preset");
    ListLog log (library);

    library.importPresetFiles ({folder.getChildFile ("A.vlp"), folder.getChildFile ("B.txt")});
    KXTest::waitForPoolJobs (instance->manager);

    EXPECT_EQ (bytesOf (storage.presetsFolder.getChildFile ("A.vlp")), bytesOf (folder.getChildFile ("A.vlp")));
    EXPECT_FALSE (storage.presetsFolder.getChildFile ("B.txt").exists());
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::importFailed})
        << "the importing popup came and went";
    EXPECT_EQ (library.importProgress, 1.0);
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "A");
    EXPECT_EQ (log.lists, 1);
    // lastPath is read while holding libraryLock because the import job that sets it ran on a pool
    // thread.
    const juce::ScopedLock sl (library.libraryLock);
    EXPECT_EQ (library.lastPath, folder);
}

// ".VLP" in upper case is refused, so the extension check is case-sensitive.
TEST_F (KXLibraryManagerImportExportTest, ImportComparesTheExtensionExactly)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    const auto folder = outsideFolder ("upper");
    writeFile (folder.getChildFile ("Loud.VLP"), presetText ("Loud"));

    library.importPresetFiles ({folder.getChildFile ("Loud.VLP")});
    KXTest::waitForPoolJobs (instance->manager);

    EXPECT_EQ (storage.presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::importFailed});
    const juce::ScopedLock sl (library.libraryLock);
    // lastPath follows the last file handed to the import even when that file was refused.
    EXPECT_EQ (library.lastPath, folder) << "a refused last file still sets the next start folder";
}

// A name starting with "~" and a name holding the control character 7 must both be refused, with
// one importFailed popup for each file and no file copied.
TEST_F (KXLibraryManagerImportExportTest, ImportRefusesNamesThatCannotBePresetNames)
{
    auto instance = instanceWithUserPresets ({});
    const auto folder = outsideFolder ("odd");
    const juce::File tilde (folder.getFullPathName() + "/~home.vlp");
    const auto control = folder.getChildFile (juce::String ("bell") + juce::String::charToString (7) + ".vlp");
    writeFile (tilde, presetText ("~home"));
    writeFile (control, presetText ("bell"));

    instance->library().importPresetFiles ({tilde, control});
    KXTest::waitForPoolJobs (instance->manager);

    EXPECT_EQ (storage.presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType> (2, KXPopupType::importFailed));
}

// Replacing an existing preset waits for a confirmReplace answer, where 1 means replace and 0
// means keep. The popup text ends with "|" and then one line per clashing destination path.
TEST_F (KXLibraryManagerImportExportTest, ImportReplacesATakenNameOnlyAfterYes)
{
    auto instance = instanceWithUserPresets ({"Taken", "Kept"});
    auto& library = instance->library();
    const auto folder = outsideFolder ("clash");
    writeFile (folder.getChildFile ("Taken.vlp"), presetText ("Taken from elsewhere"));
    writeFile (folder.getChildFile ("Kept.vlp"), presetText ("Kept from elsewhere"));
    const auto taken = storage.presetsFolder.getChildFile ("Taken.vlp");
    const auto kept = storage.presetsFolder.getChildFile ("Kept.vlp");
    const auto keptBefore = bytesOf (kept);

    library.importPresetFiles ({folder.getChildFile ("Taken.vlp")});
    KXTest::waitForPoolJobs (instance->manager);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::confirmReplace});
    EXPECT_TRUE (KXTest::newestPopupText (instance->manager).endsWith ("|" + taken.getFullPathName() + "\n"));
    EXPECT_NE (bytesOf (taken), bytesOf (folder.getChildFile ("Taken.vlp"))) << "nothing replaced before the answer";
    KXTest::answerPopup (instance->manager, KXPopupType::confirmReplace, 1);
    EXPECT_EQ (bytesOf (taken), bytesOf (folder.getChildFile ("Taken.vlp")));

    // Both the outside Kept.vlp and the stored Kept.vlp map to the same destination, so that path
    // is listed twice; answering 0 keeps the original bytes.
    library.importPresetFiles ({folder.getChildFile ("Kept.vlp"), kept});
    KXTest::waitForPoolJobs (instance->manager);
    EXPECT_TRUE (KXTest::newestPopupText (instance->manager)
                     .endsWith ("|" + kept.getFullPathName() + "\n" + kept.getFullPathName() + "\n"));
    KXTest::answerPopup (instance->manager, KXPopupType::confirmReplace, 0);
    EXPECT_EQ (bytesOf (kept), keptBefore);

    // Importing a stored preset onto itself and answering yes must leave its bytes unchanged and
    // no popup open.
    library.importPresetFiles ({kept});
    KXTest::waitForPoolJobs (instance->manager);
    KXTest::answerPopup (instance->manager, KXPopupType::confirmReplace, 1);
    EXPECT_EQ (bytesOf (kept), keptBefore) << "a preset imported onto itself stays as it was";
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

// Even with no files the import opens and closes its popup and rebuilds the list once, and
// lastPath ends at the presets folder.
TEST_F (KXLibraryManagerImportExportTest, AnEmptyImportOpensAndClosesItsPopup)
{
    auto instance = instanceWithUserPresets ({"One"});
    auto& library = instance->library();
    ListLog log (library);

    library.importPresetFiles ({});
    KXTest::waitForPoolJobs (instance->manager);

    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
    EXPECT_EQ (log.lists, 1);
    const juce::ScopedLock sl (library.libraryLock);
    EXPECT_EQ (library.lastPath, storage.presetsFolder);
}

TEST_F (KXLibraryManagerImportExportTest, ExportCopiesEveryFileFlat)
{
    KXTest::Instance instance; // with the factory presets
    auto& library = instance.library();
    writeFile (storage.presetsFolder.getChildFile ("Mine.vlp"), presetText ("Mine"));
    writeFile (storage.presetsFolder.getChildFile ("sub/notes.txt"), "anything goes");
    const auto destination = outsideFolder ("export");
    writeFile (destination.getChildFile ("Mine.vlp"), "an older copy");

    std::vector<double> seen;
    library.exportPresetsTo (destination);

    // Samples exportProgress in a busy loop while jobs remain, to check that it never falls.
    while (instance.manager.threadPool->getNumJobs() > 0)
        seen.push_back (library.exportProgress);

    KXTest::waitForPoolJobs (instance.manager);
    seen.push_back (library.exportProgress);

    EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFiles), 32);
    EXPECT_EQ (bytesOf (destination.getChildFile ("Mine.vlp")),
               bytesOf (storage.presetsFolder.getChildFile ("Mine.vlp")));
    EXPECT_EQ (bytesOf (destination.getChildFile ("Dizer Oridar.vlp")),
               bytesOf (storage.factoryFolder.getChildFile ("Dizer Oridar.vlp")));
    EXPECT_TRUE (destination.getChildFile ("notes.txt").existsAsFile());
    EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end())) << "progress only rises";
    EXPECT_EQ (seen.back(), 1.0);
    EXPECT_TRUE (KXTest::popupTypes (instance.manager).empty());
}

// An empty File and a folder that does not exist are dropped without any popup. A destination that
// is an existing file raises exportFailed and leaves the file as it was.
TEST_F (KXLibraryManagerImportExportTest, ExportChecksItsDestination)
{
    auto instance = instanceWithUserPresets ({"One"});
    auto& library = instance->library();
    const auto notAFolder = outsideFolder ("file.txt");
    writeFile (notAFolder, "a file");

    library.exportPresetsTo (juce::File());
    library.exportPresetsTo (outsideFolder ("missing"));
    KXTest::waitForPoolJobs (instance->manager);
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());

    library.exportPresetsTo (notAFolder);
    KXTest::waitForPoolJobs (instance->manager);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::exportFailed});
    EXPECT_EQ (notAFolder.loadFileAsString(), "a file");
}

TEST_F (KXLibraryManagerImportExportTest, AFailedExportCopyIsReportedWithItsPath)
{
    auto instance = instanceWithUserPresets ({"One", "Two"});
    const auto destination = outsideFolder ("export");
    // A folder named Two.vlp with a child blocks the copy of Two.vlp, so that one file fails.
    ASSERT_TRUE (destination.getChildFile ("Two.vlp").getChildFile ("blocking").createDirectory().wasOk());

    instance->library().exportPresetsTo (destination);
    KXTest::waitForPoolJobs (instance->manager);

    // The failure is reported once as exportFileFailed, ending with the source path. One.vlp is
    // still copied, so export goes on past a failed file.
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::exportFileFailed});
    EXPECT_TRUE (KXTest::newestPopupText (instance->manager)
                     .endsWith (storage.presetsFolder.getChildFile ("Two.vlp").getFullPathName()));
    EXPECT_TRUE (destination.getChildFile ("One.vlp").existsAsFile());
}

// 1500 presets in a subfolder make export slow enough that destroying the instance mid-job can be
// detected.
TEST_F (KXLibraryManagerImportExportTest, DestroyingTheInstanceStopsItsJobs)
{
    auto instance = instanceWithUserPresets ({});

    for (int i = 0; i < 1500; ++i)
        writeFile (storage.presetsFolder.getChildFile ("many/P" + juce::String (i) + ".vlp"), presetText ("P"));

    // A second instance over the same folders checks that no job moved to its thread pool.
    auto other = instanceWithUserPresets ({});
    const auto destination = outsideFolder ("export");
    ASSERT_TRUE (destination.createDirectory().wasOk());

    instance->library().exportPresetsTo (destination);
    instance->library().exportPresetsTo (destination);
    instance->library().importPresetFiles ({storage.presetsFolder.getChildFile ("many/P1.vlp")});
    instance.reset();

    // Fewer than 1500 copied files shows the queued exports stopped when their instance was
    // destroyed.
    EXPECT_LT (destination.getNumberOfChildFiles (juce::File::findFiles), 1500) << "the jobs stopped early";
    EXPECT_EQ (other->manager.threadPool->getNumJobs(), 0);
    KXTest::pumpMessages();
}
