/*
 * Tests how the processor turns incoming MIDI into sequencer actions: trigger notes that hold
 * density pads, mapped controllers, MIDI learn, and preset actions queued for the message thread.
 * The fixture owns a KXTest::ChunkRecorder prepared at 44100 Hz with blocks of up to 512 samples,
 * and a PadEvents listener on its sequencer. Each test adds events at sample positions with press,
 * release and controller, then calls process, which hands them to processBlock under the callback
 * lock and clears them. Checks read the sequencer, the mapping manager's held-note count and the
 * chunk lengths and dry/wet values the recorder logged. Some effects appear only after
 * KXTest::pumpMessages runs the message queue.
 */
#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KXProcessor.h"
#include "foundation/KXGlobal.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"
#include "support/KXChunkRecorder.h"
#include "support/KXMidiMapping.h"
#include "support/KXTestHelpers.h"

namespace
{
/** What the sequencer reports of the density pads, in order. */
struct PadEvents : KXSequencer::Listener
{
    // Appends every pad change in arrival order, so a test can compare the whole sequence,
    // including presses that were never released.
    void momentaryDensityChanged (int pad, bool pressed) override { events.emplace_back (pad, pressed); }
    std::vector<std::pair<int, bool>> events;
};

struct MidiInputTest : ::testing::Test
{
    MidiInputTest()
    {
        // The 512-sample maximum is why a longer block is cut into chunks of at most 512 samples,
        // as the first test shows.
        processor.prepareToPlay (44100.0, 512);
        // Registered here and removed in the destructor, before pads is destroyed, so the
        // sequencer never calls into a dead listener.
        sequencer.listeners.add (&pads);
    }

    ~MidiInputTest() override
    {
        sequencer.listeners.remove (&pads);
        // Runs whatever the test left on the message queue while the processor and its managers
        // still exist.
        KXTest::pumpMessages();
    }

    /** Runs the events added so far in a block of numSamples, as the host's wrapper does. */
    void process (int numSamples = 64)
    {
        // Two silent channels: these tests look only at how events are handled, not at the audio.
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        {
            // The same lock the playhead's setters wait for, so a block here excludes them just as
            // a real host block would.
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
        // Emptied so that the next process call sees only events added after this one.
        midi.clear();
    }

    // Reads the sequencer's current note for the pad, so it changes with the root note; after root
    // index 1, pad 14's note is 48.
    int note (int pad) const { return sequencer.triggerNotes[static_cast<size_t> (pad)].get(); }

    void press (int pad, int position = 0, int channel = 1)
    {
        // Velocity 100 makes this a real note-on; a note-on with velocity 0 counts as a note-off,
        // as ANoteOffNeverPressedCountsBelowZero shows.
        midi.addEvent (juce::MidiMessage::noteOn (channel, note (pad), static_cast<juce::uint8> (100)), position);
    }

    // Always channel 1, unlike press, which can take any channel.
    void release (int pad, int position = 0) { midi.addEvent (juce::MidiMessage::noteOff (1, note (pad)), position); }

    void controller (int number, int value, int position = 0, int channel = 1)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), position);
    }

    // Binds the component to the controller number in the mapping manager, the same binding a
    // completed learn stores.
    void map (const juce::String& componentID, int number) { KXTest::mapController (mappings, componentID, number); }

    /** Every step of both sides has this repeat count. */
    bool allStepsRepeat (int repeats) const
    {
        // Side 0 is the left sequencer and side 1 the right; every one of the maxSteps steps on
        // both must match for true.
        for (std::uint8_t side = 0; side < 2; ++side)
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
                if (sequencer.getStep (side, i).numOfRepeats != repeats)
                    return false;
        return true;
    }

    // Copies only the left side's repeat counts, so two snapshots can be compared before and after
    // a pad is held.
    std::vector<int> leftSteps() const
    {
        std::vector<int> repeats;
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            repeats.push_back (sequencer.getStep (0, i).numOfRepeats);
        return repeats;
    }

    // The repeat count that holding this pad gives every step.
    static int density (int pad) { return KXGlobal::momentaryDensities[static_cast<size_t> (pad)]; }

    // Member order matters: the references below are bound in declaration order, after processor
    // is built, and reach its manager's sequencer and mapping manager.
    KXTest::ChunkRecorder processor;
    KXManager& manager = processor.manager;
    KXSequencer& sequencer = *manager.sequencer;
    KXMidiMappingsManager& mappings = *manager.midiMappingsManager;
    juce::MidiBuffer midi;
    PadEvents pads;
};

using Pads = std::vector<std::pair<int, bool>>;
} // namespace

//==============================================================================
// Events and chunks

TEST_F (MidiInputTest, EventsSplitTheBlockAtTheirSample)
{
    // WET on controller 20; value 0 at sample 100 of a 1200-sample block.
    map ("WET", 20);
    controller (20, 0, 100);
    process (1200);

    // The event cuts the block at 100, and the 1100 samples after it are split at the 512 maximum:
    // 100 + 512 + 512 + 76 = 1200. Only the first chunk runs at the old mix of 1.0.
    EXPECT_EQ (processor.lengths, (std::vector<int>{100, 512, 512, 76}));
    EXPECT_EQ (processor.dryWets, (std::vector<double>{1.0, 0.0, 0.0, 0.0}));

    // At sample 0 an event comes before any audio of the block.
    processor.lengths.clear();
    processor.dryWets.clear();
    // At sample 0 no empty chunk is made: 600 samples give 512 + 88, both at the new value 1.0.
    controller (20, 127, 0);
    process (600);
    EXPECT_EQ (processor.lengths, (std::vector<int>{512, 88}));
    EXPECT_EQ (processor.dryWets, (std::vector<double>{1.0, 1.0}));
}

TEST_F (MidiInputTest, EveryEventOfABlockIsHandled)
{
    // A note-off at or after the block's end, or in a block without samples, must not be lost:
    // the pad would stay held.
    press (0, 10);
    // Sample 64 is just past the last sample (63) of a 64-sample block.
    release (0, 64);
    process (64);
    EXPECT_EQ (pads.events, (Pads{{0, true}, {0, false}}));

    press (1, 3);
    // A note-off far beyond the block still releases pad 1 in this block.
    release (1, 5000);
    process (64);
    EXPECT_EQ (pads.events.back(), std::make_pair (1, false));

    press (2);
    release (2);
    // A block of zero samples still handles its events, and leaves no note counted as held.
    process (0);
    EXPECT_EQ (pads.events.back(), std::make_pair (2, false));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
    EXPECT_FALSE (sequencer.momentaryActive.get());

    // An event before the block's start is handled at its first sample.
    map ("WET", 21);
    // Position -20 lies before the block; the change applies from sample 0, so one chunk of 100
    // runs at the new mix.
    controller (21, 0, -20);
    process (100);
    EXPECT_EQ (processor.dryWets.back(), 0.0);
    EXPECT_EQ (processor.lengths.back(), 100);
}

//==============================================================================
// Trigger notes

TEST_F (MidiInputTest, ALaterTriggerNoteSwitchesThePadAndTheLastReleaseLetsGo)
{
    // Two held notes: the later note's pad (2) sets the step density, and the count reaches 2.
    press (0);
    press (2);
    process();
    EXPECT_EQ (pads.events, (Pads{{0, true}, {2, true}}));
    EXPECT_TRUE (allStepsRepeat (density (2)));
    EXPECT_EQ (mappings.heldTriggerNotes, 2);

    // Releasing pad 0's note drops the count to 1; pad 2 stays active and no release is reported.
    release (0);
    process();
    EXPECT_EQ (pads.events.size(), 2u) << "the other note is still held";
    EXPECT_TRUE (allStepsRepeat (density (2)));

    release (2);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (2, false));
    EXPECT_TRUE (allStepsRepeat (1));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);

    // Released the other way round, the release is reported for the last note's pad.
    press (4);
    // All four events in one block: press 4, press 5 (count 2), release 5 (count 1, nothing
    // reported), release 4 (count 0), so the single release reported is for pad 4.
    press (5);
    release (5);
    release (4);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (4, false));
    EXPECT_TRUE (allStepsRepeat (1));
}

TEST_F (MidiInputTest, ANoteOffNeverPressedCountsBelowZero)
{
    // A note-off with no note-on still decrements; the count is not held at zero and reads -1.
    release (3);
    process();
    EXPECT_EQ (mappings.heldTriggerNotes, -1);

    // The press brings the count back to 0, yet pad 3 is active: a count of 0 here does not mean
    // released.
    press (3);
    process();
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
    EXPECT_TRUE (allStepsRepeat (density (3)));

    // Velocity 0 releases pad 3 and the steps go back to one repeat each.
    midi.addEvent (juce::MidiMessage::noteOn (1, note (3), static_cast<juce::uint8> (0)), 0); // a note-off too
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (3, false));
    EXPECT_TRUE (allStepsRepeat (1));
}

TEST_F (MidiInputTest, OnlyTriggerNotesOnAnyChannelPlayPads)
{
    // None of these is a trigger note-on: a note next to pad 0's, pitch wheel, aftertouch on pad
    // 0's note, channel pressure, program change and a short system exclusive message.
    midi.addEvent (juce::MidiMessage::noteOn (1, note (0) + 1, static_cast<juce::uint8> (100)), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 0);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, note (0), 90), 0);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 0);
    const juce::uint8 sysex[] = {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7};
    midi.addEvent (sysex, 6, 0);
    process();
    EXPECT_TRUE (pads.events.empty());
    EXPECT_EQ (mappings.heldTriggerNotes, 0);

    // Channel 16 plays a pad like channel 1 does.
    press (6, 0, 16);
    process();
    EXPECT_EQ (pads.events, (Pads{{6, true}}));
}

TEST_F (MidiInputTest, IgnoringMidiInputSilencesTriggerNotesButNotControllers)
{
    map ("WET", 20);
    // In this mode the note-on is dropped without touching the count, while the WET controller
    // still sets the mix to 0.
    mappings.setIgnoreMidiInputActive (true);
    press (0);
    controller (20, 0);
    process();

    EXPECT_TRUE (pads.events.empty());
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
    EXPECT_EQ (sequencer.dryWet.get(), 0.0);
}

TEST_F (MidiInputTest, AHeldPadIsReleasedWhenMidiInputIsIgnored)
{
    press (1);
    press (2);
    process();
    ASSERT_EQ (mappings.heldTriggerNotes, 2);

    // Its note-offs would be ignored now.
    mappings.setIgnoreMidiInputActive (true);
    // Switching the mode on released both held pads; these note-offs are then ignored rather than
    // driving the count below zero.
    release (1);
    release (2);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (2, false));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
    EXPECT_TRUE (allStepsRepeat (1));
    EXPECT_FALSE (sequencer.momentaryActive.get());

    // With input accepted again the count is back at 0, so a press and release pair balances out.
    mappings.setIgnoreMidiInputActive (false);
    press (1);
    release (1);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (1, false));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
}

TEST_F (MidiInputTest, AHeldPadIsReleasedWhenTheRootNoteChanges)
{
    const auto oldNote = note (0);
    press (0);
    process();
    ASSERT_TRUE (allStepsRepeat (density (0)));

    // The old note is no trigger note any more: its note-off would never be recognised.
    sequencer.setTriggerRootNoteIndex (5);
    // After the root change this note is no trigger note; the pad it held was released by the
    // change, and the note-off adds nothing, so exactly one press and one release are reported.
    midi.addEvent (juce::MidiMessage::noteOff (1, oldNote), 0);
    process();
    EXPECT_EQ (pads.events, (Pads{{0, true}, {0, false}}));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
    EXPECT_TRUE (allStepsRepeat (1));

    press (7);
    release (7);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (7, false));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
}

TEST_F (MidiInputTest, ANoteHeldOverARootNoteChangeDoesNotCountForItsNewPad)
{
    // Note 48 plays pad 0 from root C3 and pad 14 from root C1.
    press (0);
    process();
    // From root index 1, note 48 is pad 14's note, as the assertion below confirms.
    sequencer.setTriggerRootNoteIndex (1);
    process();
    ASSERT_EQ (note (14), 48);
    pads.events.clear();

    // This note-off belongs to the press made under the old root: it neither releases pad 14 nor
    // takes the count below zero.
    midi.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
    process();
    EXPECT_TRUE (pads.events.empty());
    EXPECT_EQ (mappings.heldTriggerNotes, 0);

    // The counting is right again: of two notes held, releasing one keeps the pad.
    press (3);
    // Press 3, press 4, release 3 in one block: pad 4 is pressed after pad 3 and stays held, so no
    // release is reported yet.
    press (4);
    release (3);
    process();
    EXPECT_EQ (pads.events, (Pads{{3, true}, {4, true}}));
    release (4);
    process();
    EXPECT_EQ (pads.events.back(), std::make_pair (4, false));
    EXPECT_EQ (mappings.heldTriggerNotes, 0);
}

//==============================================================================
// MIDI learn

TEST_F (MidiInputTest, ALearnCompletesWithTheControllerAndActsAtOnce)
{
    // An armed learn takes the next controller message, here 20 with value 64.
    mappings.armLearn ("WET");
    controller (20, 64);
    process();

    // The mapping is stored on the message thread.
    EXPECT_EQ (mappings.getControllerNumber ("WET"), -1);
    // The mapping appears only after the message thread has run; the value was already applied in
    // the block.
    KXTest::pumpMessages();
    EXPECT_EQ (mappings.getControllerNumber ("WET"), 20);
    EXPECT_FALSE (mappings.learnActive);
    // The learning message also acts at once: 64 / 127 of the mix.
    EXPECT_FLOAT_EQ (static_cast<float> (sequencer.dryWet.get()), 64.0f / 127.0f);
    const auto learned = sequencer.dryWet.get();

    // Once learned, a second controller leaves the mapping alone.
    controller (21, 0);
    // Controller 21 is mapped to nothing, so neither the mapping nor the mix changes.
    process();
    EXPECT_EQ (mappings.getControllerNumber ("WET"), 20);
    EXPECT_EQ (sequencer.dryWet.get(), learned);
}

TEST_F (MidiInputTest, ALearnedPadTakesItsControllerFromOtherPadsOnly)
{
    // Three components share controller 20 before the learn starts.
    map ("quick_Preset_5", 20);
    map ("Momentary_Density_2", 20);
    map ("WET", 20);
    // Learning a quick preset removes 20 from the other preset slot and from the density pad, but
    // WET keeps it.
    mappings.armLearn ("quick_Preset_3");
    controller (20, 0);
    process();
    KXTest::pumpMessages();

    EXPECT_EQ (mappings.getControllerNumber ("quick_Preset_3"), 20);
    EXPECT_EQ (mappings.getControllerNumber ("quick_Preset_5"), -1);
    EXPECT_EQ (mappings.getControllerNumber ("Momentary_Density_2"), -1);
    EXPECT_EQ (mappings.getControllerNumber ("WET"), 20);
}

//==============================================================================
// Mapped actions

TEST_F (MidiInputTest, ValueConversionsAtTheirBoundaries)
{
    // Each case maps a new controller number, 1, 2, 3 and so on, so earlier mappings do not fire
    // again when a later case sends its value.
    struct Case
    {
        const char* componentID;
        int value;
        double expected;
    };

    // Ranges as the cases show: tempo 0.1 to 999 linearly; infinity steps 1 to 64 (0 and 2 both
    // give 1, 3 gives 2); length index 0 to 5 with steps at 26, 51, 77, 102 and 127; quantization
    // 0 to 14; motion 0 to 2 with steps at 64 and 127; filter 20 Hz to 20 kHz and resonance 1 to
    // 15, linearly; the last five are value / 127.
    const Case cases[] = {
        {"Transport_Bpm", 0, 0.1},
        {"Transport_Bpm", 127, 999.0},
        {"Transport_Bpm", 64, 64.0 / 127.0 * 998.9 + 0.1},
        {"infinity_Steps", 0, 1},
        {"infinity_Steps", 2, 1},
        {"infinity_Steps", 3, 2},
        {"infinity_Steps", 126, 63},
        {"infinity_Steps", 127, 64},
        {"Sequencers_Length", 0, 0},
        {"Sequencers_Length", 25, 0},
        {"Sequencers_Length", 26, 1},
        {"Sequencers_Length", 50, 1},
        {"Sequencers_Length", 51, 2},
        {"Sequencers_Length", 76, 2},
        {"Sequencers_Length", 77, 3},
        {"Sequencers_Length", 101, 3},
        {"Sequencers_Length", 102, 4},
        {"Sequencers_Length", 126, 4},
        {"Sequencers_Length", 127, 5},
        {"Quantization", 0, 0},
        {"Quantization", 10, 1},
        {"Quantization", 126, 13},
        {"Quantization", 127, 14},
        {"Motion", 0, 0},
        {"Motion", 63, 0},
        {"Motion", 64, 1},
        {"Motion", 126, 1},
        {"Motion", 127, 2},
        {"Filter", 0, 20.0},
        {"Filter", 127, 20000.0},
        {"Filter", 64, static_cast<float> (64.0 / 127.0 * 19980.0 + 20.0)},
        {"Res", 0, 1.0},
        {"Res", 127, 15.0},
        {"Res", 50, static_cast<float> (50.0 / 127.0 * 14.0 + 1.0)},
        // Runs the opposite way to the host parameter: HP at the bottom, LP from the middle up.
        {"Filter_Type", 0, 2},
        {"Filter_Type", 1, 1},
        {"Filter_Type", 63, 1},
        {"Filter_Type", 64, 0},
        {"Filter_Type", 127, 0},
        {"Filter_Type", 0, 2},
        {"GATE", 0, 0.0},
        {"GATE", 127, 1.0},
        {"SMOOTH", 33, 33.0 / 127.0},
        {"WET", 0, 0.0},
        {"WET", 100, 100.0 / 127.0},
        {"COMPLEXITY", 127, 1.0},
        {"COMPLEXITY", 5, 5.0 / 127.0},
    };

    // Reads the setting each component drives; any other name, here only COMPLEXITY, falls through
    // to the complexity setting.
    auto read = [this] (const juce::String& id) -> double
    {
        if (id == "Transport_Bpm")
            return processor.playhead.getTempo();
        if (id == "infinity_Steps")
            return sequencer.infinitySteps.get();
        if (id == "Sequencers_Length")
            return sequencer.numOfStepsIndex.get();
        if (id == "Quantization")
            return static_cast<int> (sequencer.quantization.get());
        if (id == "Motion")
            return static_cast<int> (sequencer.motion.get());
        if (id == "Filter")
            return sequencer.filterFrequency.get();
        if (id == "Res")
            return sequencer.filterResonance.get();
        if (id == "Filter_Type")
            return static_cast<int> (sequencer.filterType.get());
        if (id == "GATE")
            return sequencer.slicedDuration.get();
        if (id == "SMOOTH")
            return sequencer.fadesBetweenSlices.get();
        if (id == "WET")
            return sequencer.dryWet.get();
        return sequencer.complexity.get();
    };

    int number = 0;

    for (const auto& c : cases)
    {
        // The pre-increment gives the first case controller 1.
        map (c.componentID, ++number);
        controller (number, c.value);
        process();
        // The host's echo of each change leaves the settings at single precision.
        EXPECT_FLOAT_EQ (static_cast<float> (read (c.componentID)), static_cast<float> (c.expected))
            << c.componentID << " at " << c.value;
    }
}

TEST_F (MidiInputTest, ToggleButtonsActOnlyAtTheTop)
{
    // Five toggles on controllers 1 to 5.
    map ("stereo_Sequencers", 1);
    map ("LINK_L-R", 2);
    map ("lock_Steps_Active", 3);
    map ("infinity_Active", 4);
    map ("Filter_Active", 5);

    const auto before = std::vector<bool>{sequencer.stereoSequencerActive.get(), sequencer.linkSequencersActive.get(),
                                          sequencer.lockStepsActive.get(), sequencer.infinityActive.get(),
                                          sequencer.filterActive.get()};

    for (int number = 1; number <= 5; ++number)
    {
        // Both 126 and 0 arrive in the same block; neither is 127, so no toggle changes.
        controller (number, 126);
        controller (number, 0);
    }

    process();
    const auto unchanged = std::vector<bool>{sequencer.stereoSequencerActive.get(),
                                             sequencer.linkSequencersActive.get(), sequencer.lockStepsActive.get(),
                                             sequencer.infinityActive.get(), sequencer.filterActive.get()};
    EXPECT_EQ (unchanged, before);

    // At 127 every toggle flips once.
    for (int number = 1; number <= 5; ++number)
        controller (number, 127);

    process();
    EXPECT_NE (sequencer.stereoSequencerActive.get(), before[0]);
    EXPECT_NE (sequencer.linkSequencersActive.get(), before[1]);
    EXPECT_NE (sequencer.lockStepsActive.get(), before[2]);
    EXPECT_NE (sequencer.infinityActive.get(), before[3]);
    EXPECT_NE (sequencer.filterActive.get(), before[4]);
}

TEST_F (MidiInputTest, TransportTogglesAtEveryValue)
{
    // A button sends 127, then 0: play toggles twice and is back where it was.
    map ("Transport_Play", 30);
    // Play on a zero-length block: the event alone starts the transport.
    controller (30, 127);
    process (0);
    EXPECT_TRUE (processor.playhead.isPlaying());

    controller (30, 0);
    process (0);
    EXPECT_FALSE (processor.playhead.isPlaying());

    // Sync starts on; 127, 0 and 5 each toggle it, three toggles in all, so it ends off.
    map ("Transport_Sync", 31);
    controller (31, 127, 0);
    controller (31, 0, 1);
    controller (31, 5, 2);
    process (10);
    EXPECT_FALSE (processor.playhead.isSyncToHost());
}

TEST_F (MidiInputTest, OneControllerFiresEveryMappedRowInOrder)
{
    // Sync goes off before play starts, so play starts the own transport from its beginning.
    map ("Transport_Play", 40);
    map ("Transport_Sync", 40);
    map ("GATE", 40);
    // A position away from 0, to show that starting the own transport rewinds it.
    processor.playhead.setSamplePosition (5000);
    // Value 100 fires all three rows of controller 40: sync off, then play (which acts at every
    // value), then the gate at 100 / 127.
    controller (40, 100);
    process (0);

    EXPECT_FALSE (processor.playhead.isSyncToHost());
    EXPECT_TRUE (processor.playhead.isPlaying());
    EXPECT_EQ (processor.playhead.getSamplePosition(), 0);
    EXPECT_FLOAT_EQ (static_cast<float> (sequencer.slicedDuration.get()), 100.0f / 127.0f);
}

TEST_F (MidiInputTest, UndoRedoLibraryAndSequenceActions)
{
    // Eight actions on controllers 1 to 8; controller 8 holds density pad 3.
    map ("Undo", 1);
    map ("Redo", 2);
    map ("Library_Panel", 3);
    map ("Random", 4);
    map ("reset_Lock_Steps", 5);
    map ("Move_Sequencer_To_Right", 6);
    map ("Move_Sequencer_To_Left", 7);
    map ("Momentary_Density_3", 8);

    // One undoable action that moves the mix from its default 1.0 to 0.2.
    manager.actionManager.startAction();
    sequencer.setDryWet (0.2, false);
    manager.actionManager.finishAction();

    // Pressed and let go: undo once. Undo and redo run on the message thread.
    controller (1, 127);
    // The value 0 that follows the press must not undo a second time; the mix is back at 1.0 after
    // one undo.
    controller (1, 0);
    process();
    KXTest::pumpMessages();
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);

    // Redo restores 0.2 once the message thread has run.
    controller (2, 127);
    process();
    KXTest::pumpMessages();
    EXPECT_FLOAT_EQ (static_cast<float> (sequencer.dryWet.get()), 0.2f);

    // The library panel's switch runs on the message thread too.
    controller (3, 127);
    // Each 127 toggles the panel: the first shows it, the second hides it.
    process();
    KXTest::pumpMessages();
    EXPECT_TRUE (manager.showLibrary);
    controller (3, 127);
    process();
    KXTest::pumpMessages();
    EXPECT_FALSE (manager.showLibrary);

    // Left step 0 gets 5 repeats; moving right carries it to step 1, moving left brings it back to
    // step 0.
    sequencer.setStep (0, 0, KXStep{false, false, 5}, false);
    controller (6, 127);
    process();
    EXPECT_EQ (sequencer.getStep (0, 1).numOfRepeats, 5);
    controller (7, 127);
    process();
    EXPECT_EQ (sequencer.getStep (0, 0).numOfRepeats, 5);

    // A locked step 3 with locking on; the reset clears the lock and turns locking off.
    sequencer.setLockStepsActive (true, false);
    sequencer.setLockForStep (0, 3);
    controller (5, 127);
    process();
    EXPECT_FALSE (sequencer.getStep (0, 3).locked);
    EXPECT_FALSE (sequencer.lockStepsActive.get());

    // Random is given range (8, 8) on side 0 before it generates the left steps.
    sequencer.setRandomRange (0, KXSequencer::StepRange (8, 8), false);
    controller (4, 127);
    process();
    const auto generated = leftSteps();
    EXPECT_GE (*std::max_element (generated.begin(), generated.end()), 9);

    // A density pad is held while its controller is up.
    controller (8, 127);
    // Pad 3 of the map is density index 2 here, held while the controller stays at a nonzero
    // value.
    process();
    EXPECT_TRUE (allStepsRepeat (density (2)));
    // Letting go restores exactly the steps Random produced before the pad was held.
    controller (8, 0);
    process();
    EXPECT_EQ (leftSteps(), generated);
    EXPECT_EQ (pads.events, (Pads{{2, true}, {2, false}}));
}

TEST_F (MidiInputTest, UnmappedControllersDoNothing)
{
    map ("Reset_Sequencer", 9); // a control without a learned action
    const auto dryWet = sequencer.dryWet.get();
    controller (9, 127);
    // Controller 10 has no mapping at all.
    controller (10, 127);
    process();
    EXPECT_EQ (sequencer.dryWet.get(), dryWet);
    EXPECT_TRUE (pads.events.empty());
}

//==============================================================================
// Actions on preset files run on the message thread, in order

TEST_F (MidiInputTest, PresetStepsRunOnTheMessageThreadBeforeTheActionsAfterThem)
{
    auto& library = *manager.libraryManager;
    // The test needs at least three presets; it loads the first one and lets the load finish on
    // the message thread.
    ASSERT_GT (library.presetNames.size(), 2);
    library.loadPresetWithName (library.presetNames[0]);
    KXTest::pumpMessages();

    map ("Increment_Preset", 40);
    map ("WET", 41);
    // Increment at sample 0 and the mix at sample 10 of the same block.
    controller (40, 127, 0);
    controller (41, 0, 10);
    process (64);

    // Nothing waited for the disk in the block; the mix change waits behind the preset.
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[0]);
    // The mix has not changed yet: it waits in the queue behind the preset step.
    const auto dryWetBefore = sequencer.dryWet.get();

    // The queue runs in order: the next preset loads first, then the mix goes to 0.
    KXTest::pumpMessages();
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[1]);
    EXPECT_EQ (sequencer.dryWet.get(), 0.0) << "set after the preset, as it was sent";
    EXPECT_NE (dryWetBefore, 0.0);

    // Once the queue is empty, actions run in the block again.
    controller (41, 127);
    // With nothing queued the controller acts within the block, with no message pumping.
    process();
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);

    map ("Decrement_Preset", 42);
    // A press and let-go ends one preset back, on the first preset.
    controller (42, 127);
    controller (42, 0);
    process();
    KXTest::pumpMessages();
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[0]);
}

TEST_F (MidiInputTest, QuickPresetSlotsFromTheAudioThread)
{
    auto& library = *manager.libraryManager;
    map ("quick_Preset_2", 50);
    map ("quick_Preset_16", 51);

    // A separate thread runs the block, as a host's audio thread would.
    std::thread audio (
        [this]
        {
            controller (50, 127);
            // Value 64 is not the top, so slot 16 stays empty.
            controller (51, 64); // not pressed to the top
            process();
        });
    audio.join();

    // Slot 2 is index 1; nothing is stored until the message thread runs.
    EXPECT_FALSE (library.getQuickPresetStates()[1].occupied);
    KXTest::pumpMessages();

    const auto states = library.getQuickPresetStates();
    EXPECT_TRUE (states[1].occupied);
    EXPECT_TRUE (states[1].loaded);
    EXPECT_FALSE (states[15].occupied);
}
