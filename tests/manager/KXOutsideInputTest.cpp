/*
 * Checks that the XML the product writes reads back unchanged through KXSafeXml, and that damaged
 * or crafted preset files are refused everywhere they can enter. Preset listing, loading,
 * favourites, host state, quick presets, import and export are all covered. A refused file must
 * leave the sound, the file itself and every other file under the home folder unchanged, and must
 * never copy a secret file's text. The helpers feed this. writeBytes and hostilePresetFiles build
 * the hostile inputs, one row per case, with flags for whether a row is a pipe and whether it
 * should still be copied. filesUnder takes a size and time snapshot so any write outside the
 * allowed folders shows up.
 */
#include <map>

#include <BinaryData.h>
#include <gtest/gtest.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXSafeXml.h"
#include "support/KXHostileInput.h"
#include "support/KXPresetFiles.h"

namespace
{
// The shared storage singleton; its presetsFolder is where hostile files are planted and is left
// out of every change snapshot.
const auto& storage = KXStorage::getInstance();

using KXOutsideInputTest = KXTest::FreshPresetFolders;
using KXTest::bytesOf;
using KXTest::presetText;
using KXTest::writeFile;

// The ASSERT_ macros here return only from this helper on failure; the failure is recorded and the
// calling test carries on.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    // Creates the parent first, so writing into a folder that was just deleted, such as
    // "elsewhere", still works.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

/** The document reads through the safe reader exactly as the framework's parser reads it. */
void expectReadUnchanged (const std::string& bytes, const juce::String& what)
{
    SCOPED_TRACE (what);
    // Accepting the bytes alone is not enough: the parsed tree must also match what the
    // framework's own parser builds.
    EXPECT_EQ (KXSafeXml::check (bytes.data(), bytes.size()), KXSafeXml::Verdict::accepted);
    // Keeping every real document under one eighth of the limit leaves headroom, so normal growth
    // is never refused as oversized.
    EXPECT_LT (bytes.size(), KXSafeXml::maxDocumentBytes / 8) << "far below the reader's size limit";

    // The reference tree decodes the bytes as UTF-8 first. isEquivalentTo with false below also
    // requires the attribute order to match.
    const auto expected = juce::parseXML (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())));
    const auto read = KXSafeXml::parse (bytes.data(), bytes.size());
    ASSERT_NE (expected, nullptr);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (expected.get(), false));
}

// An overload beside the imported KXTest::bytesOf, so host-state blocks compare as std::string,
// embedded zero bytes included.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** Every file under the folder, with what would show a change: size and modification time.
    The desktop's own cache, which the framework's libraries may write at any time, is left out. */
std::map<juce::String, juce::String> filesUnder (const juce::File& folder, const juce::Array<juce::File>& leftOut)
{
    std::map<juce::String, juce::String> files;

    // Recursive and not following symlinks, so a link pointing outside the home folder is never
    // walked.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        // A leftOut entry matches both as the exact file and as an ancestor folder, so whole
        // folders can be excluded.
        if (file.isAChildOf (KXTest::home().getChildFile (".cache")) ||
            std::any_of (leftOut.begin(), leftOut.end(),
                         [&file] (const juce::File& f) { return file == f || file.isAChildOf (f); }))
            continue;

        // The key is the full path and the value is "size@millis". A 120-byte file last modified
        // at 1000 ms maps to "120@1000". Any rewrite that changes either number changes the value,
        // and a new file adds a key.
        files[file.getFullPathName()] =
            juce::String (file.getSize()) + "@" + juce::String (file.getLastModificationTime().toMilliseconds());
    }

    return files;
}

// One hostile input: name labels the trace, and make writes it at the given path.
struct HostileFile
{
    const char* name;
    std::function<void (const juce::File&)> make;
    // A named pipe is not a regular file: it is expected to be left out of the list, and its bytes
    // are never read by the test.
    bool isPipe = false;
    // Whether import and export are still expected to produce a copy. Only the oversized file and
    // the pipe are not copied.
    bool copied = true;
};

std::vector<HostileFile> hostilePresetFiles (const juce::File& secret)
{
    // Captures the bytes by value, so each maker owns its content after this function returns.
    const auto raw = [] (std::string bytes) { return [bytes] (const juce::File& file) { writeBytes (file, bytes); }; };
    // head and tail wrap a name attribute, so the encoding rows differ from a well-formed preset
    // only inside the name.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KXVellipTag plugin-version=\"1.0.6\" name=\"";
    const std::string tail = "\" favorite=\"1\"><quickPresets/></KXVellipTag>\n";

    // The oversized row's padding alone is maxDocumentBytes long, so the whole file exceeds the
    // reader's limit.
    return {
        {"truncated multi-byte sequence", raw (head + "Hostile\xe2\x82" + tail)},
        {"lone continuation byte", raw (head + "Hos\x80tile" + tail)},
        {"byte 0xFF", raw (head + "Hostile\xff" + tail)},
        {"30,000 nested elements",
         raw ("<KXVellipTag name=\"Hostile\" favorite=\"1\">" + KXHostileInput::nested (30000) + "</KXVellipTag>")},
        {"internal entities", raw (KXHostileInput::expandingEntities ("KXVellipTag"))},
        {"external entity in a quick preset",
         raw ("<?xml version=\"1.0\"?><!DOCTYPE KXVellipTag [<!ENTITY secret SYSTEM \"" +
              secret.getFullPathName().toStdString() +
              "\">]><KXVellipTag name=\"Hostile\" favorite=\"1\" noQuickPresetsLoaded=\"0\">"
              "<quickPresetsStatus quickPreset_occupied0=\"1\" quickPreset_loaded0=\"1\"/>"
              "<quickPresets><quickPreset0 pv=\"&secret;\" index=\"0\"/></quickPresets></KXVellipTag>")},
        {"DOCTYPE", raw ("<!DOCTYPE KXVellipTag><KXVellipTag name=\"Hostile\" favorite=\"1\"/>")},
        {"oversized file", raw (head + "Hostile\" padding=\"" + std::string (KXSafeXml::maxDocumentBytes, 'x') + tail),
         false, false},
        {"named pipe",
         [] (const juce::File& file)
         {
             ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
             // A read on this pipe can block waiting for a writer; the test's HangGuard releases
             // both pipes for that reason.
             ASSERT_TRUE (KXHostileInput::makePipe (file));
         },
         true, false},
    };
}
} // namespace

TEST_F (KXOutsideInputTest, EveryDocumentTheProductWritesReadsBackUnchanged)
{
    // Every factory preset built into the binary must pass the same round trip.
    for (const auto& entry : KXFactoryPresets::factoryPresets)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (entry.resourceName, size);
        ASSERT_NE (data, nullptr);
        expectReadUnchanged (std::string (data, static_cast<size_t> (size)), entry.resourceName);
    }

    KXTest::Instance instance;
    auto& manager = instance.manager;
    auto& library = instance.library();

    // Five controllers, 10 to 14, are learned for five ids, which gives the five Map children
    // checked in the host state below.
    int controller = 10;

    for (const auto* id : {"WET", "GATE", "Random", "Preset_Next", "quickPreset_3"})
    {
        manager.midiMappingsManager->armLearn (id);
        manager.midiMappingsManager->completeLearn (controller++);
    }

    // A name outside ASCII travels in the host state and the file's name attribute.
    const auto name = juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb9 <&\">");
    library.savePreset (name);
    ASSERT_EQ (library.getCurrentPresetName(), name);
    library.generateRemixes();

    const auto presetFile = library.getPresetFile (name);
    const auto presetBytes = bytesOf (presetFile);
    expectReadUnchanged (presetBytes, "a preset with every slot filled");
    const auto preset = KXSafeXml::parseFile (presetFile);
    ASSERT_NE (preset, nullptr);
    // The saved file is expected to hold exactly numQuickPresets quick-preset elements.
    EXPECT_EQ (preset->getChildByName ("quickPresets")->getNumChildElements(), KXLibraryManager::numQuickPresets);

    juce::MemoryBlock hostState;
    instance.processor.getStateInformation (hostState);
    // The safe host-state reader must match the framework's getXmlFromBinary on the same block.
    const auto state = KXSafeXml::parseHostState (hostState.getData(), static_cast<int> (hostState.getSize()));
    const auto expected =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (state, nullptr);
    ASSERT_NE (expected, nullptr);
    EXPECT_TRUE (state->isEquivalentTo (expected.get(), false));
    EXPECT_EQ (state->getStringAttribute ("loadedPreset"), name);
    EXPECT_EQ (state->getChildByName ("midiMappings")->getChildByName ("Map")->getNumChildElements(), 5);
    EXPECT_LT (hostState.getSize(), KXSafeXml::maxDocumentBytes / 8);

    // Restored into another instance, the state saves back byte for byte.
    KXTest::Instance other;
    // The state is restored into a fresh instance and saved again; the second save must equal the
    // first byte for byte.
    other.processor.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock again;
    other.processor.getStateInformation (again);
    EXPECT_EQ (bytesOf (again), bytesOf (hostState));
    // Runs the messages the two instances posted while both still exist.
    KXTest::pumpMessages();
}

TEST_F (KXOutsideInputTest, DamagedAndCraftedPresetFilesAreReadAsUnreadableThroughEveryEntryPoint)
{
    // Every regular file under home is later searched for this text. The external-entity row
    // points its quick preset at this file.
    const auto secret = KXTest::home().getChildFile ("secret.txt");
    const juce::String secretText = "the user's private text 7f3a91";
    ASSERT_TRUE (secret.replaceWithText (secretText));

    const auto elsewhere = KXTest::home().getChildFile ("elsewhere");
    const auto workingFolder = KXTest::home().getChildFile ("working");
    ASSERT_TRUE (workingFolder.createDirectory().wasOk());
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder is made an empty folder, so any file written by a relative path is caught
    // by the count at the end of the loop.
    workingFolder.setAsCurrentWorkingDirectory();

    for (const auto& row : hostilePresetFiles (secret))
    {
        SCOPED_TRACE (row.name);
        // Each row starts from fresh preset folders and no "elsewhere" folder, so rows cannot
        // affect one another.
        KXTest::removePresetFolders();
        elsewhere.deleteRecursively();

        auto instance = instanceWithUserPresets ({"Good", "Zulu"});
        auto& manager = instance->manager;
        auto& library = instance->library();
        const auto hostile = storage.presetsFolder.getChildFile ("Hostile.vlp");
        const auto toImport = elsewhere.getChildFile ("Imported.vlp");
        // The same content is planted in the presets folder and offered for import from outside
        // it.
        row.make (hostile);
        row.make (toImport);

        // The pipe is not read, because reading it could block.
        const auto hostileBefore = row.isPipe ? std::string() : bytesOf (hostile);
        // The snapshot leaves out the two folders the test itself writes into.
        const auto untouched = filesUnder (KXTest::home(), {storage.presetsFolder, elsewhere});
        // The callback releases both pipes; guard.hung() is checked after import and export have
        // finished.
        const KXHostileInput::HangGuard guard (
            [&]
            {
                KXHostileInput::releasePipe (hostile);
                KXHostileInput::releasePipe (toImport);
            });

        library.updatePresetList();
        // Pipes are left out of the list; every other row, however damaged, is listed under its
        // file name.
        EXPECT_EQ (library.presetNames.contains ("Hostile"), !row.isPipe) << "only regular files are listed";

        library.loadPresetWithName ("Good");
        juce::XmlElement soundBefore ("sequencer");
        // Captures the sequencer state of Good, to compare after every attempt to load Hostile.
        manager.sequencer->saveStateToXml (&soundBefore);

        EXPECT_FALSE (library.isPresetFavorite ("Hostile"));
        library.setPresetFavorite ("Hostile");

        // Loading the refused file must keep Good as the current preset.
        library.loadPresetWithName ("Hostile");
        EXPECT_EQ (library.getCurrentPresetName(), "Good");
        // Next and previous walk the list that contains Hostile, so stepping past it is exercised
        // too.
        library.loadNextPreset();
        library.loadPreviousPreset();
        library.loadPresetWithName ("Good");

        juce::XmlElement soundAfter ("sequencer");
        manager.sequencer->saveStateToXml (&soundAfter);
        EXPECT_TRUE (soundAfter.isEquivalentTo (&soundBefore, false)) << "a refused preset changes nothing";

        // A host state that names the preset, then a quick-preset slot click that rewrites it.
        auto named = juce::parseXML ("<korlendaxis.vellip_State loadedPreset=\"Hostile\"/>");
        // Host state that names Hostile as the loaded preset, followed by a click on quick-preset
        // slot 0, which rewrites that preset.
        manager.loadStateFromXml (named.get(), false);
        library.quickPresetClicked (0);

        juce::MemoryBlock hostState;
        instance->processor.getStateInformation (hostState);
        // The saved host state must not carry the secret. The 64 KiB cap means an oversized file
        // is not echoed into it either.
        EXPECT_FALSE (bytesOf (hostState).find (secretText.toStdString()) != std::string::npos);
        EXPECT_LT (hostState.getSize(), 64u * 1024u);

        // Import and export run as pool jobs, so each one is waited for before its effect is
        // checked.
        library.importPresetFiles ({toImport});
        KXTest::waitForPoolJobs (manager);
        ASSERT_TRUE (elsewhere.getChildFile ("exported").createDirectory().wasOk());
        library.exportPresetsTo (elsewhere.getChildFile ("exported"));
        KXTest::waitForPoolJobs (manager);

        EXPECT_FALSE (guard.hung());
        EXPECT_EQ (storage.presetsFolder.getChildFile ("Imported.vlp").existsAsFile(), row.copied);
        EXPECT_EQ (elsewhere.getChildFile ("exported").getChildFile ("Hostile.vlp").exists(), row.copied);
        EXPECT_TRUE (elsewhere.getChildFile ("exported").getChildFile ("Good.vlp").existsAsFile());

        // A refused file stays as it was: the pipe stays a pipe, and any other file keeps its
        // exact bytes.
        if (row.isPipe)
            EXPECT_FALSE (KXSafeXml::isRegularFile (hostile)) << "still the pipe it was";
        else
            EXPECT_EQ (bytesOf (hostile), hostileBefore) << "the refused file is never rewritten";

        // Nothing outside the presets folder and the chosen folders changed, and the secret was
        // copied nowhere.
        EXPECT_EQ (filesUnder (KXTest::home(), {storage.presetsFolder, elsewhere}), untouched);
        EXPECT_EQ (workingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

        for (const auto& file : KXTest::home().findChildFiles (juce::File::findFiles, true))
        {
            // Pipes are skipped, so this scan never blocks on one.
            if (file != secret && KXSafeXml::isRegularFile (file))
            {
                EXPECT_EQ (bytesOf (file).find (secretText.toStdString()), std::string::npos) << file.getFullPathName();
            }
        }

        // The instance still saves and loads a good preset.
        const auto popupsBefore = KXTest::popupTypes (manager).size();
        library.savePreset ("Saved After");
        library.loadPresetWithName ("Zulu");
        library.loadPresetWithName ("Saved After");
        EXPECT_EQ (library.getCurrentPresetName(), "Saved After");
        EXPECT_EQ (KXTest::popupTypes (manager).size(), popupsBefore);
    }

    previousWorkingFolder.setAsCurrentWorkingDirectory();
}

TEST_F (KXOutsideInputTest, AnExportedNameStaysInTheChosenFolder)
{
    auto instance = instanceWithUserPresets ({"Good"});
    // Two files whose names start with a tilde; export must write them into the destination under
    // the same names.
    writeFile (juce::File (storage.presetsFolder.getFullPathName() + "/~someone.vlp"), presetText ("~someone"));
    writeFile (juce::File (storage.presetsFolder.getFullPathName() + "/~"), "just a tilde");

    const auto workingFolder = KXTest::home().getChildFile ("working");
    ASSERT_TRUE (workingFolder.createDirectory().wasOk());
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();

    const auto destination = KXTest::home().getChildFile ("elsewhere").getChildFile ("exported");
    ASSERT_TRUE (destination.createDirectory().wasOk());
    const auto untouched = filesUnder (KXTest::home(), {storage.presetsFolder, destination});

    instance->library().exportPresetsTo (destination);
    // Export runs as a pool job, so it is waited for before the working folder is restored.
    KXTest::waitForPoolJobs (instance->manager);
    previousWorkingFolder.setAsCurrentWorkingDirectory();

    // The exported copies must be byte-equal to the sources and must sit directly in the
    // destination.
    EXPECT_EQ (bytesOf (juce::File (destination.getFullPathName() + "/~someone.vlp")),
               presetText ("~someone").toStdString());
    EXPECT_EQ (bytesOf (juce::File (destination.getFullPathName() + "/~")), "just a tilde");
    EXPECT_TRUE (destination.getChildFile ("Good.vlp").existsAsFile());
    EXPECT_EQ (filesUnder (KXTest::home(), {storage.presetsFolder, destination}), untouched);
    EXPECT_EQ (workingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // No popup at all means export reported no failure.
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}
