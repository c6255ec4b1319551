/*
 * Tests for the library manager's 16 quick-preset slots. Clicking an empty slot stores the
 * sequencer's state in quickPresetsXml, and clicking an occupied one recalls it. Every slot change
 * also rewrites the loaded preset file's quick-preset elements. The helpers render the occupied
 * and loaded flags of all slots as one string, so a whole slot layout is checked in a single
 * comparison. QuickLog records listener callbacks in order, and remix generation and
 * setQuickPresetsState are covered too.
 */
#include <gtest/gtest.h>

#include "support/KXPresetFiles.h"

namespace
{
const auto& storage = KXStorage::getInstance();

using KXLibraryManagerQuickPresetsTest = KXTest::FreshPresetFolders;
using KXTest::bytesOf;
using KXTest::presetText;
using KXTest::writeFile;

/** The sequencer's whole state, as its own writer puts it. */
juce::String sequencerState (KXSequencer& sequencer)
{
    // The element's tag name is fixed, so equal strings mean equal saved sequencer settings and
    // sequences.
    juce::XmlElement element ("sequencer");
    sequencer.saveStateToXml (&element);
    return element.toString();
}

/** Occupied and loaded flags of every slot as text, "o" and "l" per slot, "-" when unset. */
juce::String slotFlags (const KXLibraryManager& library)
{
    juce::String text;

    for (const auto& slot : library.getQuickPresetStates())
        text << (slot.occupied ? "o" : "-") << (slot.loaded ? "l" : "-") << " ";

    // Drops the trailing space, so the text matches the " "-joined string built by flagsWith.
    return text.trimEnd();
}

// Builds the expected slotFlags text: 16 "--" entries with the listed slots overridden. For
// example, {{2, "ol"}} gives "-- -- ol" followed by thirteen more "--".
juce::String flagsWith (std::initializer_list<std::pair<int, const char*>> slots)
{
    juce::StringArray flags;

    for (int i = 0; i < 16; ++i)
        flags.add ("--");

    for (const auto& [slot, value] : slots)
        flags.set (slot, value);

    return flags.joinIntoString (" ");
}

std::unique_ptr<juce::XmlElement> presetFile (const juce::String& name)
{
    // Parses the preset file as it now stands on disk, so the tests check what was written rather
    // than what is held in memory; the result is null if parsing fails.
    return juce::XmlDocument::parse (storage.presetsFolder.getChildFile (name + ".vlp"));
}

struct QuickLog : KXLibraryManager::Listener
{
    explicit QuickLog (KXLibraryManager& l) : library (l) { library.listeners.add (this); }
    ~QuickLog() override { library.listeners.remove (this); }
    void quickPresetChanged() override { events.add ("quick"); }
    void generateRemixesChanged() override { events.add ("remixes"); }

    juce::String take()
    {
        // Pumps the message queue first, so callbacks posted through it are counted before the log
        // is read and cleared.
        KXTest::pumpMessages();
        const auto result = events.joinIntoString (",");
        events.clear();
        return result;
    }

    KXLibraryManager& library;
    juce::StringArray events;
};
} // namespace

// With no preset loaded, the first click on empty slot 2 stores the state and marks the slot
// occupied and loaded, but writes no file. The second click on the now occupied slot recalls the
// stored state exactly, and each click sends one quick event.
TEST_F (KXLibraryManagerQuickPresetsTest, AClickStoresThenRecallsTheSequencer)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    auto& sequencer = *instance->manager.sequencer;
    QuickLog log (library);

    sequencer.generateRandomSequence();
    sequencer.setDryWet (0.3, false);
    sequencer.setQuantization (KXNoteLength (5), false);
    const auto stored = sequencerState (sequencer);
    library.quickPresetClicked (2);

    EXPECT_EQ (slotFlags (library), flagsWith ({{2, "ol"}}));
    EXPECT_EQ (storage.presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 0) << "no preset loaded, no file";
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());

    sequencer.generateRandomSequence();
    sequencer.setDryWet (0.9, false);
    sequencer.setQuantization (KXNoteLength (9), false);
    ASSERT_NE (sequencerState (sequencer), stored);
    library.quickPresetClicked (2);

    EXPECT_EQ (sequencerState (sequencer), stored) << "every setting and both sequences come back";
    EXPECT_EQ (log.take(), "quick,quick");

    // The stored slot element is named quickPreset2 and carries its index, the sequencer state and
    // the step data as attributes.
    const auto* element = library.quickPresetsXml->getChildByName ("quickPreset2");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("pv"), "1.0.6");
    EXPECT_EQ (element->getStringAttribute ("index"), "2");
    EXPECT_TRUE (element->hasAttribute ("state"));
    EXPECT_TRUE (element->hasAttribute ("allStepsData"));
}

// Storing into slot 3 moves the loaded mark away from slot 5. Clicking the occupied slot 5 recalls
// it and moves the mark back.
TEST_F (KXLibraryManagerQuickPresetsTest, StoringMovesTheLoadedMark)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();

    library.quickPresetClicked (5);
    library.quickPresetClicked (3);
    EXPECT_EQ (slotFlags (library), flagsWith ({{3, "ol"}, {5, "o-"}}));

    library.quickPresetClicked (5);
    EXPECT_EQ (slotFlags (library), flagsWith ({{3, "o-"}, {5, "ol"}}));

    library.quickPresetClicked (16);
    library.quickPresetClicked (200);
    library.clearQuickPreset (16);
    EXPECT_EQ (slotFlags (library), flagsWith ({{3, "o-"}, {5, "ol"}})) << "slot numbers above 15 do nothing";
}

TEST_F (KXLibraryManagerQuickPresetsTest, StoringReplacesDataAlreadyThere)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    auto& sequencer = *instance->manager.sequencer;

    // As in a preset that carries slot 0's data while the slot reads empty.
    library.quickPresetsXml->createNewChildElement ("QUICKPRESET0")->setAttribute ("state", "stale");
    sequencer.setDryWet (0.4, false);
    const auto stored = sequencerState (sequencer);
    library.quickPresetClicked (0);
    sequencer.setDryWet (0.8, false);
    library.quickPresetClicked (0);

    // One child left means storing replaced the stale element instead of adding a second one, and
    // the recall brings back the stored 0.4 state.
    EXPECT_EQ (library.quickPresetsXml->getNumChildElements(), 1);
    EXPECT_EQ (sequencerState (sequencer), stored);
}

TEST_F (KXLibraryManagerQuickPresetsTest, AnOccupiedSlotWithoutDataChangesNothing)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    // Loads a state whose status marks slot 7 occupied while quickPresetsXml holds nothing for it.
    auto xml = juce::parseXML (
        "<KXVellipTag noQuickPresetsLoaded=\"0\"><quickPresetsStatus quickPreset_occupied7=\"1\"/></KXVellipTag>");
    instance->manager.loadStateFromXml (xml.get(), true);
    const auto before = sequencerState (*instance->manager.sequencer);
    QuickLog log (library);

    // Recalling a slot with no data leaves the sequencer as it was and keeps the slot unloaded,
    // but still sends one quick event.
    library.quickPresetClicked (7);

    EXPECT_EQ (sequencerState (*instance->manager.sequencer), before);
    EXPECT_EQ (slotFlags (library), flagsWith ({{7, "o-"}}));
    EXPECT_EQ (log.take(), "quick");
}

TEST_F (KXLibraryManagerQuickPresetsTest, EverySlotChangeRewritesTheLoadedPreset)
{
    auto instance = instanceWithUserPresets ({"Live"});
    auto& library = instance->library();
    library.loadPresetWithName ("Live");

    // With Live loaded, each store, clear and clear-all rewrites Live.vlp's noQuickPresetsLoaded
    // flag, its status attributes and its quickPresets children.
    library.quickPresetClicked (1);
    library.quickPresetClicked (4);
    auto file = presetFile ("Live");
    EXPECT_EQ (file->getStringAttribute ("noQuickPresetsLoaded"), "0");
    EXPECT_EQ (file->getChildByName ("quickPresetsStatus")->getStringAttribute ("quickPreset_occupied1"), "1");
    EXPECT_EQ (file->getChildByName ("quickPresetsStatus")->getStringAttribute ("quickPreset_loaded4"), "1");
    EXPECT_EQ (file->getChildByName ("quickPresets")->getNumChildElements(), 2);

    library.clearQuickPreset (4);
    file = presetFile ("Live");
    EXPECT_EQ (file->getChildByName ("quickPresetsStatus")->getStringAttribute ("quickPreset_occupied4"), "0");
    EXPECT_EQ (file->getChildByName ("quickPresets")->getNumChildElements(), 1);

    library.clearAllQuickPresets();
    file = presetFile ("Live");
    const auto* status = file->getChildByName ("quickPresetsStatus");
    EXPECT_EQ (file->getStringAttribute ("noQuickPresetsLoaded"), "1");
    EXPECT_EQ (file->getChildByName ("quickPresets")->getNumChildElements(), 0);
    // After clearing all slots, the status element still holds 32 attributes, each "0", instead of
    // dropping them.
    ASSERT_EQ (status->getNumAttributes(), 32);

    for (int i = 0; i < status->getNumAttributes(); ++i)
        EXPECT_EQ (status->getAttributeValue (i), "0") << status->getAttributeName (i);

    // Reloading the preset brings back exactly what the file says.
    library.quickPresetClicked (9);
    // The click on slot 9 already rewrote Live.vlp, so reloading the preset keeps slot 9 occupied
    // and loaded along with its data.
    library.loadPresetWithName ("Live");
    EXPECT_EQ (slotFlags (library), flagsWith ({{9, "ol"}}));
    EXPECT_NE (library.quickPresetsXml->getChildByName ("quickPreset9"), nullptr);
}

TEST_F (KXLibraryManagerQuickPresetsTest, APresetWithoutTheElementGetsOne)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    // A preset without any quick-preset element; storing into slot 0 must create one in the file.
    writeFile (storage.presetsFolder.getChildFile ("Bare.vlp"), "<KXVellipTag name=\"Bare\" favorite=\"0\"/>");
    library.updatePresetList();
    library.loadPresetWithName ("Bare");
    auto& sequencer = *instance->manager.sequencer;
    sequencer.setDryWet (0.6, false);
    const auto stored = sequencerState (sequencer);

    library.quickPresetClicked (0);
    sequencer.setDryWet (0.1, false);
    // Reloading reads the file back, so the recall below only works if storing wrote slot 0's data
    // into the new element.
    library.loadPresetWithName ("Bare");
    library.quickPresetClicked (0);

    EXPECT_EQ (sequencerState (sequencer), stored) << "the slot's data survived the reload";
}

TEST_F (KXLibraryManagerQuickPresetsTest, AFailedSlotWriteShowsTheSaveFailure)
{
    auto instance = instanceWithUserPresets ({"Locked"});
    auto& library = instance->library();
    library.loadPresetWithName ("Locked");
    const auto file = storage.presetsFolder.getChildFile ("Locked.vlp");
    const auto before = bytesOf (file);
    // A read-only preset file makes the write that follows a slot store fail.
    ASSERT_TRUE (file.setReadOnly (true));

    library.quickPresetClicked (0);

    // The failure raises presetSaveFailed, whose text ends with two CRLF pairs and the preset
    // name. The slot keeps its data and the file keeps its bytes.
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::presetSaveFailed});
    EXPECT_TRUE (KXTest::newestPopupText (instance->manager).endsWith ("\r\n\r\nLocked"));
    EXPECT_EQ (slotFlags (library), flagsWith ({{0, "ol"}})) << "the slot keeps its data in memory";
    EXPECT_EQ (bytesOf (file), before);

    // Clearing writes the file too; that both clears still leave one popup shows their write
    // failures raise nothing.
    library.clearQuickPreset (0);
    library.clearAllQuickPresets();
    EXPECT_EQ (KXTest::popupTypes (instance->manager).size(), 1u) << "clearing ignores a failed write";
    ASSERT_TRUE (file.setReadOnly (false));
}

TEST_F (KXLibraryManagerQuickPresetsTest, RemixesFillEverySlotAndKeepTheSequencer)
{
    auto instance = instanceWithUserPresets ({"Live"});
    auto& library = instance->library();
    auto& sequencer = *instance->manager.sequencer;
    library.loadPresetWithName ("Live");
    const auto before = sequencerState (sequencer);
    QuickLog log (library);

    // Fills all 16 slots: slot 0 holds the current state and is loaded, while slots 1..15 are
    // occupied but not loaded. One remixes event is sent and no quick events.
    library.generateRemixes();

    EXPECT_EQ (sequencerState (sequencer), before) << "slot 0 brings the sequencer back";
    EXPECT_EQ (slotFlags (library), "ol" + juce::String::repeatedString (" o-", 15));
    EXPECT_EQ (log.take(), "remixes");

    juce::StringArray sequences;

    for (int slot = 0; slot < 16; ++slot)
    {
        // Slots are stored as children in index order, quickPreset0 to quickPreset15.
        const auto* element = library.quickPresetsXml->getChildElement (slot);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getTagName(), "quickPreset" + juce::String (slot));
        // addIfNotAlreadyThere skips repeats, so a size of 16 means every slot's step data
        // differs.
        sequences.addIfNotAlreadyThere (element->getStringAttribute ("allStepsData"));
    }

    EXPECT_EQ (sequences.size(), 16) << "a flat sequence gets fifteen fresh ones";

    // The remixes are also written to the loaded preset's file, with slot 0 loaded and every slot
    // occupied.
    auto file = presetFile ("Live");
    EXPECT_EQ (file->getChildByName ("quickPresets")->getNumChildElements(), 16);
    EXPECT_EQ (file->getStringAttribute ("noQuickPresetsLoaded"), "0");
    const auto* status = file->getChildByName ("quickPresetsStatus");

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (status->getStringAttribute ("quickPreset_occupied" + juce::String (i)), "1");
        EXPECT_EQ (status->getStringAttribute ("quickPreset_loaded" + juce::String (i)), i == 0 ? "1" : "0");
    }
}

// Slots 1 and 2 are stored, leaving the loaded mark on 2. setQuickPresetsState then asks for slots
// 1 and 6 to be loaded, with no slot marked occupied.
TEST_F (KXLibraryManagerQuickPresetsTest, UndoOnlyMovesTheLoadedMarkAmongOccupiedSlots)
{
    auto instance = instanceWithUserPresets ({});
    auto& library = instance->library();
    library.quickPresetClicked (1);
    library.quickPresetClicked (2);
    QuickLog log (library);

    KXLibraryManager::QuickPresetStates states{};
    states[1].loaded = true;
    states[6].loaded = true;
    library.setQuickPresetsState (states);

    // Only the loaded mark moves, to the occupied slot 1. Slot 6 stays empty, the occupied flags
    // in states are ignored, and one quick event is sent.
    EXPECT_EQ (slotFlags (library), flagsWith ({{1, "ol"}, {2, "o-"}}));
    EXPECT_EQ (log.take(), "quick");
}
