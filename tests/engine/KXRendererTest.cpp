#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/KXAllocationCounter.h"
#include "support/KXTestAudioPath.h"

using KXTest::CodedSignal;

namespace
{
constexpr double rate = 44100.0;
constexpr int eighth = 11025;        // "1/8" at 120 BPM and 44.1 kHz
constexpr int liveRampSamples = 220; // 5 ms at 44.1 kHz

struct RendererTest : ::testing::Test
{
    RendererTest()
    {
        path.prepare (rate);
        path.sequencer.setFadesBetweenSlices (0.0, true);
    }

    void play() { path.playhead.setPlaying (true, false); }
    void stop() { path.playhead.setPlaying (false, false); }

    /** Current step after processing up to the middle of each of the next steps. */
    std::vector<int> stepsOver (int numSteps, int stepLength)
    {
        std::vector<int> seen;
        path.run (stepLength / 2);
        for (int i = 0; i < numSteps; ++i)
        {
            seen.push_back (static_cast<int> (path.sequencer.currentStep.load()));
            path.run (stepLength);
        }
        return seen;
    }

    KXTest::AudioPath path;
};

float expectedFadeIn (float x, int t, int fade)
{
    return x * (static_cast<float> (t) / static_cast<float> (fade));
}
} // namespace

TEST_F (RendererTest, SingleRepeatStepsPassTheInputBitExactly)
{
    path.sequencer.setFadesBetweenSlices (0.5, true);
    play();
    const auto out = path.run (5 * eighth + 333);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < out.getNumSamples(); ++n)
            ASSERT_EQ (out.getSample (ch, n), CodedSignal::sample (ch, n)) << "channel " << ch << " sample " << n;
}

TEST_F (RendererTest, FourRepeatsReplayTheStepStartOnTheGrid)
{
    path.setAllRepeats (4);
    play();
    const auto out = path.run (3 * eighth);

    // Step 1 (the live-input ramp of the start is long over): replays of 2756, 2756, 2756, 2757
    // samples, each with fades of 5 % (fades 0), the first live, the others from the step start.
    const int offsets[]{0, 2756, 5512, 8268};
    const int lengths[]{2756, 2756, 2756, 2757};
    const int stepStart = eighth;

    for (int k = 0; k < 4; ++k)
    {
        const auto fade = static_cast<int> (static_cast<double> (lengths[k]) * 0.1 * 0.5);
        ASSERT_EQ (fade, 137);

        for (int t = 0; t < lengths[k]; ++t)
        {
            const auto n = stepStart + offsets[k] + t;
            const auto source = CodedSignal::sample (0, stepStart + t);
            auto expected = source;

            if (t < fade)
                expected = expectedFadeIn (source, t, fade);
            else if (t >= lengths[k] - fade)
                expected = source * (static_cast<float> (lengths[k] - t) / static_cast<float> (fade));

            ASSERT_EQ (out.getSample (0, n), expected) << "replay " << k << " t " << t;
        }
    }

    EXPECT_EQ (path.sequencer.renderer->getChannelEngine (0).getReplayCount(), 4);
}

TEST_F (RendererTest, FirstReplayOfAStartIsTheLiveInput)
{
    path.setAllRepeats (4);
    play();
    const auto out = path.run (2756);

    // The live input ramps out over 5 ms while the first replay (the same input) fades in.
    for (int t = liveRampSamples; t < 2756 - 137; ++t)
        ASSERT_EQ (CodedSignal::indexOf (0, out.getSample (0, t)), t) << t;
}

TEST_F (RendererTest, ASingleRepeatStepBeforeARepeatedOneFadesOut)
{
    path.sequencer.setStep (0, 1, KXStep{false, false, 2}, false);
    play();
    const auto out = path.run (eighth + 10);

    const int fade = 551; // 5 % of 11025
    for (int t = eighth - fade; t < eighth; ++t)
        ASSERT_EQ (out.getSample (0, t),
                   CodedSignal::sample (0, t) * (static_cast<float> (eighth - t) / static_cast<float> (fade)))
            << t;

    // The next step's first replay fades in from silence.
    EXPECT_EQ (out.getSample (0, eighth), 0.0f);
}

TEST_F (RendererTest, ReplaysShorterThan100SamplesStaySilent)
{
    path.setAllRepeats (16);
    path.sequencer.setQuantization (KXNoteLength::sixtyFourth, true); // 1378.125 samples, replays of 86
    play();
    const auto out = path.run (20000);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = liveRampSamples; n < out.getNumSamples(); ++n)
            ASSERT_EQ (out.getSample (ch, n), 0.0f) << n;
}

TEST_F (RendererTest, StepOrderForEachMotion)
{
    const int step = 3675; // "1/16T"
    path.sequencer.setQuantization (KXNoteLength::sixteenthTriplet, true);
    path.sequencer.setSequenceRange ({0, 3});

    struct Case
    {
        KXMotion motion;
        std::vector<int> expected;
    };

    for (const auto& c : {Case{KXMotion::forward, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
                          Case{KXMotion::backward, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2}},
                          Case{KXMotion::pingPong, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}}})
    {
        path.sequencer.setMotion (c.motion, true);
        play();
        EXPECT_EQ (stepsOver (10, step), c.expected) << static_cast<int> (c.motion);
        stop();
        path.run (step);
    }
}

TEST_F (RendererTest, SwitchingMotionRepeatsTheStepOnce)
{
    const int step = 3675;
    path.sequencer.setQuantization (KXNoteLength::sixteenthTriplet, true);
    path.sequencer.setSequenceRange ({0, 3});
    play();

    auto seen = stepsOver (3, step);
    path.sequencer.setMotion (KXMotion::backward, true);
    for (auto s : stepsOver (4, step))
        seen.push_back (s);

    EXPECT_EQ (seen, (std::vector<int>{0, 1, 2, 3, 3, 2, 1}));
}

TEST_F (RendererTest, AStartLandsWhereTheSequenceWouldBe)
{
    const int step = 3675;
    path.sequencer.setQuantization (KXNoteLength::sixteenthTriplet, true);
    path.sequencer.setSequenceRange ({0, 3});
    path.sequencer.setMotion (KXMotion::pingPong, true);
    path.playhead.setSyncToHost (true, true);
    path.playhead.setSamplePosition (5 * step + 100);
    play();
    path.run (10);

    EXPECT_EQ (path.sequencer.renderer->getCurrentStep(), 2);
    EXPECT_TRUE (path.sequencer.renderer->isTravellingBackward());
}

TEST_F (RendererTest, StopParksTheStepAndPublishesItsPosition)
{
    path.sequencer.setSequenceRange ({3, 10});
    play();
    path.run (3 * eighth + 100);
    EXPECT_EQ (path.sequencer.currentStep.load(), 6.0);
    // The position of the chunk's last sample, 99 samples into step 6.
    EXPECT_DOUBLE_EQ (path.sequencer.playPosition.load(), (6.0 + 99.0 / eighth) / 16.0);

    stop();
    path.run (64);
    EXPECT_EQ (path.sequencer.currentStep.load(), 3.0);
    EXPECT_EQ (path.sequencer.playPosition.load(), 0.1875);

    path.sequencer.setMotion (KXMotion::backward, true);
    play();
    path.run (eighth + 100);
    EXPECT_EQ (path.sequencer.currentStep.load(), 9.0);
    // Travelling backward, the position counts from the step's end.
    EXPECT_DOUBLE_EQ (path.sequencer.playPosition.load(), (9.0 + 1.0 - 99.0 / eighth) / 16.0);

    stop();
    path.run (64);
    EXPECT_EQ (path.sequencer.currentStep.load(), 10.0);
    EXPECT_EQ (path.sequencer.playPosition.load(), 10.0 / 16.0);
}

TEST_F (RendererTest, PositionsAreMinusOneUntilTheFirstChunk)
{
    EXPECT_EQ (path.sequencer.currentStep.load(), -1.0);
    EXPECT_EQ (path.sequencer.playPosition.load(), -1.0);
    path.run (1);
    EXPECT_EQ (path.sequencer.currentStep.load(), 0.0);
}

TEST_F (RendererTest, AStartInTheMiddleOfAStepReplaysItFromTheHistory)
{
    path.setAllRepeats (3);
    path.playhead.setSyncToHost (true, true);
    const int into = 5000;
    path.run (eighth + into); // stopped: the input passes and fills the history
    play();
    const auto out = path.run (eighth - into);

    // The replay count already holds the sub-slice that has passed: this replay is the second,
    // on the grid from sample 5000 to 8675, and plays the step from its beginning.
    const int length = 3675, fade = 183;
    for (int t = liveRampSamples; t < length - fade; ++t)
        ASSERT_EQ (CodedSignal::indexOf (0, out.getSample (0, t)), eighth + t) << t;

    // The third and last replay fills the rest of the step.
    for (int t = fade; t < eighth - into - length - 117; ++t)
        ASSERT_EQ (CodedSignal::indexOf (0, out.getSample (0, length + t)), eighth + t) << t;

    EXPECT_EQ (path.sequencer.renderer->getChannelEngine (0).getReplayCount(), 3);
}

TEST_F (RendererTest, AStartInTheMiddleOfASingleRepeatStepDoesNotJumpBackToTheLiveInput)
{
    path.playhead.setSyncToHost (true, true);
    path.run (4000);
    play();
    const auto out = path.run (eighth - 4000 + 50);

    const auto boundary = eighth - 4000;
    EXPECT_FALSE (path.sequencer.renderer->getChannelEngine (0).isHolding());
    // The delayed copy fades out at the step's end and the live input fades in after it.
    EXPECT_LT (std::abs (out.getSample (0, boundary - 1)), CodedSignal::sample (0, 4000) / 100.0f);
    EXPECT_EQ (out.getSample (0, boundary), 0.0f);
}

TEST_F (RendererTest, StopFadesTheReplayOutAndTheInputInOver5Milliseconds)
{
    path.setAllRepeats (2);
    play();
    path.run (eighth + 7000); // inside the second replay of step 1
    stop();
    const auto out = path.run (1000);
    const auto first = eighth + 7000;

    EXPECT_NE (out.getSample (0, liveRampSamples - 1), CodedSignal::sample (0, first + liveRampSamples - 1));
    for (int k = liveRampSamples; k < 1000; ++k)
        ASSERT_EQ (out.getSample (0, k), CodedSignal::sample (0, first + k)) << k;

    // Halfway, the replayed sample is at half level and the input one sample past half.
    const auto replayed = CodedSignal::sample (0, eighth + 7000 - 5512 + 110);
    const auto input = CodedSignal::sample (0, first + 110);
    EXPECT_NEAR (out.getSample (0, 110), 0.5f * replayed + input * (111.0f / 220.0f), 1.0e-6f * input);
}

TEST_F (RendererTest, PlayStartsAtTheChunkWhereTheTransportStarts)
{
    path.setAllRepeats (2);
    const auto before = path.run (1000);
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (before.getSample (1, n), CodedSignal::sample (1, n));

    play();
    const auto after = path.run (10);
    // The first replay fades in over its own fade while the input ramps out.
    EXPECT_LT (std::abs (after.getSample (1, 0)), std::abs (CodedSignal::sample (1, 1000)));
    EXPECT_TRUE (path.sequencer.renderer->isPlaying());
}

namespace
{
struct UpdateCounter : KXSequencer::Listener
{
    void sequencesWereUpdated() override { ++updates; }
    int updates = 0;
};
} // namespace

TEST_F (RendererTest, InfinityRegeneratesOnTheRightPassUnlessAPadIsHeld)
{
    const double step = 1378.125; // "1/64"
    path.sequencer.setQuantization (KXNoteLength::sixtyFourth, true);
    path.sequencer.setSequenceRange ({0, 7});
    path.sequencer.setInfinitySteps (4, true);
    path.sequencer.setInfinityActive (true, true);

    UpdateCounter counter;
    path.sequencer.listeners.add (&counter);
    path.sequencer.generateRandomSequence();
    const auto perGeneration = counter.updates;
    ASSERT_GT (perGeneration, 0);
    counter.updates = 0;
    play();

    // Half a step into each pass's first step: the pass through step 7 has just been counted.
    path.run (static_cast<int> (step / 2));
    std::vector<int> counts;
    for (int pass = 1; pass <= 4; ++pass)
    {
        path.run (static_cast<int> (8 * step));
        counts.push_back (path.sequencer.infinityCounter.get());
        if (pass == 3)
        {
            EXPECT_EQ (counter.updates, 0);
        }
    }

    EXPECT_EQ (counts, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ (counter.updates, perGeneration);

    path.sequencer.momentaryDensity (0, true);
    const auto afterPress = counter.updates;
    path.run (static_cast<int> (4 * 8 * step));
    EXPECT_EQ (path.sequencer.infinityCounter.get(), 0);
    EXPECT_EQ (counter.updates, afterPress);

    path.sequencer.listeners.remove (&counter);
}

TEST_F (RendererTest, InfinityOverASingleStepCountsOnce)
{
    path.sequencer.setQuantization (KXNoteLength::sixtyFourth, true);
    path.sequencer.setSequenceRange ({5, 5});
    path.sequencer.setInfinitySteps (4, true);
    path.sequencer.setInfinityActive (true, true);
    play();
    path.run (20 * 1378);
    EXPECT_EQ (path.sequencer.infinityCounter.get(), 1);
}

TEST_F (RendererTest, FadesAndGateShapeEachReplay)
{
    struct Case
    {
        double fades, gate;
        int fade, soundingEnd; // for the 5512-sample first replay of a two-repeat step
    };

    // Fades 0 give fades of 5 % of the replay, fades 1 of 50 %; gate 0 leaves only the two fades.
    for (const auto& c : {Case{0.0, 1.0, 275, 5512}, Case{1.0, 1.0, 2756, 5512}, Case{0.0, 0.0, 275, 550},
                          Case{0.5, 0.5, 1515, 1515 * 2 + (5512 - 2 * 1515) / 2}})
    {
        KXTest::AudioPath p;
        p.prepare (rate);
        p.setAllRepeats (2);
        p.sequencer.setFadesBetweenSlices (c.fades, true);
        p.sequencer.setSlicedDuration (c.gate, true);
        p.playhead.setPlaying (true, false);
        const auto out = p.run (2 * eighth);

        // Step 1's first replay is the live input: compare against it directly.
        const int start = eighth;
        const auto level = [&] (int t) { return out.getSample (0, start + t) / CodedSignal::sample (0, start + t); };

        EXPECT_EQ (level (0), 0.0f);
        EXPECT_FLOAT_EQ (level (c.fade / 2), static_cast<float> (c.fade / 2) / static_cast<float> (c.fade));
        EXPECT_GT (level (c.soundingEnd - 1), 0.0f) << c.fades << " " << c.gate;
        if (c.gate < 1.0)
        {
            EXPECT_EQ (level (c.soundingEnd), 0.0f);
            EXPECT_EQ (level (c.soundingEnd + 1), 0.0f);
        }
        if (c.soundingEnd - c.fade > c.fade)
        {
            EXPECT_EQ (level (c.soundingEnd - c.fade - 1), 1.0f);
        }
    }
}

TEST_F (RendererTest, ATempoChangeWhilePlayingKeepsTheStepAndMovesItsEnd)
{
    path.setAllRepeats (2);
    play();
    path.run (2 * eighth + 5000); // 5000 samples into step 2
    ASSERT_EQ (path.sequencer.currentStep.load(), 2.0);

    // Half the tempo: the position doubles, the step is twice as long and stays where it was.
    path.playhead.setTempo (60.0, false);
    ASSERT_EQ (path.playhead.getSamplePosition(), 2 * (2 * eighth + 5000));
    const auto toNextStep = 3 * 2 * eighth - 2 * (2 * eighth + 5000);

    path.run (toNextStep);
    EXPECT_EQ (path.sequencer.currentStep.load(), 2.0);
    path.run (1);
    EXPECT_EQ (path.sequencer.currentStep.load(), 3.0);

    // The new step's replays follow the new length: two of 11025 samples, the second replaying
    // the step's start.
    const auto out = path.run (2 * eighth);
    EXPECT_EQ (CodedSignal::indexOf (0, out.getSample (0, eighth + 2000)),
               CodedSignal::indexOf (0, out.getSample (0, 2000)));
}

TEST_F (RendererTest, AQuantizationChangeWhilePlayingAdvancesAtTheNewGrid)
{
    struct Case
    {
        int into;          // samples into step 1 at "1/8" when "1/16" is chosen
        int samplesToStep; // samples after the change until step 2 begins
    };

    // 11025 + 3000 is 2.54 sixteenths: step 1 goes on to the third sixteenth's end (16538);
    // 11025 + 8000 is 3.45 sixteenths, a fraction below the one reached: the step ends at once.
    for (const auto& c : {Case{3000, 16538 - (eighth + 3000)}, Case{8000, 0}})
    {
        KXTest::AudioPath p;
        p.prepare (rate);
        p.playhead.setPlaying (true, false);
        p.run (eighth + c.into);
        ASSERT_EQ (p.sequencer.currentStep.load(), 1.0);

        p.sequencer.setQuantization (KXNoteLength::sixteenth, true);
        if (c.samplesToStep > 0)
        {
            p.run (c.samplesToStep);
            EXPECT_EQ (p.sequencer.currentStep.load(), 1.0) << c.into;
        }
        p.run (1);
        EXPECT_EQ (p.sequencer.currentStep.load(), 2.0) << c.into;
    }
}

TEST_F (RendererTest, ARangeChangeWhilePlayingTakesEffectAtTheNextStep)
{
    const int step = 3675; // "1/16T"
    path.sequencer.setQuantization (KXNoteLength::sixteenthTriplet, true);
    play();
    auto seen = stepsOver (3, step);

    path.sequencer.setSequenceRange ({4, 7});
    for (auto s : stepsOver (5, step))
        seen.push_back (s);

    path.sequencer.setMotion (KXMotion::backward, true);
    for (auto s : stepsOver (2, step))
        seen.push_back (s);
    path.sequencer.setSequenceRange ({10, 12});
    for (auto s : stepsOver (3, step))
        seen.push_back (s);

    // Each change lands inside a step and takes effect at the step's end: 3 goes on to 4, the
    // first step of 4..7; backward, 4 plays once more (a change of direction) and wraps to 7;
    // from 6, outside 10..12, backward motion goes on at the range's end, 12.
    EXPECT_EQ (seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 4, 7, 6, 12, 11}));
}

TEST_F (RendererTest, InfinityCyclesEndAtTheFirstStepBackwardAndAtBothEndsInPingPong)
{
    const double step = 1378.125; // "1/64"
    path.sequencer.setQuantization (KXNoteLength::sixtyFourth, true);
    path.sequencer.setSequenceRange ({0, 3});
    path.sequencer.setInfinitySteps (3, true);
    path.sequencer.setInfinityActive (true, true);

    UpdateCounter counter;
    path.sequencer.listeners.add (&counter);

    struct Case
    {
        KXMotion motion;
        std::vector<int> counts; // in the middle of each step, for 16 steps
    };

    // Backward: 3 2 1 0 3 2 1 0 …, a cycle ends as step 0 ends. Ping-pong: 0 1 2 3 3 2 1 0 0 1 …,
    // a cycle ends as an end step ends, once per visit (the second of the twin steps does not
    // count again), and the first step 0 ends no cycle that began before it.
    for (const auto& c : {Case{KXMotion::backward, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}},
                          Case{KXMotion::pingPong, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}}})
    {
        path.sequencer.setMotion (c.motion, true);
        path.sequencer.infinityCounter.set (0);
        counter.updates = 0;
        play();

        std::vector<int> counts;
        path.run (static_cast<int> (step / 2));
        for (int k = 0; k < 16; ++k)
        {
            counts.push_back (path.sequencer.infinityCounter.get());
            path.run (static_cast<int> (step));
        }

        EXPECT_EQ (counts, c.counts) << static_cast<int> (c.motion);
        EXPECT_GT (counter.updates, 0) << static_cast<int> (c.motion); // regenerated on the third cycle
        stop();
        path.run (static_cast<int> (step));
    }

    path.sequencer.listeners.remove (&counter);
}

TEST (RendererLongStep, AStartLateInAStepLongerThanTheHistoryReplaysTheWholeHistory)
{
    // "1/1D" at 20 BPM: a step of 18 s. The transport starts 9 s into it, after the history has
    // filled: the step's past is the whole eight-second history, which the replay plays from its
    // oldest sample on, in blocks of 32 samples as small as a live player's.
    KXTest::AudioPath path;
    path.prepare (rate, 32);
    path.setAllRepeats (1);
    path.sequencer.setFadesBetweenSlices (0.0, true);
    path.sequencer.setQuantization (KXNoteLength::wholeDotted, true);
    path.playhead.setSyncToHost (true, true);
    path.playhead.setTempo (20.0, false);
    path.playhead.setSamplePosition (0);

    const int startAt = 9 * 44100, history = 8 * 44100;
    path.runInBlocks (startAt, 512);
    path.playhead.setPlaying (true, false);
    const auto out = path.runInBlocks (2 * 44100, 32);

    // The replay fades in over 5 % of its 352800 samples, then plays the history's oldest
    // sample on.
    const int fade = 17640, oldest = startAt - history;
    for (int t = fade; t < out.getNumSamples(); ++t)
        ASSERT_EQ (CodedSignal::indexOf (0, out.getSample (0, t)), oldest + t) << t;
}

TEST (RendererStop, TheStopRampLasts240SamplesAt48kHz)
{
    KXTest::AudioPath path;
    path.prepare (48000.0);
    path.sequencer.setFadesBetweenSlices (0.0, true);
    path.setAllRepeats (2);
    path.playhead.setPlaying (true, false);
    path.run (12000 + 8000); // "1/8" is 12000 samples; inside step 1's second replay
    path.playhead.setPlaying (false, false);
    const auto first = path.fed;
    const auto out = path.run (600);

    EXPECT_NE (out.getSample (0, 239), CodedSignal::sample (0, first + 239));
    for (int k = 240; k < 600; ++k)
        ASSERT_EQ (out.getSample (0, k), CodedSignal::sample (0, first + k)) << k;
}

TEST (RendererBlocks, TheOutputDoesNotDependOnTheBlockSize)
{
    // Same settings, same input, cut into blocks of 512, of 1 and of 37 samples: the sample-exact
    // renderer must give the same output whatever the cut.
    auto render = [] (int blockSize)
    {
        KXTest::AudioPath path;
        path.prepare (rate);
        path.sequencer.setFadesBetweenSlices (0.3, true);
        path.sequencer.setSlicedDuration (0.7, true);
        path.sequencer.setMotion (KXMotion::pingPong, true);
        path.sequencer.setQuantization (KXNoteLength::sixteenth, true);
        for (int i = 0; i < 16; ++i)
            for (std::uint8_t side = 0; side < 2; ++side)
                path.sequencer.setStep (side, static_cast<std::uint8_t> (i),
                                        KXStep{false, false, static_cast<std::uint8_t> (1 + (i * 7 + side) % 5)},
                                        false);

        std::vector<float> output;
        const int total = 60000, stopAt = 41000, restartAt = 47000;
        path.playhead.setPlaying (true, false);

        for (int done = 0; done < total;)
        {
            if (done == stopAt)
                path.playhead.setPlaying (false, false);
            if (done == restartAt)
                path.playhead.setPlaying (true, false);

            auto n = juce::jmin (blockSize, total - done);
            for (const auto event : {stopAt, restartAt})
                if (done < event && done + n > event)
                    n = event - done;

            const auto out = path.run (n);
            for (int i = 0; i < n; ++i)
                output.push_back (out.getSample (0, i));
            done += n;
        }
        return output;
    };

    const auto reference = render (512);
    for (const auto blockSize : {1, 37})
    {
        const auto other = render (blockSize);
        ASSERT_EQ (other.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ (other[i], reference[i]) << "block size " << blockSize << " sample " << i;
    }
}

TEST (RendererBlocks, StepsAndPublishedPositionsDoNotDependOnTheBlockSize)
{
    // Fractional step lengths, a pre-roll and positions past 2^53 (where positions round as
    // doubles, and a step's end computed from its length misses the sample where the phase
    // turns): the steps and the positions published after each block are those of a sample by
    // sample run, and so is the audio.
    struct Case
    {
        double tempo;
        std::int64_t start;
    };

    for (const auto& [tempo, start] : {Case{137.3, 0}, Case{120.0, -777}, Case{93.7, (std::int64_t{1} << 53) + 12345},
                                       Case{101.0, (std::int64_t{1} << 60) + 12345}})
    {
        struct Published
        {
            double step, position;
            bool operator== (const Published& other) const { return step == other.step && position == other.position; }
        };

        auto render = [tempo = tempo, start = start] (int blockSize, std::vector<Published>& published)
        {
            KXTest::AudioPath path;
            path.prepare (rate);
            path.sequencer.setQuantization (KXNoteLength::sixtyFourth, true);
            path.sequencer.setMotion (KXMotion::pingPong, true);
            path.setAllRepeats (3);
            path.playhead.setTempo (tempo, false);
            path.playhead.setPlaying (true, false);
            path.playhead.setSamplePosition (start);

            std::vector<float> output;
            for (int done = 0; done < 12000; done += blockSize)
            {
                const auto out = path.run (blockSize);
                output.insert (output.end(), out.getReadPointer (0), out.getReadPointer (0) + blockSize);
                published.push_back ({path.sequencer.currentStep.load(), path.sequencer.playPosition.load()});
            }
            return output;
        };

        std::vector<Published> bySample;
        const auto reference = render (1, bySample);

        for (const auto blockSize : {32, 48, 480})
        {
            std::vector<Published> byBlock;
            EXPECT_EQ (render (blockSize, byBlock), reference) << tempo << " bpm, block size " << blockSize;

            for (size_t b = 0; b < byBlock.size(); ++b)
                ASSERT_EQ (byBlock[b], bySample[(b + 1) * static_cast<size_t> (blockSize) - 1])
                    << tempo << " bpm, block size " << blockSize << ", block " << b;
        }
    }
}
