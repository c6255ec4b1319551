/*
 * Drives the preset library of whole plugin instances against real folders on disk. It covers
 * installing the factory presets, scanning the presets folder, writing XML through a temporary
 * file, and saving, loading, favouriting, renaming, removing and stepping through presets. It also
 * checks that names which could leave the presets folder are refused. Each test builds instances
 * on the FreshPresetFolders fixture and reads the outcome back from file bytes, from the library's
 * name list and from the popups the manager raised. EventLog listens to the library manager and
 * the manager at once, so a test can compare the exact order of their announcements and see which
 * of them arrived while a watched lock was held.
 */
#include <thread>

#include <BinaryData.h>
#include <gtest/gtest.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "support/KXPresetFiles.h"

namespace
{
// One storage object gives every test the factory and presets folder paths that the checks compare
// against.
const auto& storage = KXStorage::getInstance();

/** Records the library's and the manager's events as short texts, in arrival order. */
struct EventLog : KXLibraryManager::Listener, KXManager::Listener
{
    // Registers with both listener lists here and leaves them in the destructor, which still
    // reaches through the manager, so a log must be destroyed before the instance it watches;
    // declaring it after the instance gives that order.
    explicit EventLog (KXManager& m) : manager (m)
    {
        manager.libraryManager->listeners.add (this);
        manager.listeners.add (this);
    }

    ~EventLog() override
    {
        manager.libraryManager->listeners.remove (this);
        manager.listeners.remove (this);
    }

    void presetsListWasChanged() override { add ("list"); }
    void loadedPresetChanged (juce::String name) override { add ("loaded:" + name); }
    void quickPresetChanged() override { add ("quick"); }
    void favoritePresetChanged() override { add ("favorite"); }
    // The focus flag is dropped, so "library:0" and "library:1" are the only texts this event
    // produces.
    void showLibraryChanged (bool show, bool) override { add ("library:" + juce::String ((int) show)); }

    // Each event is kept in events; it is also added to eventsUnderLock when a second thread
    // cannot take lockToWatch at that moment.
    void add (const juce::String& event)
    {
        events.add (event);

        // Tried from another thread: the lock is recursive.
        bool free = true;

        // The helper thread is joined before free is read, which keeps the by-reference capture of
        // free and lockToWatch valid for the thread's whole life.
        if (lockToWatch != nullptr)
            std::thread (
                [&]
                {
                    // A successful tryEnter is undone at once, so the probe never leaves the lock
                    // held when its thread ends.
                    free = lockToWatch->tryEnter();

                    if (free)
                        lockToWatch->exit();
                })
                .join();

        if (!free)
            eventsUnderLock.add (event);
    }

    // Pumps the message loop first so events posted from other threads are counted, then hands
    // back and clears the list; each call therefore reports only what arrived since the previous
    // call.
    juce::StringArray take()
    {
        KXTest::pumpMessages();
        auto result = events;
        events.clear();
        return result;
    }

    KXManager& manager;
    juce::StringArray events;

    /** When set, the events that arrive while another thread could not take this lock. */
    const juce::CriticalSection* lockToWatch = nullptr;
    // take() never clears this list, so it gathers every event that arrived under the lock for as
    // long as the log lives.
    juce::StringArray eventsUnderLock;
};

// Builds the expected list text: every factory display name, sorted ignoring case and joined with
// "|", which is the form presetNames is compared in.
juce::String sortedFactoryNamesText()
{
    juce::StringArray names;

    for (const auto& entry : KXFactoryPresets::factoryPresets)
        names.add (KXFactoryPresets::displayName (entry.resourceName));

    names.sort (true);
    return names.joinIntoString ("|");
}

using KXLibraryManagerTest = KXTest::FreshPresetFolders;
using KXTest::bytesOf;
using KXTest::presetText;
using KXTest::writeFile;
} // namespace

// A first start copies each embedded factory resource byte for byte to "<display name>.vlp" in the
// factory folder, and lists exactly those names in sorted order. It raises no popup, leaves
// nothing loaded, and starts lastPath at the presets folder.
TEST_F (KXLibraryManagerTest, FirstStartInstallsTheThirtyFactoryPresets)
{
    KXTest::Instance instance;
    auto& library = instance.library();

    for (const auto& entry : KXFactoryPresets::factoryPresets)
    {
        const auto name = KXFactoryPresets::displayName (entry.resourceName);
        const auto file = storage.factoryFolder.getChildFile (name + ".vlp");
        int size = 0;
        // The size arrives through the out parameter. A null result means no embedded resource has
        // that name, so the ASSERT stops the test before a string is built from a null pointer.
        const auto* data = BinaryData::getNamedResource (entry.resourceName, size);

        ASSERT_NE (data, nullptr) << entry.resourceName;
        // Raw bytes are compared, so any reformatting during the install would show up here.
        EXPECT_EQ (bytesOf (file), std::string (static_cast<const char*> (data), static_cast<size_t> (size))) << name;
        EXPECT_TRUE (library.isFactoryPreset (name));
        EXPECT_EQ (library.getPresetFile (name), file);
    }

    EXPECT_TRUE (storage.factoryFolder.getChildFile ("Dizer Oridar.vlp").existsAsFile());
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), sortedFactoryNamesText());
    // Files and folders are both counted, so a leftover temporary file or stray folder would raise
    // the count above 30.
    EXPECT_EQ (storage.factoryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 30)
        << "no temporary file is left behind";
    EXPECT_TRUE (KXTest::popupTypes (instance.manager).empty());
    EXPECT_EQ (library.getCurrentPresetName(), "");
    EXPECT_EQ (library.lastPath, storage.presetsFolder);
}

// An existing factory folder, even an empty one, counts as installed: nothing is copied and
// nothing is listed. Factory names are still known from the built-in table, all 30 of them with
// presetDefault first, and the match is case-sensitive, as the lowercase lookup shows.
TEST_F (KXLibraryManagerTest, AnExistingFactoryFolderIsNotRefilled)
{
    ASSERT_TRUE (storage.factoryFolder.createDirectory().wasOk());

    KXTest::Instance instance;
    auto& library = instance.library();

    EXPECT_TRUE (library.presetNames.isEmpty());
    EXPECT_EQ (storage.factoryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (library.isFactoryPreset ("Dizer Oridar"));
    EXPECT_FALSE (library.isFactoryPreset ("dizer oridar"));
    EXPECT_EQ (library.factoryPresetNames.size(), 30);
    EXPECT_EQ (library.factoryPresetNames[0], KXFactoryPresets::presetDefault);
}

// A file sits where the presets folder belongs, so the install cannot create the factory folder.
// Exactly one factoryInstallFailed popup is raised, nothing is listed, and the blocking file keeps
// its text.
TEST_F (KXLibraryManagerTest, AFailedInstallIsReportedOnce)
{
    // The presets folder's place is taken by a file, so no folder can be made inside it.
    writeFile (storage.presetsFolder, "in the way");

    KXTest::Instance instance;

    EXPECT_EQ (KXTest::popupTypes (instance.manager), std::vector<KXPopupType>{KXPopupType::factoryInstallFailed});
    EXPECT_TRUE (instance.library().presetNames.isEmpty());
    EXPECT_EQ (storage.presetsFolder.loadFileAsString(), "in the way");
}

// The scan recurses into subfolders and lists hidden names. It lists "abc" and "ABC" separately,
// and lists a user file with a factory name only once. It skips the upper-case extension, other
// extensions, ".tmp" leftovers and folders named like presets, which gives 30 factory names plus
// Mine, Nested, .Hidden, abc and ABC, so 35 in all.
TEST_F (KXLibraryManagerTest, ScanFindsNestedHiddenAndDuplicateNamesOnce)
{
    // This instance stays alive; the second instance below scans the files written after the
    // install.
    KXTest::Instance first; // installs the factory presets

    const auto& presets = storage.presetsFolder;
    writeFile (presets.getChildFile ("Mine.vlp"), presetText ("Mine"));
    writeFile (presets.getChildFile ("deep/er/Nested.vlp"), presetText ("Nested"));
    writeFile (presets.getChildFile (".Hidden.vlp"), presetText (".Hidden"));
    writeFile (presets.getChildFile ("Dizer Oridar.vlp"), presetText ("Dizer Oridar"));
    writeFile (presets.getChildFile ("abc.vlp"), presetText ("abc"));
    writeFile (presets.getChildFile ("other/ABC.vlp"), presetText ("ABC"));
    writeFile (presets.getChildFile ("Upper.VLP"), presetText ("Upper"));
    writeFile (presets.getChildFile ("notes.txt"), "not a preset");
    writeFile (presets.getChildFile (".x.vlp.1234.tmp"), "left by a crash");
    ASSERT_TRUE (presets.getChildFile ("Folder.vlp").createDirectory().wasOk());

    KXTest::Instance instance;
    const auto& names = instance.library().presetNames;

    EXPECT_EQ (names.size(), 30 + 5);
    // The search starts just past the first match and compares case-sensitively, so -1 means there
    // is no second entry.
    EXPECT_EQ (names.indexOf ("Dizer Oridar", false, names.indexOf ("Dizer Oridar") + 1), -1) << "listed once";

    for (auto* name : {"Mine", "Nested", ".Hidden", "abc", "ABC"})
        EXPECT_TRUE (names.contains (name)) << name;

    for (auto* name : {"Upper", "notes", "Folder", ".x.vlp.1234"})
        EXPECT_FALSE (names.contains (name)) << name;

    // Neighbours may compare equal ignoring case, which lets "abc" and "ABC" sit side by side in
    // either order.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE (names[i - 1].compareIgnoreCase (names[i]), 0) << names[i - 1] << " before " << names[i];

    // A user file with a factory name is addressed in the factory folder; a nested one directly
    // in the presets folder.
    EXPECT_EQ (instance.library().getPresetFile ("Dizer Oridar"),
               storage.factoryFolder.getChildFile ("Dizer Oridar.vlp"));
    EXPECT_EQ (instance.library().getPresetFile ("Nested"), presets.getChildFile ("Nested.vlp"));
}

// saveXmlInFile creates missing parent folders and writes a UTF-8 declaration with CRLF line ends.
// A second save replaces the content in place, and the folder ends up holding only the target.
TEST_F (KXLibraryManagerTest, SaveXmlInFileReplacesThroughATemporaryFile)
{
    const auto folder = storage.presetsFolder.getChildFile ("writes");
    const auto target = folder.getChildFile ("deeper/Target.vlp");
    juce::XmlElement root ("KXVellipTag");
    root.setAttribute ("a-rather-long-attribute-name", "with a long value to wrap the start tag");
    root.setAttribute ("b", 2);

    ASSERT_TRUE (KXLibraryManager::saveXmlInFile (target, root)) << "missing parent folders are created";
    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Thirteen spaces are the length of "<KXVellipTag " (1 + 11 + 1 characters), so the wrapped
    // attribute lines up under the first one once the start tag passes 60 characters.
    EXPECT_TRUE (text.contains ("\r\n" + juce::String::repeatedString (" ", 13) + "b=\"2\""))
        << "attributes continue on a new line past 60 characters";
    EXPECT_TRUE (text.endsWith ("\r\n"));

    root.setAttribute ("b", 3);
    ASSERT_TRUE (KXLibraryManager::saveXmlInFile (target, root));
    EXPECT_TRUE (target.loadFileAsString().contains ("b=\"3\""));
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "the temporary file is gone";
}

// Four writes that cannot succeed must return false and leave what is already there untouched. The
// cases are a read-only file, a folder in the target's place, a file in the parent folder's place,
// and a File with no path.
TEST_F (KXLibraryManagerTest, AFailedWriteLeavesTheOldFileByteIdentical)
{
    const auto folder = storage.presetsFolder.getChildFile ("writes");
    juce::XmlElement root ("KXVellipTag");
    root.setAttribute ("new", 1);

    // A read-only target.
    const auto readOnly = folder.getChildFile ("ReadOnly.vlp");
    writeFile (readOnly, presetText ("ReadOnly"));
    const auto before = bytesOf (readOnly);
    ASSERT_TRUE (readOnly.setReadOnly (true));
    EXPECT_FALSE (KXLibraryManager::saveXmlInFile (readOnly, root));
    EXPECT_EQ (bytesOf (readOnly), before);
    ASSERT_TRUE (readOnly.setReadOnly (false));

    // A target that is a folder.
    const auto isFolder = folder.getChildFile ("Folder.vlp");
    ASSERT_TRUE (isFolder.createDirectory().wasOk());
    EXPECT_FALSE (KXLibraryManager::saveXmlInFile (isFolder, root));
    EXPECT_TRUE (isFolder.isDirectory());

    // The target's folder replaced by a file.
    const auto blocked = folder.getChildFile ("blocked");
    writeFile (blocked, "a file where the folder should be");
    EXPECT_FALSE (KXLibraryManager::saveXmlInFile (blocked.getChildFile ("Inside.vlp"), root));
    EXPECT_EQ (blocked.loadFileAsString(), "a file where the folder should be");

    // The final count of 3 is ReadOnly.vlp, Folder.vlp and the "blocked" file, so none of the four
    // attempts left a temporary file.
    EXPECT_FALSE (KXLibraryManager::saveXmlInFile (juce::File(), root));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3)
        << "no temporary file is left behind";
}

// A factory name is refused outright. No copy is made in the presets folder, the factory file
// keeps its bytes, and neither an event nor a popup follows.
TEST_F (KXLibraryManagerTest, SavingUnderAFactoryNameDoesNothing)
{
    KXTest::Instance instance;
    EventLog log (instance.manager);
    const auto before = bytesOf (storage.factoryFolder.getChildFile ("Dizer Oridar.vlp"));

    instance.library().savePreset ("Dizer Oridar");

    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Dizer Oridar.vlp").exists());
    EXPECT_EQ (bytesOf (storage.factoryFolder.getChildFile ("Dizer Oridar.vlp")), before);
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_TRUE (KXTest::popupTypes (instance.manager).empty());
}

// As the final list check shows, this instance lists only the user presets passed in. A save
// writes the document with its attributes in a fixed order and a sequencer child, makes the name
// current, and closes the library. It announces that close, then the loaded name, then the new
// list.
TEST_F (KXLibraryManagerTest, SavingWritesThePresetAndAnnouncesIt)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    // The library is opened first so that closing it on save produces an event to check.
    instance->manager.setShowLibrary (true, true);
    // The log is made after the setup, so only the save's own events are recorded.
    EventLog log (instance->manager);

    library.savePreset ("My Beat");

    const auto file = storage.presetsFolder.getChildFile ("My Beat.vlp");
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KXVellipTag");
    EXPECT_EQ (xml->getAttributeName (0), "plugin-version");
    EXPECT_EQ (xml->getAttributeName (1), "name");
    EXPECT_EQ (xml->getAttributeName (2), "favorite");
    EXPECT_EQ (xml->getAttributeName (3), "pv");
    EXPECT_EQ (xml->getStringAttribute ("plugin-version"), "1.0.6");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Beat");
    EXPECT_EQ (xml->getStringAttribute ("favorite"), "0");
    EXPECT_NE (xml->getChildByName ("sequencer"), nullptr);

    EXPECT_EQ (library.getCurrentPresetName(), "My Beat");
    EXPECT_FALSE (instance->manager.showLibrary);
    EXPECT_EQ (log.take().joinIntoString (","), "library:0,loaded:My Beat,list");
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "My Beat");
}

// A non-empty folder named "Blocked.vlp" stands in the target's place. The save raises one
// presetSaveFailed popup whose text ends with a blank line and the name, and leaves the current
// preset, the list and the listeners untouched.
TEST_F (KXLibraryManagerTest, AFailedSaveShowsItsPopupAndChangesNothing)
{
    auto instance = instanceWithUserPresets ({"Kept"});
    auto& library = instance->library();
    library.loadPresetWithName ("Kept");
    ASSERT_TRUE (storage.presetsFolder.getChildFile ("Blocked.vlp").getChildFile ("inside").createDirectory().wasOk());
    // Reads the popups once before the save, so the later comparison sees only the popup the save
    // raised.
    KXTest::popupTypes (instance->manager);
    EventLog log (instance->manager);

    library.savePreset ("Blocked");

    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::presetSaveFailed});
    EXPECT_TRUE (KXTest::newestPopupText (instance->manager).endsWith ("\r\n\r\nBlocked"));
    EXPECT_EQ (library.getCurrentPresetName(), "Kept");
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Kept");
    EXPECT_TRUE (log.take().isEmpty());
}

// Each call flips the favorite attribute in the preset's own file, factory files included, and
// keeps the attribute in third place. Every call announces "favorite", even for a file with
// another root tag or a missing file, both of which are left alone: four calls give four events.
TEST_F (KXLibraryManagerTest, FavouriteTogglesTheFileAndAlwaysAnnounces)
{
    KXTest::Instance instance;
    auto& library = instance.library();
    EventLog log (instance.manager);
    const auto factoryFile = storage.factoryFolder.getChildFile ("Slow Wire.vlp");
    const auto original = bytesOf (factoryFile);

    EXPECT_FALSE (library.isPresetFavorite ("Slow Wire"));
    library.setPresetFavorite ("Slow Wire");
    EXPECT_TRUE (library.isPresetFavorite ("Slow Wire"));
    EXPECT_EQ (juce::XmlDocument::parse (factoryFile)->getStringAttribute ("favorite"), "1");

    library.setPresetFavorite ("Slow Wire");
    EXPECT_FALSE (library.isPresetFavorite ("Slow Wire"));
    EXPECT_EQ (juce::XmlDocument::parse (factoryFile)->getStringAttribute ("favorite"), "0");
    EXPECT_EQ (juce::XmlDocument::parse (factoryFile)->getAttributeName (2), "favorite") << "keeps its place";

    // A foreign document and a missing file are left alone, and still announced.
    const auto foreign = storage.presetsFolder.getChildFile ("Foreign.vlp");
    writeFile (foreign, presetText ("Foreign", "SomethingElse"));
    const auto foreignBefore = bytesOf (foreign);
    library.setPresetFavorite ("Foreign");
    library.setPresetFavorite ("Missing");
    EXPECT_EQ (bytesOf (foreign), foreignBefore);
    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Missing.vlp").exists());

    EXPECT_EQ (log.take().joinIntoString (","), "favorite,favorite,favorite,favorite");
    EXPECT_TRUE (KXTest::popupTypes (instance.manager).empty());
    // The toggle back to "0" does not restore the installed bytes, because the file is written out
    // again by the library's own writer.
    EXPECT_NE (bytesOf (factoryFile), original) << "rewritten in the library's own text form";
}

// Only the favorite attribute of the start tag is read. " yes", "True", "1" and "y" count as set;
// "0", "no", "" and "false" do not. The last case shows that an unknown root tag and an unclosed
// document do not stop the read.
TEST_F (KXLibraryManagerTest, FavouriteValuesAreReadLeniently)
{
    auto instance = instanceWithUserPresets ({});
    const auto file = storage.presetsFolder.getChildFile ("Fav.vlp");

    for (auto* value : {" yes", "True", "1", "y"})
    {
        writeFile (file, "<KXVellipTag favorite=\"" + juce::String (value) + "\"/>");
        EXPECT_TRUE (instance->library().isPresetFavorite ("Fav")) << value;
    }

    for (auto* value : {"0", "no", "", "false"})
    {
        writeFile (file, "<KXVellipTag favorite=\"" + juce::String (value) + "\"/>");
        EXPECT_FALSE (instance->library().isPresetFavorite ("Fav")) << value;
    }

    writeFile (file, "<Other favorite=\"1\"><unclosed>");
    EXPECT_TRUE (instance->library().isPresetFavorite ("Fav")) << "only the start tag is read, whatever its name";
}

// The root tag is matched ignoring case, so a file whose tag differs only in case still loads. The
// log then shows the quick-preset and old-name announcements from reading the state, the library
// closing, and the new name. The watched callback lock shows that no listener is called while it
// is held.
TEST_F (KXLibraryManagerTest, LoadingRestoresThePresetAndAnnouncesTwice)
{
    auto instance = instanceWithUserPresets ({"First"});
    auto& library = instance->library();
    writeFile (storage.presetsFolder.getChildFile ("Odd Case.vlp"), presetText ("Odd Case", "kxVELLIPtag"));
    // The file was written after the instance scanned its folder, so the list is refreshed before
    // the load looks the name up.
    library.updatePresetList();
    library.loadPresetWithName ("First");
    instance->manager.setShowLibrary (true, false);
    EventLog log (instance->manager);
    log.lockToWatch = &instance->processor.getCallbackLock();

    library.loadPresetWithName ("Odd Case");

    EXPECT_EQ (library.getCurrentPresetName(), "Odd Case");
    EXPECT_FALSE (instance->manager.showLibrary);
    EXPECT_EQ (log.take().joinIntoString (","), "quick,loaded:First,library:0,loaded:Odd Case")
        << "the state reader announces while the old name is current, then the load with the new one";
    EXPECT_EQ (log.eventsUnderLock.joinIntoString (","), "") << "the listeners read preset files";
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

// setStateInformation restores the host state and announces "quick" and "loaded:First". Both
// arrive only after the callback lock is released, as the empty eventsUnderLock shows.
TEST_F (KXLibraryManagerTest, AHostRestoreAnnouncesTheLibraryOnceTheCallbackLockIsLetGo)
{
    auto instance = instanceWithUserPresets ({"First"});
    instance->library().loadPresetWithName ("First");
    juce::MemoryBlock state;
    instance->processor.getStateInformation (state);
    EventLog log (instance->manager);
    log.lockToWatch = &instance->processor.getCallbackLock();

    instance->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    EXPECT_EQ (log.take().joinIntoString (","), "quick,loaded:First");
    EXPECT_EQ (log.eventsUnderLock.joinIntoString (","), "") << "the listeners read preset files";
}

// A file with another root tag, a file that is not XML and a missing file each raise a
// presetLoadFailed popup ending with the name. They keep "First" current and send no event.
TEST_F (KXLibraryManagerTest, LoadingAMissingOrForeignFileFails)
{
    auto instance = instanceWithUserPresets ({"First"});
    auto& library = instance->library();
    library.loadPresetWithName ("First");
    writeFile (storage.presetsFolder.getChildFile ("Foreign.vlp"), presetText ("Foreign", "NotAPreset"));
    writeFile (storage.presetsFolder.getChildFile ("Broken.vlp"), "not XML at all");
    KXTest::popupTypes (instance->manager);
    EventLog log (instance->manager);

    for (auto* name : {"Foreign", "Broken", "Missing"})
    {
        library.loadPresetWithName (name);
        EXPECT_TRUE (KXTest::newestPopupText (instance->manager).endsWith (juce::String ("\r\n\r\n") + name));
    }

    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType> (3, KXPopupType::presetLoadFailed));
    EXPECT_EQ (library.getCurrentPresetName(), "First");
    EXPECT_TRUE (log.take().isEmpty());
}

// The list "a|B|c" is sorted ignoring case. Tracing the calls: next with nothing loaded gives "a";
// next from "c" wraps to "a"; previous from "c" gives "B"; previous twice more goes "a", then
// wraps to "c".
TEST_F (KXLibraryManagerTest, NextAndPreviousWrapAroundTheList)
{
    auto instance = instanceWithUserPresets ({"a", "B", "c"});
    auto& library = instance->library();
    ASSERT_EQ (library.presetNames.joinIntoString ("|"), "a|B|c");

    library.loadNextPreset();
    EXPECT_EQ (library.getCurrentPresetName(), "a") << "with nothing loaded, next loads the first";
    library.loadPresetWithName ("c");
    library.loadNextPreset();
    EXPECT_EQ (library.getCurrentPresetName(), "a");
    library.loadPresetWithName ("c");
    library.loadPreviousPreset();
    EXPECT_EQ (library.getCurrentPresetName(), "B");
    library.loadPreviousPreset();
    library.loadPreviousPreset();
    EXPECT_EQ (library.getCurrentPresetName(), "c");

    // A second instance scans the same folder; with nothing loaded, previous picks the last entry,
    // "c".
    auto fresh = std::make_unique<KXTest::Instance>();
    fresh->library().loadPreviousPreset();
    EXPECT_EQ (fresh->library().getCurrentPresetName(), "c") << "with nothing loaded, previous loads the last";
}

// With one preset, next and previous both reload it. Each load logs
// "quick,loaded:Only,loaded:Only": the old name read from state, which is the same name, then the
// new one. With an empty list both calls do nothing at all.
TEST_F (KXLibraryManagerTest, NextAndPreviousWithOneOrNoPreset)
{
    auto instance = instanceWithUserPresets ({"Only"});
    auto& library = instance->library();
    library.loadPresetWithName ("Only");
    EventLog log (instance->manager);

    library.loadNextPreset();
    library.loadPreviousPreset();
    EXPECT_EQ (library.getCurrentPresetName(), "Only");
    EXPECT_EQ (log.take().joinIntoString (","), "quick,loaded:Only,loaded:Only,quick,loaded:Only,loaded:Only");

    library.removePreset ("Only");
    // Drops the removal's own events, so the next check sees only what next and previous send.
    log.take();
    library.loadNextPreset();
    library.loadPreviousPreset();
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

// Removing the loaded preset deletes its file, clears the current name, announced as "loaded:"
// with an empty name, and then announces the shorter list.
TEST_F (KXLibraryManagerTest, RemovingTheLoadedPresetClearsItsName)
{
    auto instance = instanceWithUserPresets ({"Gone", "Stays"});
    auto& library = instance->library();
    library.loadPresetWithName ("Gone");
    EventLog log (instance->manager);

    library.removePreset ("Gone");

    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Gone.vlp").exists());
    EXPECT_EQ (library.getCurrentPresetName(), "");
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Stays");
    EXPECT_EQ (log.take().joinIntoString (","), "loaded:,list");

    // No file exists under this name, yet the removal still counts as done and announces the list.
    library.removePreset ("Never There");
    EXPECT_EQ (log.take().joinIntoString (","), "list") << "a missing file counts as deleted";
}

// "Stuck.vlp" is a folder with content, so the delete cannot succeed. The folder stays, and
// neither an event nor a popup follows.
TEST_F (KXLibraryManagerTest, ARemovalThatFailsChangesNothing)
{
    auto instance = instanceWithUserPresets ({"Other"});
    auto& library = instance->library();
    ASSERT_TRUE (storage.presetsFolder.getChildFile ("Stuck.vlp").getChildFile ("content").createDirectory().wasOk());
    EventLog log (instance->manager);

    library.removePreset ("Stuck");

    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Stuck.vlp").isDirectory());
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

// renamePreset takes a row of presetNames. It moves the file, writes the new name into it,
// re-sorts the list, and moves the current name along when the renamed preset was loaded.
TEST_F (KXLibraryManagerTest, RenamingMovesTheFileAndFollowsTheLoadedPreset)
{
    auto instance = instanceWithUserPresets ({"Alpha", "Zulu"});
    auto& library = instance->library();
    library.loadPresetWithName ("Zulu");
    EventLog log (instance->manager);

    library.renamePreset (library.presetNames.indexOf ("Zulu"), "Beta");

    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Zulu.vlp").exists());
    const auto moved = juce::XmlDocument::parse (storage.presetsFolder.getChildFile ("Beta.vlp"));
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getStringAttribute ("name"), "Beta");
    EXPECT_EQ (library.getCurrentPresetName(), "Beta");
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Alpha|Beta");
    EXPECT_EQ (log.take().joinIntoString (","), "loaded:Beta,list");

    // Row 0 is "Alpha", which is not loaded, so only the list is announced.
    library.renamePreset (0, "Aardvark");
    EXPECT_EQ (library.getCurrentPresetName(), "Beta");
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Aardvark|Beta");
    EXPECT_EQ (log.take().joinIntoString (","), "list");

    // A row past the end and an empty name are both ignored without events or popups.
    library.renamePreset (7, "Nothing");
    library.renamePreset (0, "");
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

// A target name that is listed, that exists only on disk, or that is a factory name raises a
// confirmOverwrite popup naming it. Each attempt announces the list so the row shows "Mine" again.
// No file is touched, and the unlisted file stays out of the list.
TEST_F (KXLibraryManagerTest, RenamingOntoAnExistingPresetIsAClash)
{
    auto instance = instanceWithUserPresets ({"Mine", "Taken"});
    auto& library = instance->library();
    const auto unlisted = storage.presetsFolder.getChildFile ("Unlisted.vlp");
    writeFile (unlisted, presetText ("Unlisted")); // on disk, not yet in the list
    const auto mineBefore = bytesOf (storage.presetsFolder.getChildFile ("Mine.vlp"));
    const auto unlistedBefore = bytesOf (unlisted);
    EventLog log (instance->manager);

    for (auto* clash : {"Taken", "Unlisted", "Dizer Oridar"})
    {
        // The list never changes here, so the row of "Mine" is looked up again for each attempt.
        library.renamePreset (library.presetNames.indexOf ("Mine"), clash);
        EXPECT_TRUE (KXTest::newestPopupText (instance->manager).contains (juce::String ("\r\n\r\n") + clash + "\r\n"));
    }

    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType> (3, KXPopupType::confirmOverwrite));
    EXPECT_EQ (log.take().joinIntoString (","), "list,list,list") << "the list shows the old name again";
    EXPECT_EQ (bytesOf (storage.presetsFolder.getChildFile ("Mine.vlp")), mineBefore);
    EXPECT_EQ (bytesOf (unlisted), unlistedBefore);
    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Mine|Taken");
}

namespace
{
/** Every file and folder under a folder, with the content of each file. */
std::map<juce::String, std::string> snapshotOf (const juce::File& folder)
{
    // Keyed by full path, with folders marked "folder", so comparing two snapshots shows any entry
    // that was created, deleted, moved or rewritten.
    std::map<juce::String, std::string> result;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        result[entry.getFile().getFullPathName()] = entry.isDirectory() ? "folder" : bytesOf (entry.getFile());

    return result;
}

// Built once, these names cover both kinds of path separator, "." and "..", a leading "~", a long
// climb out of the folder, control characters, a newline and a tab. They also include a
// 10000-character name and the empty name.
const juce::StringArray& hostileNames()
{
    static const juce::StringArray names{"../x",
                                         "/abs",
                                         "a/b",
                                         "..",
                                         ".",
                                         "~x",
                                         "~",
                                         "..\\x",
                                         "a\\b",
                                         "../../../../../../../../../../tmp/vellip-escape",
                                         juce::String ("ctl") + juce::String::charToString (1),
                                         "line\nbreak",
                                         "tab\tname",
                                         juce::String ("del") + juce::String::charToString (0x7f),
                                         juce::String::repeatedString ("x", 10000),
                                         ""};
    return names;
}
} // namespace

// No hostile name may map to a file or pass the name check, and no library call made with one may
// change anything under the home folder. A host state naming one as the loaded preset must also be
// ignored. Decoy files sit where such names would land if they were turned into paths.
TEST_F (KXLibraryManagerTest, HostileNamesNeverReachTheFileSystem)
{
    auto instance = instanceWithUserPresets ({"Good"});
    auto& library = instance->library();
    const auto home = KXTest::home();

    // Files that the hostile names would address if they became paths (juce::File takes a
    // leading "~" as a home folder, hence the full paths).
    writeFile (storage.presetsFolder.getSiblingFile ("x.vlp"), presetText ("x"));
    writeFile (storage.presetsFolder.getChildFile ("a/b.vlp"), presetText ("b"));
    writeFile (juce::File (storage.presetsFolder.getFullPathName() + "/~x.vlp"), presetText ("~x"));
    writeFile (storage.presetsFolder.getChildFile ("...vlp"), presetText (".."));
    // Two absolute targets outside the home folder must be absent both before and after the calls.
    const juce::File outside[] = {juce::File ("/abs.vlp"), juce::File ("/tmp/vellip-escape.vlp")};

    for (const auto& file : outside)
        ASSERT_FALSE (file.exists()) << file.getFullPathName();

    library.loadPresetWithName ("Good");
    // The snapshot is taken after "Good" is loaded, so that load's own effects are not counted
    // against the hostile calls.
    const auto before = snapshotOf (home);
    // The row stays valid only while the list stays "Good", which the last check confirms.
    const int goodRow = library.presetNames.indexOf ("Good");

    for (const auto& name : hostileNames())
    {
        // The trace is cut to 60 characters and quoted, so the 10000-character name and the
        // control characters stay readable.
        SCOPED_TRACE (name.substring (0, 60).quoted());
        EXPECT_EQ (library.getPresetFile (name), juce::File());
        EXPECT_FALSE (KXLibraryManager::isValidPresetName (name));

        library.savePreset (name);
        library.setPresetFavorite (name);
        EXPECT_FALSE (library.isPresetFavorite (name));
        library.loadPresetWithName (name);
        library.removePreset (name);
        library.renamePreset (goodRow, name);

        juce::XmlElement state (KXGlobal::stateXmlTag);
        state.setAttribute ("loadedPreset", name);
        // False selects a host-state load, which is the kind that reads the loadedPreset
        // attribute.
        instance->manager.loadStateFromXml (&state, false);
        EXPECT_EQ (library.getCurrentPresetName(), "Good") << "a loaded-preset name that fails the check is ignored";
    }

    library.loadNextPreset();
    library.loadPreviousPreset();
    // Pumps the message loop so any work posted by the calls above runs before the snapshot is
    // compared.
    KXTest::pumpMessages();

    EXPECT_EQ (snapshotOf (home), before) << "nothing was written, moved or deleted anywhere";

    for (const auto& file : outside)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();

    EXPECT_EQ (library.presetNames.joinIntoString ("|"), "Good");
}

// Files whose names would fail the check are skipped by the scan: a control character, a newline,
// a leading tilde and an empty name before the extension. Only "Fine" is listed.
TEST_F (KXLibraryManagerTest, NamesOnDiskThatFailTheCheckAreNotListed)
{
    writeFile (storage.presetsFolder.getChildFile (juce::String ("ctl") + juce::String::charToString (1) + ".vlp"),
               presetText ("ctl"));
    writeFile (storage.presetsFolder.getChildFile ("line\nbreak.vlp"), presetText ("line"));
    writeFile (juce::File (storage.presetsFolder.getFullPathName() + "/~tilde.vlp"), presetText ("~tilde"));
    writeFile (storage.presetsFolder.getChildFile (".vlp"), presetText ("none"));
    auto instance = instanceWithUserPresets ({"Fine"});

    EXPECT_EQ (instance->library().presetNames.joinIntoString ("|"), "Fine");
}

// Spaces, factory names, a leading dot, inner dots, a trailing tilde, punctuation and non-ASCII
// letters all pass. The length limit accepts 200 characters and rejects 201.
TEST_F (KXLibraryManagerTest, PresetNameCheck)
{
    // The literals are UTF-8 bytes, so they are read as UTF-8 to keep the non-ASCII name intact.
    for (auto* name : {"Fine", "with space", "Dizer Oridar", ".Hidden", "a.b", "x~", "(1)-_", "Ünïcødé"})
        EXPECT_TRUE (KXLibraryManager::isValidPresetName (juce::CharPointer_UTF8 (name))) << name;

    EXPECT_TRUE (KXLibraryManager::isValidPresetName (juce::String::repeatedString ("x", 200)));
    EXPECT_FALSE (KXLibraryManager::isValidPresetName (juce::String::repeatedString ("x", 201)));

    const juce::File folder ("/some/folder");
    // presetFileIn appends ".vlp" to the name inside the given folder; a folder with no path gives
    // a File with no path.
    EXPECT_EQ (KXLibraryManager::presetFileIn (folder, "Name"), juce::File ("/some/folder/Name.vlp"));
    EXPECT_EQ (KXLibraryManager::presetFileIn (juce::File(), "Name"), juce::File());
}

// Every factory preset is checked for its stored layout, empty MIDI mappings, and quick-preset
// children, of which only "Four Stretch" has one. Loading it must reproduce its steps exactly and
// leave every quick slot clear. A saved copy, reloaded after another preset, must give an
// equivalent sequencer.
TEST_F (KXLibraryManagerTest, EveryFactoryPresetLoadsAndRoundTrips)
{
    KXTest::Instance instance;
    auto& library = instance.library();
    auto& sequencer = *instance.manager.sequencer;
    juce::StringArray sounds;

    for (const auto& entry : KXFactoryPresets::factoryPresets)
    {
        const auto name = KXFactoryPresets::displayName (entry.resourceName);
        SCOPED_TRACE (name);
        const auto file = juce::XmlDocument::parse (library.getPresetFile (name));
        ASSERT_NE (file, nullptr);

        EXPECT_EQ (file->getTagName(), "KXVellipTag");
        EXPECT_EQ (file->getStringAttribute ("plugin-version"), "0.7.2");
        EXPECT_EQ (file->getStringAttribute ("pv"), "0.7.2");
        EXPECT_EQ (file->getStringAttribute ("name"), name);
        EXPECT_EQ (file->getStringAttribute ("favorite"), "0");
        EXPECT_FALSE (file->hasAttribute ("noQuickPresetsLoaded"));
        ASSERT_NE (file->getChildByName ("midiMappings"), nullptr);
        EXPECT_EQ (file->getChildByName ("midiMappings")->getNumChildElements(), 0);
        ASSERT_NE (file->getChildByName ("sequencer"), nullptr);
        ASSERT_NE (file->getChildByName ("quickPresets"), nullptr);
        EXPECT_EQ (file->getChildByName ("quickPresets")->getNumChildElements(), name == "Four Stretch" ? 1 : 0);

        library.loadPresetWithName (name);
        EXPECT_EQ (library.getCurrentPresetName(), name);
        juce::XmlElement loaded ("sequencer");
        sequencer.saveStateToXml (&loaded);
        EXPECT_EQ (loaded.getStringAttribute ("allStepsData"),
                   file->getChildByName ("sequencer")->getStringAttribute ("allStepsData"))
            << "the steps are played exactly as stored";
        // addIfNotAlreadyThere keeps one entry per distinct sequencer state, so 30 entries means
        // no two presets sound alike.
        sounds.addIfNotAlreadyThere (loaded.toString());

        for (const auto& slot : library.getQuickPresetStates())
            EXPECT_FALSE (slot.occupied || slot.loaded) << "the slot flags of the earlier format are not read";

        library.savePreset ("Copy of " + name);
        // Loading a different preset between the save and the reload ensures the reload really
        // replaces the sequencer state.
        library.loadPresetWithName ("Dizer Oridar");
        library.loadPresetWithName ("Copy of " + name);
        juce::XmlElement reloaded ("sequencer");
        sequencer.saveStateToXml (&reloaded);
        EXPECT_TRUE (reloaded.isEquivalentTo (&loaded, false))
            << "saved and loaded again unchanged (settings as the host parameters hold them)";
    }

    EXPECT_EQ (sounds.size(), 30) << "thirty different sounds";
    EXPECT_TRUE (KXTest::popupTypes (instance.manager).empty());
}

// The default preset must stay mild: 16 steps, dry/wet at most 0.75, slicedDuration at least 0.75,
// infinity and bypass off, and at most 4 repeats on every step of row 0.
TEST_F (KXLibraryManagerTest, TheDefaultPresetIsModerate)
{
    KXTest::Instance instance;
    instance.library().loadPresetWithName (KXFactoryPresets::presetDefault);
    const auto& sequencer = *instance.manager.sequencer;

    EXPECT_EQ (sequencer.getNumOfSteps(), 16);
    EXPECT_LE (sequencer.dryWet, 0.75);
    EXPECT_GE (sequencer.slicedDuration, 0.75);
    EXPECT_FALSE (sequencer.infinityActive);
    EXPECT_FALSE (sequencer.bypassActive);

    for (int i = 0; i < 16; ++i)
        EXPECT_LE (sequencer.getStep (0, i).numOfRepeats, 4);
}
