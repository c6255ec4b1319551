/*
 * Checks the sequencer model on its own: the values a fresh instance starts with, and how step
 * reads treat foreign sides and out-of-range indices. It also checks that a Listener overriding
 * nothing accepts every callback, and that the processor's host parameters stay usable after the
 * sequencer is destroyed. A last test checks that a notification posted from another thread never
 * arrives once its sequencer is gone. Most tests build a standalone KXSequencer from two null
 * arguments; one uses the hosted fixture.
 */
#include <thread>

#include <gtest/gtest.h>

#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"
#include "support/KXTestHelpers.h"

namespace
{
TEST (KXSequencerModel, StartsWithTheDocumentedDefaults)
{
    KXSequencer s (nullptr, nullptr);

    EXPECT_EQ (s.infinityCounter.get(), 0);
    EXPECT_FALSE (s.momentaryActive.get());
    EXPECT_EQ (s.playPosition.load(), -1.0);
    EXPECT_EQ (s.currentStep.load(), -1.0);
    EXPECT_EQ (s.numOfStepsIndex.get(), 3);
    // Index 3 gives 16 steps, which is why the default sequence range ends at 15.
    EXPECT_EQ (s.getNumOfSteps(), 16);
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (0, 15));
    EXPECT_EQ (s.dryWet.get(), 1.0);
    EXPECT_EQ (s.slicedDuration.get(), 1.0);
    EXPECT_EQ (s.fadesBetweenSlices.get(), 0.5);
    EXPECT_EQ (s.complexity.get(), 0.4);
    EXPECT_EQ (s.quantization.get(), KXNoteLength::eighth);
    EXPECT_EQ (KXGlobal::QUANTIZATION_STRINGS[static_cast<int> (s.quantization.get())], "1/8");
    EXPECT_EQ (s.infinitySteps.get(), 1);
    EXPECT_FALSE (s.infinityActive.get());
    EXPECT_EQ (s.motion.get(), KXMotion::forward);
    EXPECT_FALSE (s.lockStepsActive.get());
    EXPECT_TRUE (s.stereoSequencerActive.get());
    EXPECT_FALSE (s.linkSequencersActive.get());
    EXPECT_EQ (s.randomRange[0].get(), KXSequencer::StepRange (0, 6));
    EXPECT_EQ (s.randomRange[1].get(), KXSequencer::StepRange (0, 6));
    EXPECT_EQ (s.randomType.get(), KXRandomType::random);
    EXPECT_FALSE (s.bypassActive.get());
    EXPECT_EQ (s.triggerRootNoteIndex.get(), 3);
    EXPECT_EQ (s.filterFrequency.get(), 17000.0f);
    EXPECT_EQ (s.filterResonance.get(), 1.0f);
    EXPECT_EQ (s.filterType.get(), KXFilterType::lowPass);
    EXPECT_FALSE (s.filterActive.get());
    EXPECT_NE (s.renderer, nullptr);
    EXPECT_EQ (s.wetSmoother.getCurrentValue(), 0.0f);
    EXPECT_FALSE (s.wetSmoother.isSmoothing());

    // One value per trigger note, compared in order; the streamed index names a failing entry.
    const std::array<int, KXSequencer::numTriggerNotes> notes{48, 50, 52, 53, 55, 57, 59, 60,
                                                              62, 64, 65, 67, 69, 71, 72};

    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ (s.triggerNotes[i].get(), notes[i]) << i;

    // The fields are reserved, locked and the repeat count, in the same order as the stored
    // three-byte records. Every step starts unreserved, unlocked and played once.
    const KXStep unlockedSingle{false, false, 1};

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        EXPECT_TRUE (s.getFixedSteps (side).empty());

        for (int i = 0; i < KXSequencer::maxSteps; ++i)
        {
            EXPECT_EQ (s.getStep (side, i), unlockedSingle);
            EXPECT_EQ (s.getBaseStep (side, i), unlockedSingle);
        }
    }
}

TEST (KXSequencerModel, ReadsOutsideTheStepArraysGiveADefaultStep)
{
    KXSequencer s (nullptr, nullptr);
    s.setStep (1, 63, {true, true, 9}, false);

    EXPECT_EQ (s.getStep (1, 63), (KXStep{true, true, 9}));
    // getStep maps side 0 to the left array and every other side to the right one, so side 7 reads
    // what was set on side 1.
    EXPECT_EQ (s.getStep (7, 63), (KXStep{true, true, 9})) << "any side but 0 is the right one";
    // Indices past the end or below zero return a default KXStep instead of reading outside the
    // arrays.
    EXPECT_EQ (s.getStep (1, 64), KXStep{});
    EXPECT_EQ (s.getStep (1, -1), KXStep{});

    s.setStep (0, 0, {false, false, 4}, false);
    // getNumOfRepeats must agree with getStep for a valid step, a foreign side and both
    // out-of-range indices.
    for (const auto& [side, index] : {std::pair{0, 0}, {1, 63}, {7, 63}, {0, 63}, {1, 64}, {1, -1}})
        EXPECT_EQ (s.getNumOfRepeats (static_cast<std::uint8_t> (side), index),
                   s.getStep (static_cast<std::uint8_t> (side), index).numOfRepeats)
            << side << " " << index;
}

TEST (KXSequencerModel, AListenerThatOverridesNothingReceivesEveryEvent)
{
    KXSequencer s (nullptr, nullptr);
    // The base Listener overrides nothing. Nothing is asserted; each call below only has to reach
    // it without failing.
    KXSequencer::Listener silent;
    s.listeners.add (&silent);

    s.setDryWet (0.2, false);
    s.generateRandomSequence();
    s.momentaryDensity (3, true);
    s.momentaryDensity (3, false);
    s.setRandomRange (0, {1, 3}, true);
    s.setTriggerRootNoteIndex (1);

    s.listeners.remove (&silent);
}

TEST (KXSequencerModel, DestroyingTheSequencerLeavesItsHostParametersAlive)
{
    KXTest::HostedSequencer hosted;
    hosted.sequencer.setDryWet (0.25, true);
    // Only the sequencer is destroyed. The processor's parameters keep their count, name and
    // default value.
    hosted.processor->manager.sequencer.reset();

    ASSERT_EQ (hosted.processor->getParameters().size(), KXSequencer::numHostParameters);
    EXPECT_EQ (hosted.processor->getParameters()[0]->getName (100), "WET");
    EXPECT_EQ (hosted.processor->getParameters()[16]->getDefaultValue(), 0.0f);
}

TEST (KXSequencerModel, PostedNotificationsAreDroppedWithTheSequencer)
{
    struct Counter : KXSequencer::Listener
    {
        void dryWetChanged (double) override { ++calls; }
        int calls = 0;
    } counter;

    auto s = std::make_unique<KXSequencer> (nullptr, nullptr);
    s->listeners.add (&counter);

    // A change made off the message thread posts its notification rather than calling listeners
    // directly. Destroying the sequencer before pumping must therefore leave the counter at zero.
    std::thread ([&] { s->setDryWet (0.7, false); }).join();
    s.reset();

    KXTest::pumpMessages();
    EXPECT_EQ (counter.calls, 0);
}
} // namespace
