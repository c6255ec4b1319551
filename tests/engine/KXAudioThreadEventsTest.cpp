/*
 * Checks what the audio thread does when an event arrives, using a KXProcessor driven by a fake
 * host playhead. The events include host tempo and transport changes, mapped MIDI controllers,
 * trigger notes, MIDI learn, host automation, preset and panel actions, infinity regeneration and
 * undo. Each event usually runs once to warm up and then once counted, on a thread of its own
 * holding the callback lock. The counted run must make no allocation, free or blocking lock.
 * EventLog listens to the sequencer, playhead, library and every host parameter. After messages
 * are pumped, its entries give the order in which the message thread heard of the changes.
 */
#include <functional>
#include <memory>
#include <thread>

#include <juce_core/juce_core.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KXPlayhead.h"
#include "engine/KXProcessor.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"
#include "support/KXAllocationCounter.h"
#include "support/KXAudioThread.h"
#include "support/KXFakeHostPlayhead.h"
#include "support/KXMidiMapping.h"
#include "support/KXTestHelpers.h"

// What the audio thread does when something changes: no allocation and no lock it may wait for,
// once each event has happened one time (the framework's and the library's lazily built state),
// while the message thread still hears of every change, in the order in which it happened.

namespace
{
// Used both for prepareToPlay and for the buffer, so every block is exactly the declared size.
constexpr int blockSamples = 64;

/** Every notification of the models the audio thread changes, and every value reported to the
    host, as text in the order of arrival on the message thread. */
struct EventLog : KXSequencer::Listener,
                  KXPlayhead::Listener,
                  KXLibraryManager::Listener,
                  juce::AudioProcessorParameter::Listener
{
    void sequencesWereUpdated() override { add ("sequences"); }
    void dryWetChanged (double v) override { add ("dryWet " + juce::String (v, 3)); }
    void slicedDurationChanged (double v) override { add ("slicedDuration " + juce::String (v, 3)); }
    void momentaryDensityChanged (int pad, bool pressed) override
    {
        add ("pad " + juce::String (pad) + (pressed ? " down" : " up"));
    }
    void transportChanged (bool playing) override { add (playing ? "playing" : "stopped"); }
    void tempoChanged (double bpm) override { add ("tempo " + juce::String (bpm)); }
    void sampleMesuramentWasUpdate() override { add ("measurements"); }
    void loadedPresetChanged (juce::String name) override { add ("preset " + name); }
    void parameterValueChanged (int index, float v) override
    {
        add ("host " + juce::String (index) + " " + juce::String (v, 3));
    }
    void parameterGestureChanged (int, bool) override {}

    void add (const juce::String& entry)
    {
        // A notification that arrives on any thread other than the message thread fails the test,
        // naming the entry.
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread()) << entry;
        entries.add (entry);
    }

    juce::StringArray entries;
};

using Counts = KXTest::ThreadCounts;

struct AudioThreadEvents : ::testing::Test
{
    AudioThreadEvents()
    {
        // The fake host is attached before prepareToPlay, so the first block already reads its
        // position.
        processor.setPlayHead (&host);
        processor.prepareToPlay (44100.0, blockSamples);
        sequencer.listeners.add (&log);
        processor.playhead.addListener (&log);
        manager.libraryManager->listeners.add (&log);

        // Every host parameter reports here, so values sent to the host appear in the log as "host
        // index value".
        for (auto* parameter : processor.getParameters())
            parameter->addListener (&log);
    }

    ~AudioThreadEvents() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (&log);

        manager.libraryManager->listeners.remove (&log);
        processor.playhead.removeListener (&log);
        sequencer.listeners.remove (&log);
        KXTest::pumpMessages();
    }

    /** Runs what on a thread of its own, as a host's audio thread does, holding the callback
        lock, and counts what it does there. */
    Counts onAudioThread (const std::function<void()>& what) { return KXTest::onAudioThread (processor, what); }

    /** One block, with the events added to midi. */
    void processBlock()
    {
        processor.processBlock (buffer, midi);
        // Events are cleared after each block so they reach only that one block.
        midi.clear();
        // Moves the host's position on by the block just processed.
        host.advance (blockSamples);
    }

    /** The event once to warm up and once counted, with what the message thread heard of each. */
    Counts warmUpThenCount (const std::function<void()>& prepare, const std::function<void()>& event)
    {
        prepare();
        onAudioThread (event);
        KXTest::pumpMessages();
        // The warm-up's notifications are dropped, so the log holds only what the counted run
        // caused.
        log.entries.clear();

        prepare();
        const auto counts = onAudioThread (event);
        KXTest::pumpMessages();
        return counts;
    }

    void controller (int number, int value)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
    }

    void map (const juce::String& componentID, int number) { KXTest::mapController (mappings, componentID, number); }

    KXTest::FakeHostPlayhead host;
    KXProcessor processor;
    KXManager& manager = processor.manager;
    KXSequencer& sequencer = *manager.sequencer;
    KXMidiMappingsManager& mappings = *manager.midiMappingsManager;
    juce::AudioBuffer<float> buffer{2, blockSamples};
    juce::MidiBuffer midi;
    EventLog log;
};

// The log is printed with the lock check, to show which notifications came with a failure.
#define EXPECT_REAL_TIME_SAFE(counts)                                                                                  \
    EXPECT_EQ ((counts).allocations, 0);                                                                               \
    EXPECT_EQ ((counts).deallocations, 0);                                                                             \
    EXPECT_EQ ((counts).blockingLocks, 0) << log.entries.joinIntoString (", ")
} // namespace

TEST_F (AudioThreadEvents, SteadyBlock)
{
    host.play (120.0, 0);
    const auto counts = warmUpThenCount ([] {}, [this] { processBlock(); });
    EXPECT_REAL_TIME_SAFE (counts);
}

TEST_F (AudioThreadEvents, HostTempoChange)
{
    host.play (120.0, 0);
    processBlock();
    double bpm = 120.0;

    // The warm-up sets 130 BPM and the counted run 140, so only "tempo 140" is left in the log.
    const auto counts = warmUpThenCount ([&] { host.position.setBpm (bpm += 10.0); }, [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"measurements", "tempo 140"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, HostTransportStop)
{
    const auto counts = warmUpThenCount (
        [this]
        {
            // The counted event is the stop, so each preparation first plays one block and then
            // stops the host; the second preparation's "playing" is logged too.
            host.play (120.0, 0);
            onAudioThread ([this] { processBlock(); });
            host.stop();
        },
        [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"playing", "measurements", "stopped", "measurements"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, ControllerMappedToWet)
{
    map ("WET", 20);
    int value = 20;

    // The value goes to 40 for the warm-up and 60 for the counted run: 60 / 127 ≈ 0.4724, logged
    // as 0.472.
    const auto counts = warmUpThenCount ([&] { controller (20, value += 20); }, [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"dryWet 0.472", "dryWet 0.472", "host 0 0.472"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, TriggerNote)
{
    const auto note = sequencer.triggerNotes[2].get();
    bool press = false;

    const auto counts = warmUpThenCount (
        [&]
        {
            // Toggles between runs: the warm-up presses the pad and the counted run releases it,
            // hence "pad 2 up".
            press = !press;
            midi.addEvent (press ? juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100))
                                 : juce::MidiMessage::noteOff (1, note),
                           0);
        },
        [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (log.entries.joinIntoString (", "), juce::StringArray ({"sequences", "pad 2 up"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, MidiLearnCompletion)
{
    int number = 30;

    const auto counts = warmUpThenCount (
        [&]
        {
            mappings.armLearn ("WET");
            ++number;
            // The warm-up learns controller 31 with 127; the counted run learns 32 with 0, which
            // sets the mix to 0.
            controller (number, number % 2 == 0 ? 0 : 127);
        },
        [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (mappings.getControllerNumber ("WET"), 32);
    EXPECT_FALSE (mappings.learnActive);
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"dryWet 0.000", "host 0 0.000"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, HostAutomationOfTwoParameters)
{
    auto* dryWet = processor.getParameters()[0];
    auto* sliceLength = processor.getParameters()[1];
    float value = 0.0f;

    // 0.25 for the warm-up and 0.5 counted, so both parameters end at 0.5.
    const auto counts = warmUpThenCount ([&] { value += 0.25f; },
                                         [&]
                                         {
                                             dryWet->setValue (value);
                                             sliceLength->setValue (1.0f - value);
                                             processBlock();
                                         });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"dryWet 0.500", "slicedDuration 0.500"}).joinIntoString (", "));
}

TEST_F (AudioThreadEvents, PresetActionFromAMidiController)
{
    auto& library = *manager.libraryManager;
    ASSERT_GT (library.presetNames.size(), 3);
    library.loadPresetWithName (library.presetNames[0]);
    KXTest::pumpMessages();
    map ("Increment_Preset", 40);

    const auto counts = warmUpThenCount ([this] { controller (40, 127); }, [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    // Preset 0 is loaded first; the warm-up moves to 1 and the counted action to 2.
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[2]);
    EXPECT_TRUE (log.entries.contains ("preset " + library.presetNames[2])) << log.entries.joinIntoString (", ");
}

TEST_F (AudioThreadEvents, LibraryPanelFromAMidiController)
{
    map ("Library_Panel", 41);
    ASSERT_FALSE (manager.showLibrary.load());

    // Warm-up opens the library, the counted one closes it again.
    const auto counts = warmUpThenCount ([this] { controller (41, 127); }, [this] { processBlock(); });

    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_FALSE (manager.showLibrary.load());
}

TEST_F (AudioThreadEvents, InfinityRegeneration)
{
    // Two steps of 1/64 at 240 BPM end a cycle every 1378 samples, and every cycle regenerates.
    processor.playhead.setSyncToHost (false, false);
    processor.playhead.setTempo (240.0, false);
    sequencer.setNumOfStepsIndex (0, false);
    sequencer.setQuantization (KXNoteLength::sixtyFourth, false);
    sequencer.setInfinitySteps (1, false);
    sequencer.setInfinityActive (true, false);
    processor.playhead.setPlaying (true, false);
    KXTest::pumpMessages();

    auto steps = [this]
    {
        std::vector<int> repeats;

        for (std::uint8_t side = 0; side < 2; ++side)
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
                repeats.push_back (sequencer.getStep (side, i).numOfRepeats);

        return repeats;
    };

    int regenerations = 0;

    // At most 500 blocks (32000 samples); the loop stops after the second regeneration.
    for (int block = 0; block < 500 && regenerations < 2; ++block)
    {
        const auto before = steps();
        log.entries.clear();
        const auto counts = onAudioThread ([this] { processBlock(); });
        KXTest::pumpMessages();

        // A regeneration is detected as a change in any step's repeat count.
        if (steps() == before)
            continue;

        // The first one warms up.
        if (++regenerations == 2)
        {
            EXPECT_REAL_TIME_SAFE (counts);
            EXPECT_FALSE (log.entries.isEmpty());
            for (const auto& entry : log.entries)
                EXPECT_EQ (entry, "sequences");
        }
    }

    EXPECT_EQ (regenerations, 2);
}

TEST_F (AudioThreadEvents, DeferredActionsKeepTheOrderInWhichTheyWereSent)
{
    auto& library = *manager.libraryManager;
    ASSERT_GT (library.presetNames.size(), 2);
    library.loadPresetWithName (library.presetNames[0]);
    map ("Increment_Preset", 40);
    map ("Decrement_Preset", 41);
    map ("WET", 42);
    KXTest::pumpMessages();
    log.entries.clear();

    // Everything after a preset action waits behind it, over several blocks, until the message
    // thread has run it: the mix changes land between the preset loads, as they were sent.
    onAudioThread (
        [this]
        {
            controller (40, 127);
            // 10 / 127 ≈ 0.0787 and 117 / 127 ≈ 0.921, the two mix values searched for below.
            controller (42, 10);
            processBlock();
            controller (41, 127);
            processBlock();
            controller (42, 117);
            processBlock();
        });

    // Before the message thread runs, neither preset action has happened, and the mix changes wait
    // behind them.
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[0]);
    KXTest::pumpMessages();

    // Incremented then decremented, the library ends on preset 0 again, and the last mix change
    // has also landed.
    EXPECT_EQ (library.getCurrentPresetName(), library.presetNames[0]);
    EXPECT_NEAR (sequencer.dryWet.get(), 117.0 / 127.0, 1.0e-6);

    const auto firstLoad = log.entries.indexOf ("preset " + library.presetNames[1]);
    const auto mixDown = log.entries.indexOf ("dryWet 0.079");
    // The search starts after the low mix entry, because preset 0's name already appears earlier
    // in the log.
    const auto secondLoad = log.entries.indexOf ("preset " + library.presetNames[0], false, mixDown + 1);
    const auto mixUp = log.entries.indexOf ("dryWet 0.921");
    EXPECT_TRUE (firstLoad >= 0 && firstLoad < mixDown && mixDown < secondLoad && secondLoad < mixUp)
        << log.entries.joinIntoString (", ");

    // With the queue empty, actions run in the block again.
    onAudioThread (
        [this]
        {
            controller (42, 0);
            processBlock();
        });
    // Applied without a message pump, so it ran within the block.
    EXPECT_NEAR (sequencer.dryWet.get(), 0.0, 1.0e-6);
}

TEST_F (AudioThreadEvents, UndoFromAMidiController)
{
    map ("Undo", 50);
    double value = 0.5;

    const auto counts = warmUpThenCount (
        [&]
        {
            // Each preparation records an undoable mix change, 0.6 for the warm-up and 0.7
            // counted, and queues the undo controller.
            manager.actionManager.startAction();
            sequencer.setDryWet (value += 0.1, false);
            manager.actionManager.finishAction();
            KXTest::pumpMessages();
            log.entries.clear();
            controller (50, 127);
        },
        [this] { processBlock(); });

    // The undo history restores quick-preset states under the library's lock: it runs on the
    // message thread.
    EXPECT_REAL_TIME_SAFE (counts);
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
    EXPECT_TRUE (log.entries.contains ("dryWet 1.000")) << log.entries.joinIntoString (", ");
}

TEST_F (AudioThreadEvents, ChangesWhileAnotherThreadHoldsTheSequencerLockRunInOrderWhenItLetsGo)
{
    map ("WET", 20);
    const auto note = sequencer.triggerNotes[2].get();

    auto pressPadAndTurnTheMixDown = [&]
    {
        controller (20, 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
        processBlock();
    };

    auto releasePadAndTurnTheMixUp = [&]
    {
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        controller (20, 127);
        processBlock();
    };

    onAudioThread (
        [&]
        {
            // A warm-up of both halves, so the counted block below finds the lazily built state in
            // place.
            pressPadAndTurnTheMixDown();
            releasePadAndTurnTheMixUp();
        });
    KXTest::pumpMessages();
    log.entries.clear();

    // The window's thread, say, is in the middle of an edit.
    juce::WaitableEvent holding, letGo;
    std::thread holder (
        [&]
        {
            const KXChangeLock::ScopedLockType sl (sequencer.lock);
            holding.signal();
            letGo.wait();
        });
    // Waits until the lock is really held before the audio block runs.
    holding.wait();

    const auto counts = onAudioThread (pressPadAndTurnTheMixDown);
    EXPECT_REAL_TIME_SAFE (counts);
    // While the lock is held, neither the mix nor the pad has changed.
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
    EXPECT_FALSE (sequencer.momentaryActive.get());

    letGo.signal();
    holder.join();
    // Once the holder has let go, the kept changes are in effect, before any message pump.
    EXPECT_EQ (sequencer.dryWet.get(), 0.0);
    EXPECT_TRUE (sequencer.momentaryActive.get());
    KXTest::pumpMessages();

    // With the lock free, the next block's changes run at once again, after the kept ones.
    const auto later = onAudioThread (releasePadAndTurnTheMixUp);
    EXPECT_REAL_TIME_SAFE (later);
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
    EXPECT_FALSE (sequencer.momentaryActive.get());

    KXTest::pumpMessages();
    // Kept changes are reported first, then the later block's, each in the order sent.
    EXPECT_EQ (log.entries.joinIntoString (", "),
               juce::StringArray ({"dryWet 0.000", "host 0 0.000", "sequences", "pad 2 down", "sequences", "pad 2 up",
                                   "dryWet 1.000", "host 0 1.000"})
                   .joinIntoString (", "));
}
