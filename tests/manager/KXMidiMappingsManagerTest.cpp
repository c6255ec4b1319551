/*
 * Tests the MIDI mappings manager: learning a controller number for an armed parameter target,
 * lookups, removal, XML save and load, and the ignore-input flag with its listener notifications.
 * The fixture registers a recorder that logs every delivered flag value, and reads or writes the
 * mappings map under the manager's lock as any other thread must. Pad parameters (quick preset and
 * momentary density slots) follow different eviction rules from ordinary controls when a number is
 * learned. The last test races the learn and lookup calls against arming, saving and removal on a
 * second thread.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXParametersIDs.h"
#include "manager/KXMidiMappingsManager.h"
#include "support/KXTestHelpers.h"

namespace
{
using Mappings = std::map<juce::String, int>;

// Keeps every delivered value in order, so repeated values and late deliveries both show up.
struct IgnoreRecorder : KXMidiMappingsManager::Listener
{
    void ignoreMidiInputActiveChanged (bool active) override { seen.push_back (active); }
    std::vector<bool> seen;
};

struct MappingsFixture : ::testing::Test
{
    // The destructor body removes the recorder before any member is destroyed, so the listener
    // list never holds a dead recorder.
    MappingsFixture() { midi.listeners.add (&recorder); }
    ~MappingsFixture() override { midi.listeners.remove (&recorder); }

    Mappings mappings() const
    {
        // The copy is taken under the lock, so comparisons work on a consistent snapshot.
        const juce::ScopedLock sl (midi.lock);
        return midi.mappings;
    }

    void setMappings (const Mappings& m)
    {
        const juce::ScopedLock sl (midi.lock);
        midi.mappings = m;
    }

    KXMidiMappingsManager midi;
    IgnoreRecorder recorder;
};

std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    auto xml = juce::parseXML (juce::String (text));
    // A non-fatal check: invalid text fails the current test but the caller still gets null back
    // and carries on.
    EXPECT_NE (xml, nullptr);
    return xml;
}
} // namespace

TEST_F (MappingsFixture, StartsEmptyAndUnarmed)
{
    EXPECT_EQ (midi.midiChannel.load(), 0);
    EXPECT_TRUE (midi.learnTarget.isEmpty());
    EXPECT_FALSE (midi.learnActive);
    EXPECT_TRUE (midi.mappings.empty());
    EXPECT_EQ (midi.heldTriggerNotes, 0);
    EXPECT_FALSE (midi.ignoreMidiInputActive.load());
}

TEST_F (MappingsFixture, SettingTheIgnoreFlagNotifiesEveryTimeEvenWhenUnchanged)
{
    // Equal values are not filtered out: each call delivers once, giving true, true, false.
    midi.setIgnoreMidiInputActive (true);
    midi.setIgnoreMidiInputActive (true);
    midi.setIgnoreMidiInputActive (false);

    EXPECT_EQ (recorder.seen, (std::vector<bool> { true, true, false }));
    EXPECT_FALSE (midi.ignoreMidiInputActive.load());
}

TEST_F (MappingsFixture, TheIgnoreFlagSetOffTheMessageThreadIsAnnouncedThereWithTheValueAtDelivery)
{
    // Set from a thread that is not the message thread: nothing is delivered during the calls;
    // both deliveries happen when messages are pumped and report the flag as it is then, so both
    // read false.
    std::thread worker ([this]
    {
        midi.setIgnoreMidiInputActive (true);
        midi.setIgnoreMidiInputActive (false);
    });
    worker.join();

    EXPECT_TRUE (recorder.seen.empty());
    EXPECT_FALSE (midi.ignoreMidiInputActive.load());
    KXTest::pumpMessages();
    EXPECT_EQ (recorder.seen, (std::vector<bool> { false, false }));
}

TEST (KXMidiMappingsManager, AnAnnouncementPostedBeforeDestructionIsDropped)
{
    IgnoreRecorder recorder;
    {
        KXMidiMappingsManager midi;
        midi.listeners.add (&recorder);
        // The announcement is posted from a worker and the manager is destroyed before messages
        // run; the pending message must not reach the recorder.
        std::thread ([&midi] { midi.setIgnoreMidiInputActive (true); }).join();
    }
    KXTest::pumpMessages();
    EXPECT_TRUE (recorder.seen.empty());
}

TEST_F (MappingsFixture, LearnBindsTheTargetToTheControllerAndDisarms)
{
    midi.armLearn (KXParametersIDs::dryWet);
    ASSERT_TRUE (midi.completeLearn (20));

    // The map is keyed by the target's parameter ID string, here WET for dryWet.
    EXPECT_EQ (mappings(), (Mappings { { "WET", 20 } }));
    // Completion clears learnActive but leaves learnTarget in place.
    EXPECT_FALSE (midi.learnActive);
    EXPECT_EQ (midi.learnTarget, "WET");
    EXPECT_EQ (midi.getControllerNumber (KXParametersIDs::dryWet), 20);
    // An unmapped parameter reports -1.
    EXPECT_EQ (midi.getControllerNumber (KXParametersIDs::sliceLength), -1);

    // Disarmed: the next controller message binds nothing.
    EXPECT_FALSE (midi.completeLearn (21));
    EXPECT_EQ (mappings(), (Mappings { { "WET", 20 } }));
}

TEST_F (MappingsFixture, ArmingAgainReplacesTheTarget)
{
    midi.armLearn (KXParametersIDs::dryWet);
    midi.armLearn (KXParametersIDs::sliceFade);
    ASSERT_TRUE (midi.completeLearn (5));
    EXPECT_EQ (mappings(), (Mappings { { "SMOOTH", 5 } }));
}

TEST_F (MappingsFixture, RelearningAMappedControlKeepsOnlyTheNewNumber)
{
    // Keyed by parameter ID, so relearning GATE replaces 7 with 9 instead of adding a second
    // entry.
    setMappings ({ { "GATE", 7 } });
    midi.armLearn (KXParametersIDs::sliceLength);
    ASSERT_TRUE (midi.completeLearn (9));
    EXPECT_EQ (mappings(), (Mappings { { "GATE", 9 } }));
}

TEST_F (MappingsFixture, PadsGiveUpTheirNumberToANewLearnWhileOrdinaryControlsShareIt)
{
    // Two pads and the plain WET share 20, another pad has 21. Learning GATE on 20 drops both pads
    // on 20 but keeps WET on 20 and the pad on 21.
    setMappings ({ { KXParametersIDs::quickPresetSlot (3), 20 },
                   { KXParametersIDs::momentaryDensitySlot (15), 20 },
                   { KXParametersIDs::quickPresetSlot (4), 21 },
                   { "WET", 20 } });

    midi.armLearn (KXParametersIDs::sliceLength);
    ASSERT_TRUE (midi.completeLearn (20));

    EXPECT_EQ (mappings(), (Mappings { { "GATE", 20 }, { "WET", 20 }, { "quick_Preset_4", 21 } }));
}

TEST_F (MappingsFixture, ALearnedPadEvictsOtherPadsOnItsNumber)
{
    // The learned pad evicts the momentary pad on 30 but keeps the ordinary COMPLEXITY on 30.
    setMappings ({ { KXParametersIDs::momentaryDensitySlot (1), 30 }, { "COMPLEXITY", 30 } });
    midi.armLearn (KXParametersIDs::quickPresetSlot (16));
    ASSERT_TRUE (midi.completeLearn (30));
    EXPECT_EQ (mappings(), (Mappings { { "COMPLEXITY", 30 }, { "quick_Preset_16", 30 } }));
}

TEST_F (MappingsFixture, AnArmedLearnWithoutTargetCompletesNothing)
{
    {
        // Arms by hand with no target, taking the lock as the fields require; completion must then
        // bind nothing and leave the learn armed.
        const juce::ScopedLock sl (midi.lock);
        midi.learnActive = true;
    }
    EXPECT_FALSE (midi.completeLearn (20));
    EXPECT_TRUE (mappings().empty());
    EXPECT_TRUE (midi.learnActive);
}

TEST_F (MappingsFixture, RemovingAMappingDisarmsAnyLearn)
{
    setMappings ({ { "WET", 3 }, { "GATE", 4 } });
    midi.armLearn (KXParametersIDs::complexity);

    // Removes only the GATE entry and also disarms the pending complexity learn, so the later
    // completion returns false.
    midi.removeMapping (KXParametersIDs::sliceLength);

    EXPECT_EQ (mappings(), (Mappings { { "WET", 3 } }));
    EXPECT_FALSE (midi.learnActive);
    EXPECT_FALSE (midi.completeLearn (3));
}

TEST_F (MappingsFixture, SavesTheMapInCodePointOrderWithTheIgnoreFlag)
{
    // The map orders keys by comparing code points, so uppercase keys come before lowercase ones
    // and the saved elements follow that order.
    setMappings ({ { "quick_Preset_2", 1 }, { "WET", 127 }, { "Momentary_Density_10", 0 }, { "BYPASS", 64 } });
    midi.setIgnoreMidiInputActive (true);

    juce::XmlElement element ("midiMappings");
    // With false as the second argument the flag becomes an attribute of the given element and the
    // mappings go under a Map child.
    midi.saveToXml (&element, false);

    EXPECT_EQ (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<midiMappings ignoreMidiInput=\"1\"><Map>"
               "<M name=\"BYPASS\" cc=\"64\"/>"
               "<M name=\"Momentary_Density_10\" cc=\"0\"/>"
               "<M name=\"WET\" cc=\"127\"/>"
               "<M name=\"quick_Preset_2\" cc=\"1\"/>"
               "</Map></midiMappings>");
}

TEST_F (MappingsFixture, WritesNothingIntoAPresetOrANullElement)
{
    setMappings ({ { "WET", 1 } });

    juce::XmlElement element ("midiMappings");
    // Saving as a preset writes nothing, and a null element is accepted with no effect.
    midi.saveToXml (&element, true);
    midi.saveToXml (nullptr, false);

    EXPECT_EQ (element.getNumChildElements(), 0);
    EXPECT_EQ (element.getNumAttributes(), 0);
}

TEST_F (MappingsFixture, ReadsTheMapByTheStateRules)
{
    // Entries absent from the XML survive the load: Filter keeps 12 while GATE is overwritten.
    setMappings ({ { "Filter", 12 }, { "GATE", 1 } });

    // The rules this XML exercises: a lowercase map child is accepted, children of any tag name
    // are read, a later duplicate wins (GATE ends at 23), numbers outside 0 to 127 or a missing cc
    // are dropped, and an empty or missing name is dropped.
    const auto xml = parse (R"(<midiMappings ignoreMidiInput="1"><map>
        <M name="WET" cc="20"/>
        <Other name="SMOOTH" cc="21"/>
        <M name="GATE" cc="22"/>
        <M name="GATE" cc="23"/>
        <M name="Res" cc="-1"/>
        <M name="Motion"/>
        <M name="" cc="5"/>
        <M cc="6"/>
        <M name="COMPLEXITY" cc="128"/>
        <M name="BYPASS" cc="100000"/>
        <M name="Quantization" cc="0"/>
        <M name="Filter_Type" cc="127"/>
    </map></midiMappings>)");

    midi.loadFromXml (xml.get(), false);

    EXPECT_EQ (mappings(), (Mappings { { "Filter", 12 }, { "Filter_Type", 127 }, { "GATE", 23 },
                                       { "Quantization", 0 }, { "SMOOTH", 21 }, { "WET", 20 } }));
    EXPECT_TRUE (midi.ignoreMidiInputActive.load());
    // The load announces the flag exactly once.
    EXPECT_EQ (recorder.seen, (std::vector<bool> { true }));
}

TEST_F (MappingsFixture, AMissingIgnoreAttributeKeepsTheFlagAndStillAnnouncesIt)
{
    midi.setIgnoreMidiInputActive (true);
    // Cleared so only the load's announcement is counted; without the attribute the flag stays
    // true and is still announced.
    recorder.seen.clear();

    const auto xml = parse ("<midiMappings/>");
    midi.loadFromXml (xml.get(), false);

    EXPECT_TRUE (midi.ignoreMidiInputActive.load());
    EXPECT_EQ (recorder.seen, (std::vector<bool> { true }));
    EXPECT_TRUE (mappings().empty());
}

TEST_F (MappingsFixture, APresetOrANullElementChangesNothing)
{
    setMappings ({ { "WET", 1 } });
    const auto xml = parse (R"(<midiMappings ignoreMidiInput="1"><Map><M name="GATE" cc="2"/></Map></midiMappings>)");

    // Loading as a preset and loading from null both leave the map, the flag and the recorder
    // untouched.
    midi.loadFromXml (xml.get(), true);
    midi.loadFromXml (nullptr, false);

    EXPECT_EQ (mappings(), (Mappings { { "WET", 1 } }));
    EXPECT_FALSE (midi.ignoreMidiInputActive.load());
    EXPECT_TRUE (recorder.seen.empty());
}

TEST_F (MappingsFixture, ASavedElementReadsBackIntoAFreshInstance)
{
    // Mixes pad, plain and lowercase-leading keys with the edge numbers 0 and 127 to check the
    // round trip keeps all of them.
    setMappings ({ { "WET", 1 }, { "quick_Preset_16", 127 }, { "Undo", 0 } });
    midi.setIgnoreMidiInputActive (true);

    juce::XmlElement element ("midiMappings");
    midi.saveToXml (&element, false);

    KXMidiMappingsManager restored;
    restored.loadFromXml (&element, false);

    const juce::ScopedLock sl (restored.lock);
    EXPECT_EQ (restored.mappings, mappings());
    EXPECT_TRUE (restored.ignoreMidiInputActive.load());
}

// Run under ThreadSanitizer: the audio thread completes learns and looks mappings up while the
// window arms, removes and saves.
TEST_F (MappingsFixture, TheLockGuardsLearnAndLookupsAcrossThreads)
{
    std::atomic<bool> done { false };
    std::thread audio ([this, &done]
    {
        for (int i = 0; ! done.load(); ++i)
        {
            // Numbers cycle through 0 to 127; each completion succeeds only while the other thread
            // has a learn armed.
            midi.completeLearn (i % 128);
            juce::ignoreUnused (midi.getControllerNumber (KXParametersIDs::dryWet));
            ++midi.heldTriggerNotes;
            juce::ignoreUnused (midi.ignoreMidiInputActive.load(), midi.midiChannel.load());
        }
    });

    for (int i = 0; i < 2000; ++i)
    {
        // Even rounds arm dryWet and odd rounds a pad, 1 + i % 16 giving slot 4 when i is 3.
        midi.armLearn (i % 2 == 0 ? KXParametersIDs::dryWet : KXParametersIDs::quickPresetSlot (1 + i % 16));
        juce::XmlElement element ("midiMappings");
        midi.saveToXml (&element, false);

        // Every seventh round removes dryWet, which also disarms whatever learn is pending.
        if (i % 7 == 0)
            midi.removeMapping (KXParametersIDs::dryWet);
    }

    done = true;
    audio.join();

    // Any completion stored a number from i % 128, so every value left must lie in 0 to 127.
    for (const auto& [id, cc] : mappings())
        EXPECT_TRUE (cc >= 0 && cc <= 127) << id;
}
