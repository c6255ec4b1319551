/*
 * Tests KXAnimator<float> through a subclass that counts timer ticks and records each value with
 * the tick it came in. animate starts a run whose increment is (end - start) / numSteps, for
 * example 1 for 0 to 16 in 16 steps. Each tick reports one value through onValue, and onFinished
 * fires once, in the tick of the last value. The tests cover step counts, stepping down, a run of
 * zero steps, restarting mid-run and from inside onValue, and the timer interval.
 */
#include <vector>

#include <gtest/gtest.h>

#include "gui_kit/KXAnimator.h"
#include "support/KXTestHelpers.h"

namespace
{
/** An animator that numbers its ticks and notes in which tick each value and the end came. */
struct RecordingAnimator : KXAnimator<float>
{
    RecordingAnimator()
    {
        onValue = [this] (float v)
        {
            values.push_back (v);
            valueTicks.push_back (ticks);
        };
        onFinished = [this]
        {
            ++finishes;
            finishTick = ticks;
        };
    }

    void timerCallback() override
    {
        // The tick is counted before the base callback runs, so a value and the finish report the
        // tick they arrived in.
        ++ticks;
        KXAnimator<float>::timerCallback();
    }

    bool runToTheEnd()
    {
        // Pumps messages until the timer stops; the tests assert this returns true before checking
        // results.
        return KXTest::pumpUntil ([this] { return !isTimerRunning(); });
    }

    int ticks = 0;
    std::vector<float> values;
    std::vector<int> valueTicks;
    int finishes = 0;
    int finishTick = -1;
};
} // namespace

TEST (KXAnimator, StepsUpOneIncrementPerTickAndFinishesInTheTickOfTheLastValue)
{
    RecordingAnimator animator;
    animator.numSteps = 16;
    animator.animate (0.0f, 16.0f);
    EXPECT_TRUE (animator.values.empty()); // the first value comes with the first tick

    ASSERT_TRUE (animator.runToTheEnd());
    std::vector<float> expected;
    for (int i = 1; i <= 16; ++i)
        expected.push_back ((float) i);
    EXPECT_EQ (animator.values, expected);
    EXPECT_EQ (animator.ticks, 16);
    EXPECT_EQ (animator.finishes, 1);
    // The 16th tick delivers both the last value and the finish.
    EXPECT_EQ (animator.finishTick, animator.valueTicks.back());
}

TEST (KXAnimator, StepsDownByHundredthsToAboutTheEnd)
{
    RecordingAnimator animator;
    animator.numSteps = 50;
    animator.value = 0.5f;
    animator.animate (0.5f, 0.0f);
    ASSERT_TRUE (animator.runToTheEnd());

    ASSERT_EQ (animator.values.size(), 50u);
    // 0.5 - 0.01 = 0.49 on the first tick; after 50 float additions the last value is only near 0,
    // hence EXPECT_NEAR.
    EXPECT_FLOAT_EQ (animator.values[0], 0.49f);
    EXPECT_FLOAT_EQ (animator.values[1], 0.48f);
    EXPECT_NEAR (animator.values.back(), 0.0f, 1.0e-6f);
    EXPECT_EQ (animator.finishes, 1);
}

TEST (KXAnimator, ARunOfNoStepsOnlyFinishes)
{
    RecordingAnimator animator;
    animator.numSteps = 0;
    animator.animate (0.0f, 1.0f);
    // Zero steps gives a zero increment but still starts the timer; one tick then finishes without
    // reporting a value.
    EXPECT_EQ (animator.increment, 0.0f);
    EXPECT_TRUE (animator.isTimerRunning());

    ASSERT_TRUE (animator.runToTheEnd());
    EXPECT_TRUE (animator.values.empty());
    EXPECT_EQ (animator.ticks, 1);
    EXPECT_EQ (animator.finishes, 1);
    EXPECT_EQ (animator.value, 0.0f);
}

TEST (KXAnimator, AnimateInMidRunStartsOverFromTheNewStart)
{
    RecordingAnimator animator;
    animator.numSteps = 4;
    animator.animate (0.0f, 4.0f);
    // Two manual ticks report 1 and 2; the second animate replaces the run, and only that run
    // finishes.
    animator.timerCallback();
    animator.timerCallback();

    animator.animate (10.0f, 14.0f);
    ASSERT_TRUE (animator.runToTheEnd());
    EXPECT_EQ (animator.values, (std::vector<float>{1.0f, 2.0f, 11.0f, 12.0f, 13.0f, 14.0f}));
    EXPECT_EQ (animator.finishes, 1);
}

TEST (KXAnimator, AValueCallbackMayStartTheNextRun)
{
    RecordingAnimator animator;
    animator.numSteps = 2;
    bool restarted = false;
    // Replacing onValue drops the recorder's tick bookkeeping; restarting at the value 2 runs 2 to
    // 0 in two steps, giving 1 and 0, with one finish overall.
    animator.onValue = [&] (float v)
    {
        animator.values.push_back (v);
        if (!restarted && v == 2.0f)
        {
            restarted = true;
            animator.animate (2.0f, 0.0f);
        }
    };

    animator.animate (0.0f, 2.0f);
    ASSERT_TRUE (animator.runToTheEnd());
    EXPECT_EQ (animator.values, (std::vector<float>{1.0f, 2.0f, 1.0f, 0.0f}));
    EXPECT_EQ (animator.finishes, 1);
}

TEST (KXAnimator, TicksAtItsFrequency)
{
    KXAnimator<float> animator;
    animator.frequencyHz = 50;
    animator.animate (0.0f, 1.0f);
    // 50 Hz gives 1000 / 50 = 20 ms between ticks.
    EXPECT_EQ (animator.getTimerInterval(), 20);
}
