/*
 * Tests KXStandaloneHolder, which brings together the standalone program's processor, player,
 * device manager, editor and manager and reads and writes its settings file. Each test starts with
 * the settings removed and ends by handling pending messages. Settings documents are built as
 * text: a root tag holding a Settings element with an audio-device attribute, MIDI-Inputs and
 * midiMappings. They are written before a holder is made, since the holder reads them as it is
 * constructed, and saveSettings writes them back. The cases cover a first run, which parts of the
 * file are read, unreadable or special files, a failed write, and how a stored audio device and
 * MIDI input are found again.
 */
#include <cstring>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "standalone/KXFakeAudioDevices.h"
#include "standalone/KXStandaloneHolder.h"
#include "standalone/KXStandaloneTestSupport.h"

namespace
{
class KXStandaloneHolderTest : public ::testing::Test
{
protected:
    // Removing the settings first makes every test begin as a first run.
    void SetUp() override { KXTest::removeSettings(); }
    // Pending messages are handled here so that none from this holder reach the next test.
    void TearDown() override { KXTest::pumpMessages(); }
};

/** Files larger than the limit cannot be written while it exists, as on a full disk. */
class ScopedFileSizeLimit
{
public:
    // A lower soft RLIMIT_FSIZE makes writes past the limit fail. Exceeding it also sends SIGXFSZ,
    // whose default action ends the process, so the signal is ignored while the limit is in place
    // and the write fails with an error instead.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        // Only the soft limit changes, and the hard limit stays, so the destructor can raise the
        // soft limit back.
        auto limited = previous;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    // The limit is restored before the handler, so no write can raise SIGXFSZ after it stops being
    // ignored.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    struct rlimit previous
    {
    };
    void (*previousHandler) (int) = nullptr;
};

// Builds the text of a settings file: an XML declaration, then the given root tag with a pv
// attribute wrapped around rootContent.
juce::String settingsDocument (const juce::String& rootTag, const juce::String& rootContent)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + " pv=\"1.0.6\">" + rootContent + "</" + rootTag +
           ">";
}

// Wraps content in a Settings element under the state root tag. DeviceDefault is the name the
// holder saves when no device is open, as ADeviceThatDoesNotOpenIsSavedAsTheDefault shows.
juce::String settingsWith (const juce::String& settingsContent, const juce::String& audioDevice = "DeviceDefault")
{
    return settingsDocument (KXGlobal::stateXmlTag,
                             "<Settings audio-device=\"" + audioDevice + "\">" + settingsContent + "</Settings>");
}

// Maps WET to controller 20 and sets the ignore flag; a restored WET of 20 is how the tests tell
// that these mappings were read.
const juce::String mappingOfWetTo20 =
    "<midiMappings ignoreMidiInput=\"1\"><Map><M name=\"WET\" cc=\"20\"/></Map></midiMappings>";
} // namespace

TEST_F (KXStandaloneHolderTest, AFirstRunPlaysTheDefaultPresetAndWritesTheSettingsFileWithItsFolders)
{
    // The data folder must not exist yet, so the test also shows that saving creates the folders.
    ASSERT_FALSE (KXStorage::getInstance().dataFolder.exists());

    {
        KXStandaloneHolder holder;
        EXPECT_EQ (holder.manager->libraryManager->getCurrentPresetName(), KXFactoryPresets::presetDefault);
        // The player plays the holder's own processor.
        EXPECT_EQ (holder.player.getCurrentProcessor(), holder.processor.get());
        EXPECT_NE (holder.editor, nullptr);

        // On a first run no MIDI input is enabled, whichever ones are plugged in.
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            EXPECT_FALSE (holder.isMidiInputEnabled (input.identifier)) << input.name;

        // Written at exit only.
        EXPECT_FALSE (KXTest::settingsFile().exists());

        // With the device closed, the audio-device saved is DeviceDefault, as checked below.
        holder.deviceManager.closeAudioDevice();
        holder.saveSettings();
    }

    const auto text = KXTest::settingsFile().loadFileAsString();
    // The file begins with the declaration, then two CRLF line ends, then the root tag.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<")) << text.substring (0, 60);

    const auto root = KXTest::readXml (KXTest::settingsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), KXGlobal::stateXmlTag);
    // The expected names are given as one string, so any change to the attributes written at the
    // root fails this check.
    EXPECT_EQ (KXTest::attributeNames (*root),
               "pv editor-h toolTipActive showDensityTriggerPads densityTriggersActive triggerRootNote loadedPreset "
               "lastPath noQuickPresetsLoaded");
    EXPECT_EQ (root->getStringAttribute ("loadedPreset"), KXFactoryPresets::presetDefault);
    // Settings comes last among the root's children, after the sequencer and the quick preset
    // state.
    EXPECT_EQ (KXTest::childTags (*root), "sequencer quickPresetsStatus quickPresets Settings");

    const auto* settings = root->getChildByName ("Settings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (KXTest::attributeNames (*settings), "audio-device");
    EXPECT_EQ (settings->getStringAttribute ("audio-device"), "DeviceDefault");
    EXPECT_EQ (KXTest::childTags (*settings), "MIDI-Inputs midiMappings");
    // MIDI-Inputs has no children, since no input was enabled.
    EXPECT_EQ (KXTest::childTags (*settings->getChildByName ("MIDI-Inputs")), "");

    const auto* mappings = settings->getChildByName ("midiMappings");
    // Even with nothing learned, midiMappings keeps its ignoreMidiInput flag and a Map child.
    EXPECT_EQ (KXTest::attributeNames (*mappings), "ignoreMidiInput");
    EXPECT_EQ (KXTest::childTags (*mappings), "Map");
}

TEST_F (KXStandaloneHolderTest, TheMappingsAndTheIgnoreFlagComeBackFromUnderSettingsAndTheSoundFromTheDefaultPreset)
{
    {
        KXStandaloneHolder holder;
        auto& mappings = *holder.manager->midiMappingsManager;
        mappings.armLearn ("WET");
        ASSERT_TRUE (mappings.completeLearn (20));
        mappings.setIgnoreMidiInputActive (true);
        // A preset other than the default is loaded, so the second holder can show that the preset
        // is not restored from the file.
        holder.manager->libraryManager->loadPresetWithName ("Freak Break");
        holder.saveSettings();
    }

    const auto saved = KXTest::readXml (KXTest::settingsFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("loadedPreset"), "Freak Break");
    // Mappings are saved under Settings only, never at the root.
    EXPECT_EQ (saved->getChildByName ("midiMappings"), nullptr);

    KXStandaloneHolder holder;
    EXPECT_EQ (holder.manager->midiMappingsManager->getControllerNumber ("WET"), 20);
    EXPECT_TRUE (holder.manager->midiMappingsManager->ignoreMidiInputActive);
    // The file names Freak Break, yet the new holder starts on the default preset, while the
    // mapping and the ignore flag come back.
    EXPECT_EQ (holder.manager->libraryManager->getCurrentPresetName(), KXFactoryPresets::presetDefault);
}

TEST_F (KXStandaloneHolderTest, WhatIsReadFromTheFileFollowsItsRootAndSettings)
{
    struct Case
    {
        const char* what;
        juce::String document;
        bool mappingRestored;
    };

    // The root tag may differ in letter case, but Settings must be spelled exactly and the
    // mappings must sit inside it. A missing audio-device attribute does not stop them from being
    // read.
    const Case cases[] = {
        {"the root tag in other letter case",
         settingsDocument (KXGlobal::stateXmlTag.toUpperCase(), "<Settings>" + mappingOfWetTo20 + "</Settings>"), true},
        {"no audio-device attribute",
         settingsDocument (KXGlobal::stateXmlTag, "<Settings>" + mappingOfWetTo20 + "</Settings>"), true},
        {"mappings at the root only", settingsDocument (KXGlobal::stateXmlTag, mappingOfWetTo20 + "<Settings/>"),
         false},
        {"no Settings", settingsDocument (KXGlobal::stateXmlTag, mappingOfWetTo20), false},
        {"Settings in other letter case",
         settingsDocument (KXGlobal::stateXmlTag, "<settings>" + mappingOfWetTo20 + "</settings>"), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KXTest::removeSettings();
        // Written before the holder is made, since the holder reads the file while it is
        // constructed.
        KXTest::writeSettings (c.document);

        KXStandaloneHolder holder;
        EXPECT_EQ (holder.manager->midiMappingsManager->getControllerNumber ("WET"), c.mappingRestored ? 20 : -1);
        EXPECT_EQ (holder.manager->libraryManager->getCurrentPresetName(), KXFactoryPresets::presetDefault);
        // None of these files counts as unreadable, so none is kept aside.
        EXPECT_FALSE (KXTest::unreadableSettingsFile().exists());
    }
}

TEST_F (KXStandaloneHolderTest, AnUnreadableFileStartsWithDefaultsAndIsKeptAside)
{
    const auto good = settingsWith (mappingOfWetTo20);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // text copies a string's UTF-8 bytes without a terminating zero. withBytes places raw bytes
    // between two strings, to make byte sequences that are not valid UTF-8.
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const auto withBytes =
        [] (const juce::String& before, std::initializer_list<unsigned char> bad, const juce::String& after)
    {
        juce::MemoryOutputStream out;
        out << before;
        for (auto b : bad)
            out.writeByte (static_cast<char> (b));
        out << after;
        return out.getMemoryBlock();
    };

    // Every case must be refused, leave WET unmapped and the default preset loaded, and be kept
    // aside byte for byte. The cases are text cut in half, no XML, an empty file, another root,
    // broken UTF-8 in a tag or attribute, a DTD that defines internal entities, and 30000 unclosed
    // nested elements.
    const Case cases[] = {
        {"truncated", text (good.substring (0, good.length() / 2))},
        {"not XML", text ("state")},
        {"empty", text ("")},
        {"another root", text ("<Other><Settings>" + mappingOfWetTo20 + "</Settings></Other>")},
        {"invalid UTF-8 in a tag",
         withBytes ("<" + KXGlobal::stateXmlTag + "><Set", {0xE2, 0x82}, "tings/></" + KXGlobal::stateXmlTag + ">")},
        {"a lone continuation byte", withBytes ("<" + KXGlobal::stateXmlTag + " pv=\"", {0x80}, "\"/>")},
        {"internal entities",
         text ("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><" +
               KXGlobal::stateXmlTag + " x=\"&b;\"><Settings/></" + KXGlobal::stateXmlTag + ">")},
        {"deep nesting", text ("<" + KXGlobal::stateXmlTag + ">" + juce::String::repeatedString ("<a>", 30000))},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KXTest::removeSettings();
        // The folder and an empty file are made first, so the empty case, which writes no data,
        // still leaves a file of zero bytes.
        KXTest::settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (KXTest::settingsFile().create());
        // Writing is skipped for the empty case, because the file was already created empty.
        ASSERT_TRUE (c.bytes.isEmpty() ||
                     KXTest::settingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            KXStandaloneHolder holder;
            EXPECT_EQ (holder.manager->midiMappingsManager->getControllerNumber ("WET"), -1);
            EXPECT_EQ (holder.manager->libraryManager->getCurrentPresetName(), KXFactoryPresets::presetDefault);

            // The file kept aside must hold exactly the bytes that were written.
            juce::MemoryBlock kept;
            juce::FileInputStream in (KXTest::unreadableSettingsFile());
            EXPECT_TRUE (in.openedOk());
            in.readIntoMemoryBlock (kept);
            // The framework's matches() hands a null pointer to memcmp for empty blocks.
            ASSERT_EQ (kept.getSize(), c.bytes.getSize());
            EXPECT_TRUE (c.bytes.isEmpty() || std::memcmp (kept.getData(), c.bytes.getData(), kept.getSize()) == 0);

            // Saving after an unreadable file must write a fresh file with the state root tag that
            // reads back.
            holder.saveSettings();
        }

        const auto root = KXTest::readXml (KXTest::settingsFile());
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), KXGlobal::stateXmlTag);
    }
}

TEST_F (KXStandaloneHolderTest, ANamedPipeInPlaceOfTheFileIsNotRead)
{
    KXTest::settingsFile().getParentDirectory().createDirectory();
    // A named pipe takes the settings file's place. Opening a FIFO for reading waits for a writer,
    // so the holder must start without reading it.
    ASSERT_EQ (::mkfifo (KXTest::settingsFile().getFullPathName().toRawUTF8(), 0600), 0);

    {
        KXStandaloneHolder holder;
        EXPECT_EQ (holder.manager->libraryManager->getCurrentPresetName(), KXFactoryPresets::presetDefault);
        holder.saveSettings();
    }

    // After saving, the path holds a regular file in place of the pipe.
    EXPECT_TRUE (KXSafeXml::isRegularFile (KXTest::settingsFile()));
    EXPECT_NE (KXTest::readXml (KXTest::settingsFile()), nullptr);
}

TEST_F (KXStandaloneHolderTest, AFailedWriteKeepsThePreviousFile)
{
    // A valid file exists before the failed write, so the test can tell whether it was kept.
    KXTest::writeSettings (settingsWith (mappingOfWetTo20));
    const auto previous = KXTest::settingsFile().loadFileAsString();

    KXStandaloneHolder holder;
    // Removing the mapping makes the new state differ from the file, so any partial write would
    // show.
    holder.manager->midiMappingsManager->removeMapping ("WET");

    {
        // A 64-byte limit is far below the size of the settings text, so the whole save must fail.
        const ScopedFileSizeLimit diskFull (64);
        holder.saveSettings();
    }

    EXPECT_EQ (KXTest::settingsFile().loadFileAsString(), previous);
    // The folder still holds just the one file, with no temporary file left over from the failed
    // attempt.
    EXPECT_EQ (KXTest::settingsFile().getParentDirectory().getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_TRUE (
        KXTest::settingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp").isEmpty());

    // Once the limit is lifted, saving again succeeds and writes the state without the WET
    // mapping, leaving Map with no children.
    holder.saveSettings();
    const auto written = KXTest::readXml (KXTest::settingsFile());
    ASSERT_NE (written, nullptr);
    EXPECT_NE (written->getChildByName ("Settings"), nullptr);
    EXPECT_EQ (written->getChildByName ("Settings")
                   ->getChildByName ("midiMappings")
                   ->getChildByName ("Map")
                   ->getNumChildElements(),
               0);
}

TEST_F (KXStandaloneHolderTest, TheStoredDeviceIsFoundByItsExactNameOnly)
{
    KXStandaloneHolder holder;
    // Two fake device types are added; Broken cannot open.
    holder.deviceManager.addAudioDeviceType (
        std::make_unique<KXTest::FakeAudioDeviceType> ("Fake A", juce::StringArray{"Alpha", "Beta", "Broken"}));
    holder.deviceManager.addAudioDeviceType (
        std::make_unique<KXTest::FakeAudioDeviceType> ("Fake B", juce::StringArray{"Gamma", "Delta"}));

    struct Case
    {
        juce::String stored;
        juce::String expectedType;
        juce::String expectedDevice;
    };

    // Before each case the second type's second device is open; a name that matches no device
    // opens the current type's default device.
    const Case cases[] = {
        {"Beta", "Fake A", "Beta"},   {"Delta", "Fake B", "Delta"},
        {"Al*", "Fake B", "Gamma"},   {"?eta", "Fake B", "Gamma"},
        {"alpha", "Fake B", "Gamma"}, {"DeviceDefault", "Fake B", "Gamma"},
        {"", "Fake B", "Gamma"},      {juce::String::repeatedString ("*?", 5000) + "x", "Fake B", "Gamma"},
    };

    // Wildcard characters, a different letter case, DeviceDefault, an empty name and a
    // 10001-character pattern all match nothing. Beta switches the type to Fake A, so names are
    // looked up across all types.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.substring (0, 20));
        // Each case starts with Fake B's Delta open. The fake types' default index is 0, so a name
        // that matches nothing falls back to Gamma.
        holder.deviceManager.setCurrentAudioDeviceType ("Fake B", true);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Delta";
        holder.deviceManager.setAudioDeviceSetup (setup, true);
        ASSERT_EQ (holder.getOpenDeviceName(), "Delta");

        KXTest::writeSettings (settingsWith ({}, c.stored));
        // Reads audio-device back from the file just written.
        holder.loadSettings();

        EXPECT_EQ (holder.deviceManager.getCurrentAudioDeviceType(), c.expectedType);
        EXPECT_EQ (holder.getOpenDeviceName(), c.expectedDevice);
        // The name saved back is the device actually open, not the stored text.
        EXPECT_EQ (holder.createSettingsXml()->getChildByName ("Settings")->getStringAttribute ("audio-device"),
                   c.expectedDevice);
    }

    // The processor was prepared for the device that plays it.
    EXPECT_EQ (holder.processor->getSampleRate(), 48000.0);
    // These are the fake devices' only sample rate, 48000, and their only buffer size, 256.
    EXPECT_EQ (holder.processor->getBlockSize(), 256);
}

TEST_F (KXStandaloneHolderTest, ADeviceThatDoesNotOpenIsSavedAsTheDefault)
{
    KXStandaloneHolder holder;
    holder.deviceManager.addAudioDeviceType (
        std::make_unique<KXTest::FakeAudioDeviceType> ("Fake A", juce::StringArray{"Broken"}));
    holder.deviceManager.setCurrentAudioDeviceType ("Fake A", true);

    // Broken refuses to open, so there is no current device.
    EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice(), nullptr);
    // With no device open, the name given is DeviceDefault.
    EXPECT_EQ (holder.getOpenDeviceName(), "DeviceDefault");
}

TEST_F (KXStandaloneHolderTest, AStoredMidiInputIsFoundByItsIdentifierWhileItNamesTheSameDeviceAndOtherwiseByName)
{
    // Two devices share the name Keys, with identifiers 20-0 and 28-0.
    const juce::Array<juce::MidiDeviceInfo> available{juce::MidiDeviceInfo ("Keys", "20-0"),
                                                      juce::MidiDeviceInfo ("Pads", "24-0"),
                                                      juce::MidiDeviceInfo ("Keys", "28-0")};

    struct Case
    {
        const char* what;
        juce::String identifier;
        juce::String name;
        juce::String expected;
    };

    // The identifier wins while it names a device of the stored name. Otherwise a device of that
    // name is chosen, with no name the identifier alone decides, and an empty result means that no
    // input matches.
    const Case cases[] = {
        {"unchanged", "24-0", "Pads", "24-0"},
        {"the second of two of a name", "28-0", "Keys", "28-0"},
        {"numbers moved on", "30-0", "Pads", "24-0"},
        {"its number now names another device", "20-0", "Pads", "24-0"},
        {"a file without names", "24-0", "", "24-0"},
        {"unplugged", "30-0", "Drums", ""},
        {"unplugged, its number taken by another", "20-0", "Drums", ""},
        {"unplugged, from a file without names", "30-0", "", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (KXStandaloneHolder::findMidiInput (available, c.identifier, c.name), c.expected) << c.what;
}

TEST_F (KXStandaloneHolderTest, AMidiInputThatCannotBeOpenedStaysOff)
{
    // Three stored inputs: one that is not plugged in, one with neither a name nor an identifier,
    // and one with an empty name.
    KXTest::writeSettings (
        settingsWith ("<MIDI-Inputs><I name=\"Gone\">no-such-input</I><I/><I name=\"\"></I></MIDI-Inputs>"));
    KXStandaloneHolder holder;

    // Asking to enable an input that cannot be opened leaves it off.
    for (const auto* identifier : {"no-such-input", ""})
    {
        holder.setMidiInputEnabled (identifier, true);
        EXPECT_FALSE (holder.isMidiInputEnabled (identifier)) << identifier;
    }

    // MIDI-Inputs is written empty, so inputs that failed to open are not saved back.
    EXPECT_EQ (
        KXTest::childTags (*holder.createSettingsXml()->getChildByName ("Settings")->getChildByName ("MIDI-Inputs")),
        "");
}
