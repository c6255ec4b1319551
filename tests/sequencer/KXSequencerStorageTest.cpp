#include <gtest/gtest.h>

#include "sequencer/KXSequencer.h"
#include "support/KXAllocationCounter.h"

namespace
{
// Generation and the momentary controls also run on the audio thread. Their notifications are
// posted from there by design; what the model itself keeps (steps, base, orders, snapshot)
// is fixed or reserved storage that these operations refill without allocating. Measured on
// the message thread, where notifications are delivered at once and allocate nothing.
TEST (KXSequencerStorage, AudioThreadOperationsRefillReservedStorage)
{
    KXSequencer s (nullptr, nullptr);

    auto playAround = [&s]
    {
        for (std::uint8_t index : {5, 0, 3})
            s.setNumOfStepsIndex (index, true);

        s.setRandomType (KXRandomType::random);
        s.generateRandomSequence();
        s.setRandomType (KXRandomType::remix);
        s.generateRandomSequence();
        s.momentaryDensity (4, true);
        s.momentaryRemix (true);
        s.momentaryDensity (4, false);
        s.momentaryRemix (false);
        s.setComplexity (s.complexity.get() > 0.5 ? 0.2 : 0.8, true, true);
        s.setMoveSequenceToRight();
        s.resetLockSteps();
    };

    s.setDryWet (0.3, true); // the first delivery sizes the listener list's own bookkeeping

    long allocations = 0;
    {
        KXTest::AllocationCounter counter;
        playAround();
        allocations = counter.allocations();
    }

    EXPECT_EQ (allocations, 0);
}

TEST (KXSequencerStorage, LockFreeReadsNeitherAllocateNorLock)
{
    KXSequencer s (nullptr, nullptr);
    s.generateRandomSequence();

    long allocations = 0, locks = 0, sum = 0;
    {
        KXTest::AllocationCounter counter;

        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            sum += s.getStep (0, i).numOfRepeats + s.getStep (1, i).numOfRepeats;

        sum += s.getNumOfSteps() + s.sequenceRange.get().getEnd() + s.infinitySteps.get() + s.triggerNotes[3].get();
        sum += static_cast<long> (s.dryWet.get() + s.slicedDuration.get() + s.fadesBetweenSlices.get());
        s.infinityCounter = s.infinityCounter.get() + 1;
        s.currentStep.exchange (3.0);
        s.playPosition.exchange (0.25);

        allocations = counter.allocations();
        locks = counter.locks();
    }

    EXPECT_GT (sum, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
} // namespace
