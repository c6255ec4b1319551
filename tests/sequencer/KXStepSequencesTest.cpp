/*
 * Tests the step editing of KXSequencer: rotating the played steps, changing the length, fitting
 * the range, editing repeat counts and locks, clearing locks and resetting. It also checks which
 * events and host gestures each edit sends. Helpers fill both sides with distinct steps and copy
 * them whole, so comparing two copies also catches a change anywhere in the arrays, not only in
 * the played part. Most tests use a bare sequencer built with null arguments; those that watch
 * host gestures use a hosted one. Several tests also check that an edit becomes the new base step
 * and that the fixed-step orders are permutations of the played length.
 */
#include <algorithm>
#include <functional>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "support/KXHostGestures.h"
#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"

namespace
{
/** Gives every step of both sides a distinct whole step: counts 1..16 cycling, every third
    step locked, every fifth reserved, the right side shifted so the sides differ. */
void fillDistinct (KXSequencer& s)
{
    // Worked example: on side 0, step 3 is locked (3 % 3 == 0) with count 3 % 16 + 1 = 4. On side
    // 1 it is unlocked with count 10 % 16 + 1 = 11, because the right side locks where i % 3 == 1.
    // Counts stay within 1..16, and notify is off, so filling sends no events.
    for (std::uint8_t side = 0; side < 2; ++side)
        for (std::uint8_t i = 0; i < KXSequencer::maxSteps; ++i)
            s.setStep (side, i, {i % 5 == 0, i % 3 == side, static_cast<std::uint8_t> ((i + side * 7) % 16 + 1)},
                       false);
}

// Copies all maxSteps steps of both sides, including those beyond the length, so a whole-array
// comparison sees any stray change.
std::array<KXSequencer::Sequence, 2> stepsOf (const KXSequencer& s)
{
    std::array<KXSequencer::Sequence, 2> steps;

    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            steps[side][static_cast<size_t> (i)] = s.getStep (side, i);

    return steps;
}

// The four-iterator is_permutation also compares lengths, so an empty or wrongly sized order
// fails, and so does one with a repeated index.
bool isPermutationOfFirst (const std::vector<int>& order, int n)
{
    std::vector<int> expected (static_cast<size_t> (n));
    std::iota (expected.begin(), expected.end(), 0);
    return std::is_permutation (order.begin(), order.end(), expected.begin(), expected.end());
}

// Indices 0 to 5 cover every length the other tests use, from two steps (index 0) to 64 (index 5).
TEST (KXStepSequences, MovesRotateThePlayedStepsOfBothSidesAtEveryLength)
{
    for (std::uint8_t index = 0; index < 6; ++index)
    {
        KXSequencer s (nullptr, nullptr);
        s.setNumOfStepsIndex (index, false);
        fillDistinct (s);
        const auto n = static_cast<size_t> (s.getNumOfSteps());
        const auto before = stepsOf (s);

        s.setMoveSequenceToRight();
        auto moved = stepsOf (s);

        for (size_t side = 0; side < 2; ++side)
        {
            // A right move brings the last played step to the front; at length 16, moved[0] is
            // before[15] and moved[5] is before[4].
            EXPECT_EQ (moved[side][0], before[side][n - 1]) << "length " << n;

            for (size_t i = 1; i < n; ++i)
                EXPECT_EQ (moved[side][i], before[side][i - 1]) << "length " << n << " step " << i;

            for (size_t i = n; i < KXSequencer::maxSteps; ++i)
                EXPECT_EQ (moved[side][i], before[side][i]) << "steps beyond the length stay";
        }

        s.setMoveSequenceToLeft();
        // fillDistinct locks every third step, so this also shows that locked steps rotate with
        // the rest instead of staying in place.
        EXPECT_EQ (stepsOf (s), before) << "right then left restores everything, locks included, at length " << n;

        // A left move sends the first step to the last played slot, the mirror of the right move.
        s.setMoveSequenceToLeft();
        moved = stepsOf (s);

        for (size_t side = 0; side < 2; ++side)
        {
            EXPECT_EQ (moved[side][n - 1], before[side][0]);

            for (size_t i = n; i < KXSequencer::maxSteps; ++i)
                EXPECT_EQ (moved[side][i], before[side][i]);
        }

        s.setMoveSequenceToRight();
        EXPECT_EQ (stepsOf (s), before);
    }
}

// With two steps, a move either way is a swap: right gives (7, 3), left gives (3, 7), and the
// second left gives (7, 3) again.
TEST (KXStepSequences, TwoStepsSwapWhicheverWayTheyMove)
{
    KXSequencer s (nullptr, nullptr);
    s.setNumOfStepsIndex (0, false);
    s.setStep (0, 0, {false, false, 3}, false);
    s.setStep (0, 1, {false, true, 7}, false);

    s.setMoveSequenceToRight();
    EXPECT_EQ (s.getStep (0, 0), (KXStep{false, true, 7}));
    EXPECT_EQ (s.getStep (0, 1), (KXStep{false, false, 3}));

    s.setMoveSequenceToLeft();
    s.setMoveSequenceToLeft();
    EXPECT_EQ (s.getStep (0, 0), (KXStep{false, true, 7}));
}

TEST (KXStepSequences, ShorteningAndLengtheningKeepsTheStepsBeyondTheLength)
{
    KXSequencer s (nullptr, nullptr);
    s.setNumOfStepsIndex (5, false);
    fillDistinct (s);
    const auto before = stepsOf (s);

    // Shrinking to 16 steps and growing back to 64 must keep steps 16 to 63 untouched.
    s.setNumOfStepsIndex (3, false);
    s.setNumOfStepsIndex (5, false);

    EXPECT_EQ (stepsOf (s), before);
}

TEST (KXStepSequences, TheRangeFollowsTheLength)
{
    struct Case
    {
        std::uint8_t fromIndex;
        KXSequencer::StepRange range;
        std::uint8_t toIndex;
        KXSequencer::StepRange expected;
    };

    // At length 16 the last index is 15 and n - 2 is 14, so {20, 40} becomes {14, 15}, leaving at
    // least two steps in the range.
    const Case cases[]{
        {5, {0, 63}, 3, {0, 15}},                            // the window-closed case: no more steps beyond the last
        {5, {20, 40}, 3, {14, 15}},                          // a start beyond n - 2 moves to n - 2
        {5, {14, 40}, 3, {14, 15}}, {5, {5, 9}, 3, {5, 15}}, // the end goes to the last step, the start stays
        {3, {2, 9}, 5, {2, 63}},                             // growing also ends at the last step
        {3, {0, 15}, 0, {0, 1}},    {0, {0, 1}, 1, {0, 3}},
    };

    for (const auto& c : cases)
    {
        KXSequencer s (nullptr, nullptr);
        s.setNumOfStepsIndex (c.fromIndex, false);
        s.setSequenceRange (c.range);
        // The range is stored while the old length holds; only the length change fits it.
        s.setNumOfStepsIndex (c.toIndex, true);

        EXPECT_EQ (s.sequenceRange.get(), c.expected) << int (c.fromIndex) << " -> " << int (c.toIndex);
    }
}

TEST (KXStepSequences, LengthChangesRefreshTheOrdersAndReportTheIndex)
{
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;
    KXTest::SequencerEvents events (s);
    KXTest::HostGestures host (*hosted.processor);

    // The indices come out of order, so both growing and shrinking are checked to draw orders of
    // the new length.
    for (std::uint8_t index : {0, 5, 2, 4, 1, 3})
    {
        s.setNumOfStepsIndex (index, false);
        const auto n = KXGlobal::numOfSteps[index];

        EXPECT_TRUE (isPermutationOfFirst (s.getFixedSteps (0), n)) << int (n);
        EXPECT_TRUE (isPermutationOfFirst (s.getFixedSteps (1), n)) << int (n);
    }

    events.clear();
    host.clear();
    const auto orders = s.getFixedSteps (0);

    // The loop ended at index 3, so this is no change at all; indices 6 and 200 lie outside the
    // six the other tests use.
    s.setNumOfStepsIndex (3, false);
    s.setNumOfStepsIndex (6, false);
    s.setNumOfStepsIndex (200, true);

    // Even with notify set on the last call, none of these three calls may send an event or a host
    // gesture.
    EXPECT_EQ (events.joined(), "");
    EXPECT_EQ (host.joined(), "");
    EXPECT_EQ (s.getFixedSteps (0), orders) << "an unchanged length keeps the orders";
}

TEST (KXStepSequences, FixedStepOrdersAreFreshPermutations)
{
    KXSequencer s (nullptr, nullptr);
    s.setNumOfStepsIndex (5, false);

    std::set<std::vector<int>> seen;

    for (int i = 0; i < 20; ++i)
    {
        // Each repeat edit draws new orders for both sides. 20 rounds give 40 orders, and at least
        // 36 must differ, which leaves room for a few repeats.
        s.setNumOfRepeatsForStep (0, 0, 2);

        for (std::uint8_t side = 0; side < 2; ++side)
        {
            const auto order = s.getFixedSteps (side);
            EXPECT_TRUE (isPermutationOfFirst (order, 64));
            seen.insert (order);
        }
    }

    EXPECT_GT (seen.size(), 35u) << "each refresh draws new, independent orders";
}

TEST (KXStepSequences, TheRangeIsKeptInsideTheStepArrays)
{
    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);

    // The default length is 16 and its stored range is 0..15, so setting the same range sends
    // nothing.
    s.setSequenceRange ({0, 15});
    EXPECT_EQ (events.joined(), "") << "the stored range changes nothing";

    // Both ends are clamped to the last array index, 63, so {70, 90} collapses to the single step
    // 63.
    s.setSequenceRange ({70, 90});
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (63, 63));

    s.setSequenceRange ({10, 200});
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (10, 63));

    s.setSequenceRange ({3, 5});
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (3, 5)) << "not fitted to the length";

    EXPECT_EQ (events.joined(), "sequenceRangeChanged 63 63, sequenceRangeChanged 10 63, sequenceRangeChanged 3 5");
}

TEST (KXStepSequences, RepeatCountsAreLimitedAndLockedStepsKeepTheirs)
{
    struct Case
    {
        bool link;
        bool leftLocked;
        bool rightLocked;
        std::uint8_t side;
        std::uint8_t repeats;
        std::uint8_t expectedLeft;
        std::uint8_t expectedRight;
    };

    // Counts are clamped to 1..16 (0 gives 1, 17 and 255 give 16). A locked step keeps its count,
    // and when the sides are linked the same count goes to every unlocked side.
    const Case cases[]{
        {false, false, false, 0, 5, 5, 1},    {false, false, false, 1, 5, 1, 5},
        {false, false, false, 9, 5, 1, 5}, // any side but 0 is the right one
        {false, false, false, 0, 0, 1, 1},    {false, false, false, 0, 17, 16, 1},
        {false, false, false, 0, 255, 16, 1}, {false, true, false, 0, 5, 1, 1},
        {true, false, false, 1, 5, 5, 5},     {true, true, false, 0, 5, 1, 5}, // linked: only the unlocked side changes
        {true, false, true, 0, 5, 5, 1},      {true, true, true, 0, 5, 1, 1},
    };

    for (const auto& c : cases)
    {
        KXSequencer s (nullptr, nullptr);
        s.setLinkSequencersActive (c.link, false);
        s.setStep (0, 3, {false, c.leftLocked, 1}, false);
        s.setStep (1, 3, {false, c.rightLocked, 1}, false);
        KXTest::SequencerEvents events (s);

        // The event names the side as passed, so side 9 reports 9 even though the right side is
        // edited.
        s.setNumOfRepeatsForStep (c.side, 3, c.repeats);

        EXPECT_EQ (s.getStep (0, 3).numOfRepeats, c.expectedLeft) << &c - cases;
        EXPECT_EQ (s.getStep (1, 3).numOfRepeats, c.expectedRight) << &c - cases;
        EXPECT_EQ (events.joined(), "numOfRepeatsForStepChanged " + juce::String (c.side) + " 3")
            << "one event, also when nothing changed";
        EXPECT_EQ (s.getBaseStep (0, 3), s.getStep (0, 3)) << "the edit is the new base";
        EXPECT_EQ (s.getBaseStep (1, 3), s.getStep (1, 3));
    }
}

TEST (KXStepSequences, LockTogglesFollowTheLink)
{
    struct Case
    {
        bool link;
        bool leftLocked;
        bool rightLocked;
        std::uint8_t side;
        bool expectedLeft;
        bool expectedRight;
    };

    // Unlinked, only the chosen side toggles. Linked, both sides take the inverse of the chosen
    // side's flag: in case {true, false, true, 0} the left goes false to true and the right stays
    // true.
    const Case cases[]{
        {false, false, false, 0, true, false}, {false, false, true, 0, true, true}, {false, true, true, 1, true, false},
        {true, false, true, 0, true, true}, // linked steps end with equal flags
        {true, true, false, 0, false, false},  {true, false, false, 1, true, true}, {true, true, true, 1, false, false},
    };

    for (const auto& c : cases)
    {
        KXSequencer s (nullptr, nullptr);
        s.setLinkSequencersActive (c.link, false);
        s.setStep (0, 2, {true, c.leftLocked, 4}, false);
        s.setStep (1, 2, {false, c.rightLocked, 6}, false);
        KXTest::SequencerEvents events (s);

        s.setLockForStep (c.side, 2);

        // The reserved flag and the count must survive the toggle; only the lock flag may change.
        EXPECT_EQ (s.getStep (0, 2), (KXStep{true, c.expectedLeft, 4})) << &c - cases;
        EXPECT_EQ (s.getStep (1, 2), (KXStep{false, c.expectedRight, 6})) << &c - cases;
        EXPECT_EQ (events.joined(), "lockForStepChanged " + juce::String (c.side) + " 2");
    }
}

TEST (KXStepSequences, StepsOutsideTheArraysAreIgnored)
{
    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);
    const auto before = stepsOf (s);

    // Index 64 is one past the last step and 200 is far out, so all three calls must be dropped.
    s.setStep (0, 64, {true, true, 9}, true);
    s.setNumOfRepeatsForStep (0, 64, 9);
    s.setLockForStep (1, 200);

    EXPECT_EQ (stepsOf (s), before);
    EXPECT_EQ (events.joined(), "");
    // A fresh sequencer has no fixed orders yet, and the ignored calls must not draw them.
    EXPECT_TRUE (s.getFixedSteps (0).empty());
}

TEST (KXStepSequences, SetStepStoresTheWholeStepAndNotifiesOnRequest)
{
    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);

    s.setStep (0, 5, {true, true, 12}, false);
    EXPECT_EQ (events.joined(), "");
    s.setStep (1, 5, {true, false, 3}, true);
    EXPECT_EQ (events.joined(), "sequencesWereUpdated");

    EXPECT_EQ (s.getStep (0, 5), (KXStep{true, true, 12}));
    EXPECT_EQ (s.getStep (1, 5), (KXStep{true, false, 3}));
    EXPECT_EQ (s.getBaseStep (0, 5), (KXStep{true, true, 12}));
    // Storing a step draws the orders at the default length of 16, here checked on the side that
    // was not edited first.
    EXPECT_TRUE (isPermutationOfFirst (s.getFixedSteps (1), 16));
}

TEST (KXStepSequences, ClearingTheLocksLeavesLockModeAndKeepsTheCounts)
{
    for (const bool modeOn : {false, true})
    {
        KXTest::HostedSequencer hosted;
        auto& s = hosted.sequencer;
        // Lock mode is switched on before the fill, so whatever the switch does cannot overwrite
        // the distinct steps.
        s.setLockStepsActive (modeOn, true);
        fillDistinct (s);
        const auto before = stepsOf (s);
        KXTest::SequencerEvents events (s);
        KXTest::HostGestures host (*hosted.processor);

        s.resetLockSteps();

        for (std::uint8_t side = 0; side < 2; ++side)
        {
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
            {
                // Only the lock flag is cleared; counts and reserved flags stay as they were.
                auto expected = before[side][static_cast<size_t> (i)];
                expected.locked = false;
                EXPECT_EQ (s.getStep (side, i), expected);
            }
        }

        EXPECT_FALSE (s.lockStepsActive.get());
        EXPECT_EQ (events.joined(),
                   modeOn ? "lockStepsActiveChanged false, sequencesWereUpdated" : "sequencesWereUpdated");
        // Only when lock mode was on does clearing turn it off, sending the mode event before the
        // update and a full begin, value, end gesture to the host.
        EXPECT_EQ (host.joined(), modeOn ? "begin 11, value 11 0, end 11" : "");
    }
}

TEST (KXStepSequences, ResetGivesBothSidesTheClearedLeftSequence)
{
    KXSequencer s (nullptr, nullptr);
    fillDistinct (s);
    KXTest::SequencerEvents events (s);

    s.reset();

    // The reset clears locks and counts on the left, then copies the left to both sides, so the
    // right gains the left's reserved flags.
    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            EXPECT_EQ (s.getStep (side, i), (KXStep{i % 5 == 0, false, 1}))
                << "the left reserved flags travel to the right";

    EXPECT_EQ (events.joined(), "sequencesWereUpdated");

    // Raising and lowering the complexity rebuilds from the base steps; counts of 1 afterwards
    // show that the reset stored its result as the base.
    s.setComplexity (1.0, false, true);
    s.setComplexity (0.0, false, true);

    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            EXPECT_EQ (s.getStep (side, i).numOfRepeats, 1) << "the reset is the new base";
}

TEST (KXStepSequences, EditEventsAndBaseRefresh)
{
    using Operation = std::function<void (KXSequencer&)>;

    // Each edit must send exactly the one event paired with it.
    const std::vector<std::pair<Operation, const char*>> operations{
        {[] (KXSequencer& s) { s.setMoveSequenceToRight(); }, "sequencesWereUpdated"},
        {[] (KXSequencer& s) { s.setMoveSequenceToLeft(); }, "sequencesWereUpdated"},
        {[] (KXSequencer& s) { s.reset(); }, "sequencesWereUpdated"},
        {[] (KXSequencer& s) { s.resetLockSteps(); }, "sequencesWereUpdated"},
        {[] (KXSequencer& s) { s.setNumOfRepeatsForStep (0, 1, 5); }, "numOfRepeatsForStepChanged 0 1"},
        {[] (KXSequencer& s) { s.setLockForStep (1, 1); }, "lockForStepChanged 1 1"},
    };

    for (const auto& [operation, expected] : operations)
    {
        KXSequencer s (nullptr, nullptr);
        fillDistinct (s);
        KXTest::SequencerEvents events (s);

        operation (s);

        EXPECT_EQ (events.joined(), expected);
        // Each edit must leave fixed orders drawn for the default length of 16.
        EXPECT_EQ (s.getFixedSteps (0).size(), 16u);

        for (std::uint8_t side = 0; side < 2; ++side)
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
                EXPECT_EQ (s.getBaseStep (side, i), s.getStep (side, i)) << expected;
    }
}
} // namespace
