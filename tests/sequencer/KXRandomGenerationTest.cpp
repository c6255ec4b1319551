/*
 * Tests random generation of step repeat counts, the remix variant, complexity flattening and the
 * random range setter. setAll writes its count through setStep, so the count becomes the base as
 * well. countOf tallies the steps of one side that have a given count, across all maxSteps and not
 * only the playing length. Several tests first set complexity 1.0 so that no step is flattened to
 * one repeat before the check. The random tests draw many times, and each draw must pass the same
 * bounds.
 */
#include <gtest/gtest.h>

#include "support/KXHostGestures.h"
#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"

namespace
{
// Counts over all maxSteps, including the steps beyond the playing length.
int countOf (const KXSequencer& s, std::uint8_t side, int repeats)
{
    int count = 0;

    for (int i = 0; i < KXSequencer::maxSteps; ++i)
        count += s.getStep (side, i).numOfRepeats == repeats ? 1 : 0;

    return count;
}

/** Gives every step of both sides the count, through setStep, so that it is also the base. */
void setAll (KXSequencer& s, std::uint8_t repeats)
{
    for (std::uint8_t side = 0; side < 2; ++side)
        for (std::uint8_t i = 0; i < KXSequencer::maxSteps; ++i)
            s.setStep (side, i, {false, false, repeats}, false);
}

TEST (KXRandomGeneration, DefaultRangesGiveOneToEightWithAQuarterResting)
{
    KXSequencer s (nullptr, nullptr);
    // Tallies of each count 0..16, kept per side.
    std::array<std::array<int, 17>, 2> seen{};

    for (int draw = 0; draw < 300; ++draw)
    {
        s.generateRandomSequence();

        for (std::uint8_t side = 0; side < 2; ++side)
        {
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
            {
                const auto repeats = s.getStep (side, i).numOfRepeats;
                ASSERT_GE (repeats, 1);
                ASSERT_LE (repeats, 8) << "also beyond the length, step " << i;
                ++seen[side][repeats];
            }

            // Default generation rests at least a quarter of each side, 16 of 64 steps at one
            // repeat.
            ASSERT_GE (countOf (s, side, 1), 16);
        }
    }

    for (std::uint8_t side = 0; side < 2; ++side)
        for (int repeats = 1; repeats <= 8; ++repeats)
            EXPECT_GT (seen[side][static_cast<size_t> (repeats)], 100) << "every count of the range is drawn";
}

TEST (KXRandomGeneration, ATopRangeGivesFifteenAndSixteen)
{
    KXSequencer s (nullptr, nullptr);
    s.setComplexity (1.0, false, false);
    s.setStereoSequencerActive (false, false);
    // With stereo off, the range set for side 0 reaches both sides, as the range tests below show.
    // Range {14, 14} yields only 15 or 16, with at least 16 steps per side at 15.
    s.setRandomRange (0, {14, 14}, true);

    for (int draw = 0; draw < 200; ++draw)
    {
        s.generateRandomSequence();

        for (std::uint8_t side = 0; side < 2; ++side)
        {
            EXPECT_EQ (countOf (s, side, 15) + countOf (s, side, 16), 64);
            EXPECT_GE (countOf (s, side, 15), 16);
        }
    }
}

TEST (KXRandomGeneration, RangeStartsBeyondTheBarGiveSixteen)
{
    KXSequencer s (nullptr, nullptr);
    s.setComplexity (1.0, false, false);
    s.setStereoSequencerActive (false, false);
    // A range starting beyond 14 gives 16 on every step, even with an end of 200.
    s.setRandomRange (0, {15, 200}, true);
    s.generateRandomSequence();

    EXPECT_EQ (countOf (s, 0, 16), 64);
    EXPECT_EQ (countOf (s, 1, 16), 64);
}

TEST (KXRandomGeneration, LockedStepsKeepTheirCounts)
{
    for (const auto type : {KXRandomType::random, KXRandomType::remix})
    {
        KXSequencer s (nullptr, nullptr);
        s.setRandomType (type);
        setAll (s, 5);

        // Locks every third step, alternating between the sides through i % 2.
        for (std::uint8_t i = 0; i < KXSequencer::maxSteps; i += 3)
            s.setStep (i % 2, i, {true, true, 11}, false);

        for (int draw = 0; draw < 50; ++draw)
        {
            s.generateRandomSequence();

            for (std::uint8_t i = 0; i < KXSequencer::maxSteps; i += 3)
                ASSERT_EQ (s.getStep (i % 2, i), (KXStep{true, true, 11}));
        }
    }
}

TEST (KXRandomGeneration, LinkCopiesTheLeftCountsToTheUnlockedRightSteps)
{
    KXSequencer s (nullptr, nullptr);
    s.setLinkSequencersActive (true, false);
    s.setComplexity (1.0, false, false);
    s.setStep (1, 4, {false, true, 13}, false);
    // Written directly rather than through setRandomRange; step counts of 15 and 16 would show if
    // this range were used.
    s.randomRange[1] = {14, 14}; // the right range plays no part while linked

    for (int draw = 0; draw < 50; ++draw)
    {
        s.generateRandomSequence();

        for (int i = 0; i < KXSequencer::maxSteps; ++i)
        {
            // Step 4 is locked and keeps its own count, while every other right step copies the
            // left count.
            if (i == 4)
                ASSERT_EQ (s.getStep (1, i), (KXStep{false, true, 13}));
            else
                ASSERT_EQ (s.getStep (1, i).numOfRepeats, s.getStep (0, i).numOfRepeats) << i;
        }
    }
}

TEST (KXRandomGeneration, RemixWalksEachPlayingStepByOne)
{
    struct Case
    {
        std::uint8_t index;
        KXStep before;
        std::vector<int> allowed;
    };

    // Range indexes 0..5 cover counts 2..7 here. A 2 at the bottom can only go up, a 7 at the top
    // only down, a 10 above the range drops to 7, and a 4 may go either way. Counts of 1, locked
    // steps and steps beyond the playing length stay put.
    const std::vector<Case> cases{
        {0, {false, false, 2}, {3}},   {1, {false, false, 7}, {6}},  // at the top of the range: down
        {2, {false, false, 10}, {7}},                                // above the range: back to its top
        {3, {false, false, 1}, {1}},                                 // resting steps stay
        {4, {false, true, 5}, {5}},                                  // locked
        {5, {true, false, 4}, {3, 5}}, {20, {false, false, 9}, {9}}, // beyond the length
    };

    for (int draw = 0; draw < 40; ++draw)
    {
        KXSequencer s (nullptr, nullptr);
        s.setRandomType (KXRandomType::remix);
        s.setStereoSequencerActive (false, false);
        s.setRandomRange (0, {0, 5}, true);

        for (const auto& c : cases)
            s.setStep (0, c.index, c.before, false);

        const auto orders = s.getFixedSteps (0);
        s.generateRandomSequence();

        for (const auto& c : cases)
        {
            const auto after = s.getStep (0, c.index);
            EXPECT_NE (std::find (c.allowed.begin(), c.allowed.end(), after.numOfRepeats), c.allowed.end())
                << int (c.index) << " became " << int (after.numOfRepeats);
            EXPECT_EQ (after.locked, c.before.locked);
            EXPECT_EQ (after.reserved, c.before.reserved);
        }

        EXPECT_EQ (s.getFixedSteps (0), orders) << "a remix keeps the base and the orders";
        // Base step 0 stays at 2 even though its count has moved to 3.
        EXPECT_EQ (s.getBaseStep (0, 0).numOfRepeats, 2);
    }
}

TEST (KXRandomGeneration, RemixOfARestingSequenceFillsItWithoutRefreshingTheBase)
{
    KXSequencer s (nullptr, nullptr);
    s.setRandomType (KXRandomType::remix);
    // A new sequencer's base is all ones, as the last flattening test shows. A remix fills between
    // a quarter and all but one of the steps without creating orders.
    s.generateRandomSequence();

    EXPECT_GE (countOf (s, 0, 1), 16);
    EXPECT_LT (countOf (s, 0, 1), 64);
    EXPECT_TRUE (s.getFixedSteps (0).empty());
    EXPECT_EQ (s.getBaseStep (0, 0).numOfRepeats, 1);
}

TEST (KXRandomGeneration, AComplexityChangeAfterARemixReturnsToTheBase)
{
    KXSequencer s (nullptr, nullptr);
    s.generateRandomSequence();
    s.setRandomType (KXRandomType::remix);

    std::array<KXStep, KXSequencer::maxSteps> base;

    for (int i = 0; i < KXSequencer::maxSteps; ++i)
        base[static_cast<size_t> (i)] = s.getBaseStep (0, i);

    s.generateRandomSequence();
    // A complexity change rebuilds the counts from the base and drops the remix; at 1.0 nothing is
    // flattened, so the counts equal the base.
    s.setComplexity (1.0, false, true);

    for (int i = 0; i < KXSequencer::maxSteps; ++i)
        EXPECT_EQ (s.getStep (0, i), base[static_cast<size_t> (i)]);
}

TEST (KXRandomGeneration, GenerationEvents)
{
    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);

    s.generateRandomSequence();
    EXPECT_EQ (events.joined(), "sequencesWereUpdated, sequencesWereUpdated")
        << "the complexity update, then the generation";

    events.clear();
    // Clearing after setRandomType discards any event it sent, so only the generation is counted.
    s.setRandomType (KXRandomType::remix);
    events.clear();
    s.generateRandomSequence();
    EXPECT_EQ (events.joined(), "sequencesWereUpdated");
}

TEST (KXRandomGeneration, ComplexityFlattensStepsInTheFixedOrder)
{
    struct Case
    {
        std::uint8_t lengthIndex;
        double complexity;
        int flattened;
    };

    // At most n - 1 playing steps flatten: 16 steps flatten 15 at complexity 0 and none at 1.0.
    // The expected numbers match ceil((n - 1) * (1 - complexity)); for example, 8 steps at 0.3
    // give 7 * 0.7 = 4.9, so 5.
    const Case cases[]{{3, 0.4, 9}, {3, 1.0, 0}, {3, 0.0, 15}, {0, 0.99, 1}, {0, 1.0, 0}, {5, 0.5, 32}, {2, 0.3, 5}};

    for (const auto& c : cases)
    {
        KXSequencer s (nullptr, nullptr);
        s.setNumOfStepsIndex (c.lengthIndex, false);
        s.setComplexity (1.0, false, false);
        setAll (s, 6);
        s.setComplexity (c.complexity, false, true);

        const auto n = s.getNumOfSteps();

        for (std::uint8_t side = 0; side < 2; ++side)
        {
            const auto order = s.getFixedSteps (side);
            EXPECT_EQ (countOf (s, side, 1), c.flattened) << n << " steps at " << c.complexity;

            // Flattening follows the fixed order: the first places in the order drop to 1, and the
            // rest keep 6.
            for (int place = 0; place < n; ++place)
                EXPECT_EQ (s.getStep (side, order[static_cast<size_t> (place)]).numOfRepeats,
                           place < c.flattened ? 1 : 6);
        }
    }
}

TEST (KXRandomGeneration, LockedStepsAreNotFlattenedNorReplaced)
{
    KXSequencer s (nullptr, nullptr);
    s.setComplexity (1.0, false, false);
    setAll (s, 6);
    const auto order = s.getFixedSteps (0);
    // The first step in the order, so the first one flattening would reach.
    const auto firstToGo = static_cast<std::uint8_t> (order[0]);

    s.setLockForStep (0, firstToGo);
    // Locking can change the order, so it is read again afterwards.
    const auto newOrder = s.getFixedSteps (0);
    s.setComplexity (0.4, false, true);

    // Nine places flatten at 0.4, minus one if the locked step is still among the first nine of
    // the new order, because that step is skipped rather than replaced by the next one.
    EXPECT_EQ (countOf (s, 0, 1),
               9 - (std::find (newOrder.begin(), newOrder.begin() + 9, firstToGo) != newOrder.begin() + 9 ? 1 : 0));
    EXPECT_EQ (s.getStep (0, firstToGo), (KXStep{false, true, 6}));
}

TEST (KXRandomGeneration, ComplexityWithoutOrdersRestoresTheBase)
{
    KXSequencer s (nullptr, nullptr);
    s.momentaryDensity (4, true); // counts change, base and orders do not
    // With no orders yet, a complexity change just restores the base, which is all ones.
    s.setComplexity (0.0, false, true);

    EXPECT_EQ (countOf (s, 0, 1), 64);
    EXPECT_TRUE (s.getFixedSteps (0).empty());
}

TEST (KXRandomGeneration, SettingTheComplexity)
{
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;
    s.setComplexity (1.0, true, false);
    setAll (s, 6);
    KXTest::SequencerEvents events (s);
    KXTest::HostGestures host (*hosted.processor);

    // Setting the value already held sends nothing to listeners or to the host.
    s.setComplexity (1.0, false, true);
    EXPECT_EQ (events.joined(), "");
    EXPECT_EQ (host.joined(), "");

    // A changed value reaches listeners and reaches the host as one gesture on parameter 3, while
    // the counts stay untouched.
    s.setComplexity (0.5, false, false);
    EXPECT_EQ (events.joined(), "complexityChanged 0.50000000");
    EXPECT_EQ (host.joined(), "begin 3, value 3 0.5, end 3");
    EXPECT_EQ (countOf (s, 0, 6), 64) << "the sequences are not rebuilt";
}

TEST (KXRandomGeneration, RandomRangesFollowStereoAndLink)
{
    struct Case
    {
        bool stereo;
        bool link;
        const char* events;
        KXSequencer::StepRange left;
        KXSequencer::StepRange right;
    };

    // With stereo off or link on, a range set for one side is copied to both sides and both are
    // announced. With stereo on and no link, only the right side changes and the left keeps {0,
    // 6}. None of these cases pushes anything to the host.
    const Case cases[]{
        {false, false, "randomRangeChanged 0 1 4 true, randomRangeChanged 1 1 4 true", {1, 4}, {1, 4}},
        {true, true, "randomRangeChanged 0 1 4 true, randomRangeChanged 1 1 4 true", {1, 4}, {1, 4}},
        {true, false, "randomRangeChanged 1 1 4 true", {0, 6}, {1, 4}},
    };

    for (const auto& c : cases)
    {
        KXTest::HostedSequencer hosted;
        auto& s = hosted.sequencer;
        s.setStereoSequencerActive (c.stereo, false);
        s.setLinkSequencersActive (c.link, false);
        KXTest::SequencerEvents events (s);
        KXTest::HostGestures host (*hosted.processor);

        s.setRandomRange (1, {1, 4}, true);

        EXPECT_EQ (events.joined(), c.events);
        EXPECT_EQ (s.randomRange[0].get(), c.left);
        EXPECT_EQ (s.randomRange[1].get(), c.right);
        EXPECT_EQ (host.joined(), "");
    }
}

TEST (KXRandomGeneration, AnUnchangedRangeOrAnUnknownSideChangesNothing)
{
    KXSequencer s (nullptr, nullptr);
    s.setRandomRange (1, {2, 9}, false);
    s.setStereoSequencerActive (false, false);
    KXTest::SequencerEvents events (s);

    // {0, 6} equals side 0's current range and side 2 does not exist, so neither call sends an
    // event or touches side 1.
    s.setRandomRange (0, {0, 6}, true);
    s.setRandomRange (2, {3, 3}, true);

    EXPECT_EQ (events.joined(), "");
    EXPECT_EQ (s.randomRange[1].get(), KXSequencer::StepRange (2, 9));
}
} // namespace
