/*
 * Tests for the manager's undo history, driven through sequencer setters on a fresh instance with
 * no user presets. Changes are wrapped in startAction and finishAction by the gesture helper, then
 * undo and redo run, and the tests compare sequencer fields or the sequencer's whole XML state.
 * HostLog listens on the processor to check that a restored value is reported to the host. Two
 * tests call undo from a second thread while it holds the processor's callback lock, alongside
 * changes made on the test thread.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "support/KXPresetFiles.h"

namespace
{
// A setting pushed to its host parameter comes back as the float the host holds.
constexpr double hostPrecision = 1.0e-6;

using KXActionManagerTest = KXTest::FreshPresetFolders;

/** One window gesture: a step around the changes it makes. */
template <typename Change> void gesture (KXManager& manager, Change&& change)
{
    // Every change made by the callable between startAction and finishAction is expected to come
    // back as a single undo step, however many setter calls it makes.
    manager.actionManager.startAction();
    change();
    manager.actionManager.finishAction();
}

// Serialises the whole sequencer into an XML string, so two states can be compared as plain text:
// equal strings mean undo left nothing behind that the sequencer would save.
juce::String sequencerState (KXSequencer& sequencer)
{
    juce::XmlElement element ("sequencer");
    sequencer.saveStateToXml (&element);
    return element.toString();
}

/** Counts the dry/wet values the host is told about. */
struct HostLog : juce::AudioProcessorListener
{
    // Only parameter index 0 is recorded and every other index is ignored; values arrive as
    // floats, which is why the drag test compares the restored value with 1.0f exactly.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == 0)
            values.push_back (value);
    }

    // Required override with nothing to record, since only parameter values matter here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<float> values;
};
} // namespace

// The setDryWet call happens outside any gesture, so the history is still empty; undo and redo
// must then leave the saved state byte for byte as it was.
TEST_F (KXActionManagerTest, ANewHistoryHasNothingToUndoOrRedo)
{
    auto instance = instanceWithUserPresets ({});
    auto& sequencer = *instance->manager.sequencer;
    sequencer.setDryWet (0.2, false);
    const auto before = sequencerState (sequencer);

    instance->manager.actionManager.undo();
    instance->manager.actionManager.redo();

    EXPECT_EQ (sequencerState (sequencer), before);
}

TEST_F (KXActionManagerTest, OneDragIsOneStep)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;
    HostLog host;
    instance->processor.addListener (&host);

    gesture (manager,
             [&]
             {
                 // Seven setter calls within one gesture, from 0.9 down to about 0.3 (0.9 minus
                 // 0.1 six times, inexact in floating point), all expected to collapse into one
                 // undo step.
                 for (double v = 0.9; v > 0.25; v -= 0.1)
                     sequencer.setDryWet (v, false);
             });
    // Read back rather than written as 0.3, because the loop's accumulated subtraction leaves the
    // value slightly off 0.3.
    const double endOfDrag = sequencer.dryWet;
    // Cleared so that only what undo reports to the host is checked below.
    host.values.clear();

    manager.actionManager.undo();
    // 1.0 is the dry/wet value of a fresh instance, the state from before the drag.
    EXPECT_NEAR (sequencer.dryWet, 1.0, hostPrecision);
    ASSERT_FALSE (host.values.empty());
    EXPECT_EQ (host.values.back(), 1.0f) << "the restored value reaches the host";

    manager.actionManager.redo();
    EXPECT_NEAR (sequencer.dryWet, endOfDrag, hostPrecision);
    instance->processor.removeListener (&host);
}

TEST_F (KXActionManagerTest, ManyStepsOfOneGestureComeBackTogether)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;

    gesture (manager,
             [&]
             {
                 // Step s of pattern 0 gets s + 1 repeats, so steps 0..15 get 1..16, all inside
                 // one gesture.
                 for (std::uint8_t step = 0; step < 16; ++step)
                     sequencer.setNumOfRepeatsForStep (0, step, static_cast<std::uint8_t> (step + 1));
             });

    manager.actionManager.undo();
    // One undo must put every step back to a single repeat, not only the last step written.
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (sequencer.getStep (0, step).numOfRepeats, 1) << step;

    manager.actionManager.redo();
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (sequencer.getStep (0, step).numOfRepeats, step + 1) << step;
}

// Gestures 1..45 set dry/wet to 0.01..0.45, so each state is easy to identify. Undo number b lands
// on gesture 45 - b, and the 39th lands on 0.06. The 40th finds no older step, so only 39 steps
// back are kept. Redo then walks forward from 0.07 to 0.45.
TEST_F (KXActionManagerTest, TheRingHoldsThirtyNineStepsBack)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;
    auto& history = manager.actionManager;

    const auto valueOf = [] (int gestureNumber) { return gestureNumber / 100.0; };

    for (int g = 1; g <= 45; ++g)
        gesture (manager, [&] { sequencer.setDryWet (valueOf (g), false); });

    for (int back = 1; back <= 39; ++back)
    {
        history.undo();
        EXPECT_NEAR (sequencer.dryWet, valueOf (45 - back), hostPrecision) << "undo " << back;
    }

    history.undo();
    EXPECT_NEAR (sequencer.dryWet, valueOf (6), hostPrecision) << "the 40th undo does nothing";

    for (int forward = 1; forward <= 39; ++forward)
    {
        history.redo();
        EXPECT_NEAR (sequencer.dryWet, valueOf (6 + forward), hostPrecision) << "redo " << forward;
    }

    // One redo past the newest step must leave 0.45 untouched.
    history.redo();
    EXPECT_NEAR (sequencer.dryWet, valueOf (45), hostPrecision);
}

// After 0.1, 0.2 and 0.3, two undos stop at 0.1. The new 0.7 gesture drops the redo entries for
// 0.2 and 0.3, so redo keeps 0.7, and two undos then go 0.1 and 1.0.
TEST_F (KXActionManagerTest, ANewGestureDropsTheRedoHistory)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;

    for (int g = 1; g <= 3; ++g)
        gesture (manager, [&] { sequencer.setDryWet (g / 10.0, false); });

    manager.actionManager.undo();
    manager.actionManager.undo();
    EXPECT_NEAR (sequencer.dryWet, 0.1, hostPrecision);

    gesture (manager, [&] { sequencer.setDryWet (0.7, false); });
    manager.actionManager.redo();
    EXPECT_NEAR (sequencer.dryWet, 0.7, hostPrecision);

    manager.actionManager.undo();
    EXPECT_NEAR (sequencer.dryWet, 0.1, hostPrecision);
    manager.actionManager.undo();
    EXPECT_NEAR (sequencer.dryWet, 1.0, hostPrecision);
}

// Fades, bypass, random type and the trigger root note are not part of what undo restores. The
// last of them is set outside any gesture, and three undos must leave all four as set.
TEST_F (KXActionManagerTest, SettingsOutsideTheSnapshotStay)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;

    gesture (manager, [&] { sequencer.setFadesBetweenSlices (0.1, false); });
    gesture (manager, [&] { sequencer.setBypassActive (true, false); });
    gesture (manager, [&] { sequencer.setRandomType (KXRandomType::remix); });
    sequencer.setTriggerRootNoteIndex (1);

    manager.actionManager.undo();
    manager.actionManager.undo();
    manager.actionManager.undo();

    EXPECT_NEAR (sequencer.fadesBetweenSlices, 0.1, hostPrecision);
    EXPECT_TRUE (sequencer.bypassActive);
    EXPECT_EQ (sequencer.randomType, KXRandomType::remix);
    EXPECT_EQ (sequencer.triggerRootNoteIndex, 1);
}

// The gesture changes the step count and writes step 3 and step 40. Undo restores the count of 16
// and step 3, but only the 16 steps the snapshot held, so step 40 keeps its 9.
TEST_F (KXActionManagerTest, OnlyTheStepsOfTheSnapshotsLengthAreRestored)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;
    ASSERT_EQ (sequencer.getNumOfSteps(), 16);

    gesture (manager,
             [&]
             {
                 sequencer.setNumOfStepsIndex (5, false);
                 sequencer.setNumOfRepeatsForStep (0, 3, 7);
                 sequencer.setNumOfRepeatsForStep (0, 40, 9);
             });

    manager.actionManager.undo();

    EXPECT_EQ (sequencer.getNumOfSteps(), 16);
    EXPECT_EQ (sequencer.getStep (0, 3).numOfRepeats, 1);
    EXPECT_EQ (sequencer.getStep (0, 40).numOfRepeats, 9) << "steps past the stored length keep their values";
}

// A drag is left open at 0.3 after a closed gesture at 0.5. An undo on another thread, holding the
// callback lock as an audio callback would, closes the open drag and undoes it.
TEST_F (KXActionManagerTest, AnUndoDuringAGestureClosesAndUndoesIt)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;
    auto& history = manager.actionManager;

    gesture (manager, [&] { sequencer.setDryWet (0.5, false); });
    history.startAction();
    sequencer.setDryWet (0.3, false);

    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (instance->processor.getCallbackLock());
            history.undo();
        });
    audio.join();

    EXPECT_NEAR (sequencer.dryWet, 0.5, hostPrecision) << "back to the state before the open drag";
    // Set while no action is open, so 0.35 is never recorded, and finishAction then has nothing to
    // close.
    sequencer.setDryWet (0.35, false);
    history.finishAction();

    history.undo();
    EXPECT_NEAR (sequencer.dryWet, 1.0, hostPrecision) << "the end of the drag closed nothing";
    // Two redos reach the 0.3 recorded by the drag that the undo closed, not the unrecorded 0.35.
    history.redo();
    history.redo();
    EXPECT_NEAR (sequencer.dryWet, 0.3, hostPrecision);
    // Runs messages left queued by the cross-thread undo while the instance still exists.
    KXTest::pumpMessages();
}

// Quick-preset slots are not part of the undo snapshot. After storing slots 0 and 1 and clearing
// all, undo leaves every slot empty. After storing 0 and then 1, undo only moves the loaded mark
// back to 0, while slot 1 stays occupied.
TEST_F (KXActionManagerTest, UndoDoesNotBringQuickPresetsBack)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& library = instance->library();

    gesture (manager, [&] { library.quickPresetClicked (0); });
    gesture (manager, [&] { library.quickPresetClicked (1); });
    gesture (manager, [&] { library.clearAllQuickPresets(); });

    manager.actionManager.undo();
    for (const auto& slot : library.getQuickPresetStates())
        EXPECT_FALSE (slot.occupied || slot.loaded);

    gesture (manager, [&] { library.quickPresetClicked (0); });
    gesture (manager, [&] { library.quickPresetClicked (1); });
    manager.actionManager.undo();
    EXPECT_TRUE (library.getQuickPresetStates()[0].loaded) << "the loaded mark moves back to a slot still occupied";
    EXPECT_FALSE (library.getQuickPresetStates()[1].loaded);
    EXPECT_TRUE (library.getQuickPresetStates()[1].occupied);
}

TEST_F (KXActionManagerTest, WindowGesturesAndMidiUndoOnTwoThreads)
{
    auto instance = instanceWithUserPresets ({});
    auto& manager = instance->manager;
    auto& sequencer = *manager.sequencer;
    std::atomic<bool> done{false};

    // Stands in for a second thread that alternates undo and redo, taking the callback lock on
    // every pass until done is set.
    std::thread audio (
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                const juce::ScopedLock sl (instance->processor.getCallbackLock());

                if (i % 2 == 0)
                    manager.actionManager.undo();
                else
                    manager.actionManager.redo();
            }
        });

    // 300 gestures, each writing dry/wet and the repeats of one of the 16 steps, so every write
    // stays inside the default step count.
    for (int g = 0; g < 300; ++g)
    {
        gesture (manager,
                 [&]
                 {
                     sequencer.setDryWet ((g % 10) / 10.0, false);
                     sequencer.setNumOfRepeatsForStep (0, static_cast<std::uint8_t> (g % 16),
                                                       static_cast<std::uint8_t> (g % 16 + 1));
                 });

        // A bounded round of delivery: the other thread keeps queueing changes, so a pump that
        // waits for an empty queue could go on for as long as delivering outlasts the queue's
        // timer (a slow, instrumented build).
        if (g % 20 == 0)
            for (int round = 0; round < 20 && KXTest::deliverOnce(); ++round)
            {
            }
    }

    // Stops the other thread's loop; join comes before the final pump so nothing is queued after
    // it.
    done = true;
    audio.join();
    KXTest::pumpMessages();

    const auto steps = sequencer.getNumOfSteps();
    // No gesture changes the step count, so any interleaving of undo and redo must still leave 16
    // steps.
    EXPECT_TRUE (steps == 16);
}
