/*
 * Drives the whole audio path wrapped by KXTest::AudioPath with a coded input whose samples carry
 * their channel and index. This lets outputs be compared sample for sample with the input, or with
 * a second path fed the same indices. The fixture prepares at 44.1 kHz. Each test sets the
 * sequencer and playhead, runs blocks and checks one of these: ramps, mixing, meters, the absence
 * of allocation and locks in processBlock, or finite output under abuse. The abuse covers extreme
 * tempi, out-of-range restored values, concurrent edits and repeated prepares. The HostedPath
 * helper advances a fake host transport between blocks so sync to host can be tested against a
 * fresh reference path.
 */
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "support/KXAllocationCounter.h"
#include "support/KXFakeHostPlayhead.h"
#include "support/KXTestAudioPath.h"
#include "support/KXTestHelpers.h"

using KXTest::CodedSignal;

namespace
{
// 50 ms at 44100 Hz is 2205 samples.
constexpr int mixerSmoothing = 2205; // the framework's dry/wet mixer smooths its gains over 50 ms
// 5 ms at 44100 Hz is 220.5 samples, truncated to 220, as SizesAndRampLengthsAtTwoRates checks.
constexpr int wetRamp = 220;

// Returns false at the first NaN or infinity in any channel.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (!std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}

/** Runs `seconds` of audio in blocks of `blockSize`; false as soon as an output is not finite. */
bool runFinite (KXTest::AudioPath& path, double seconds, int blockSize = 512)
{
    // Whole blocks only, so up to blockSize - 1 samples more than asked may run: 1.5 s at 96 kHz
    // is 144000 samples, run as 282 blocks of 512, which is 144384 samples.
    const auto total = static_cast<int> (seconds * path.playhead.getSampleRate());
    for (int done = 0; done < total; done += blockSize)
        if (!allFinite (path.run (blockSize)))
            return false;
    return true;
}

struct AudioPathTest : ::testing::Test
{
    // Every TEST_F starts prepared at 44.1 kHz; the AudioPathAbuse test builds its own unprepared
    // path.
    AudioPathTest() { path.prepare (44100.0); }

    /** Output equal to the coded input, sample for sample, from `from` on. */
    static bool equalsInput (const juce::AudioBuffer<float>& out, std::int64_t firstIndex, int from = 0)
    {
        // Exact float comparison: firstIndex is the coded index of out's sample 0, and samples
        // before `from` are not checked.
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int n = from; n < out.getNumSamples(); ++n)
                if (out.getSample (ch, n) != CodedSignal::sample (ch, firstIndex + n))
                    return false;
        return true;
    }

    KXTest::AudioPath path;
};
} // namespace

TEST_F (AudioPathTest, BypassFadesTheEffectOutToTheUnprocessedInput)
{
    path.setAllRepeats (4);
    path.playhead.setPlaying (true, false);
    const auto playing = path.run (4096);
    EXPECT_FALSE (equalsInput (playing, 0, 1024));

    path.sequencer.setBypassActive (true, true);
    // fed counts the input samples given so far, so it is the coded index of the next run's first
    // sample.
    const auto first = path.fed;
    const auto bypassed = path.run (8192);

    // 5 ms of the wet ramp, and the mixer's own 50 ms.
    EXPECT_FALSE (equalsInput (bypassed, first, 0));
    // From sample 220 + 2205 + 512 = 2937 on, the output must be the input bit for bit.
    EXPECT_TRUE (equalsInput (bypassed, first, wetRamp + mixerSmoothing + 512));
}

TEST_F (AudioPathTest, PrepareStartsTheMixAtTheWetAmountWithoutASweep)
{
    // Fully dry from the first sample on although every step repeats: the mixer did not start
    // fully wet and sweep down.
    path.sequencer.setDryWet (0.0, true);
    path.setAllRepeats (4);
    // The mix and repeats are set before prepare so that prepare starts the mixer from them.
    path.prepare (48000.0);
    path.playhead.setPlaying (true, false);
    EXPECT_TRUE (equalsInput (path.run (6000), 0));

    path.sequencer.setBypassActive (true, true);
    path.sequencer.setDryWet (1.0, true);
    // Bypassed but fully wet, prepared again: the output still equals the input from its first
    // sample, coded index 6000, because fed carries on.
    path.prepare (44100.0);
    EXPECT_TRUE (equalsInput (path.run (6000), 6000));
}

TEST_F (AudioPathTest, HalfWetMixesBothSignalsEqually)
{
    path.sequencer.setDryWet (0.5, true);
    // No fades between slices, so a replay's start is a hard cut and the sample check below is
    // exact.
    path.sequencer.setFadesBetweenSlices (0.0, true);
    path.prepare (44100.0);
    // Two repeats per step: each replay of an 11025-sample step lasts 5512 samples.
    path.setAllRepeats (2);
    path.playhead.setPlaying (true, false);
    const auto out = path.run (11025 + 8000);

    // Step 1's second replay (from 5512 on) plays the step's start again.
    const int stepStart = 11025, n = stepStart + 6000;
    // n = 17025 is 6000 samples into step 1, and 488 samples into its second replay.
    const auto dry = CodedSignal::sample (0, n);
    // That replay starts again at the step's start, so the wet sample carries coded index 11025 +
    // 488 = 11513.
    const auto wet = CodedSignal::sample (0, stepStart + 6000 - 5512);
    // EXPECT_FLOAT_EQ allows a few units in the last place, for the rounding of the mix.
    EXPECT_FLOAT_EQ (out.getSample (0, n), 0.5f * dry + 0.5f * wet);
}

TEST_F (AudioPathTest, MetersFollowTheOutput)
{
    // The transport is never started here; one second of output feeds the meters.
    path.run (44100);
    EXPECT_LT (path.meters.getLeftLevel(), -40.0f); // the coded signal is quiet
    EXPECT_GT (path.meters.getLeftLevel(), -100.0f);
    EXPECT_EQ (path.meters.getLeftLevel(), path.meters.getRightLevel());
}

TEST_F (AudioPathTest, NoAllocationOrLockOnTheAudioPath)
{
    juce::AudioBuffer<float> buffer (2, 2048);
    long allocations = 0, deallocations = 0, locks = 0;

    // 15 quantizations × 3 motions × 2 filter states are 90 settings, each processed for 24
    // blocks: 2160 counted processBlock calls.
    for (int quantization = 0; quantization < 15; ++quantization)
    {
        for (auto motion : {KXMotion::forward, KXMotion::backward, KXMotion::pingPong})
        {
            for (bool filterOn : {false, true})
            {
                path.sequencer.setQuantization (static_cast<KXNoteLength> (quantization), true);
                path.sequencer.setMotion (motion, true);
                path.sequencer.generateRandomSequence();
                path.sequencer.setFilterActive (filterOn, true);
                path.sequencer.setFilterType (static_cast<KXFilterType> (quantization % 3), true);
                // The transport is stopped for the settings where quantization plus motion is a
                // multiple of 4, so stopped blocks are counted too.
                path.playhead.setPlaying ((quantization + static_cast<int> (motion)) % 4 != 0, false);

                for (int block = 0; block < 24; ++block)
                {
                    KXTest::CodedSignal::fill (buffer, path.fed);
                    path.fed += buffer.getNumSamples();

                    // The lock is taken before the counter exists, as a host would hold it, so its
                    // own lock is not counted.
                    const juce::ScopedLock sl (path.processor.getCallbackLock());
                    // The counter's scope covers processBlock alone, not the setters or the input
                    // fill above.
                    const KXTest::AllocationCounter counter;
                    path.processor.processBlock (buffer, path.midi);
                    allocations += counter.allocations();
                    deallocations += counter.deallocations();
                    locks += counter.locks();
                }
            }
        }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
    EXPECT_EQ (locks, 0);
}

//==============================================================================
// Abuse: nothing here may read or write outside a buffer (the sanitizer builds watch) or put
// out anything but finite samples.

TEST_F (AudioPathTest, StepsFarLongerThanTheBufferAtATenthOfABeatPerMinute)
{
    path.sequencer.setQuantization (KXNoteLength::wholeDotted, true);
    path.playhead.setTempo (0.1, false);
    path.setAllRepeats (3);
    path.sequencer.setStep (0, 0, KXStep{false, false, 1}, false);
    path.playhead.setPlaying (true, false);
    EXPECT_TRUE (runFinite (path, 20.0));
    // However long the step, the record position never passes the buffer's capacity.
    EXPECT_LE (path.sequencer.renderer->getChannelEngine (0).getRecordIndex(),
               path.sequencer.renderer->getChannelEngine (0).getCapacity());
}

TEST_F (AudioPathTest, StopWhileHoldingThenTwentySecondsStopped)
{
    path.playhead.setPlaying (true, false);
    // 10825 samples, 200 before the end of the first step.
    path.run (11025 - 200); // inside the held end of a single-repeat step
    // ASSERT, because the stop below only tests something if the engine was holding.
    ASSERT_TRUE (path.sequencer.renderer->getChannelEngine (0).isHolding());

    path.playhead.setPlaying (false, false);
    path.run (1000);
    EXPECT_FALSE (path.sequencer.renderer->getChannelEngine (0).isHolding());

    const auto recorded = path.sequencer.renderer->getChannelEngine (0).getRecordIndex();
    const auto first = path.fed;
    const auto out = path.run (20 * 44100);
    // Twenty stopped seconds pass the input through exactly, and recording does not move.
    EXPECT_TRUE (equalsInput (out, first));
    EXPECT_EQ (path.sequencer.renderer->getChannelEngine (0).getRecordIndex(), recorded);
}

TEST_F (AudioPathTest, PreparedAgainAtOtherRatesDuringPlayback)
{
    path.setAllRepeats (5);
    path.playhead.setPlaying (true, false);
    path.run (30000);

    path.prepare (96000.0);
    EXPECT_TRUE (runFinite (path, 1.5));
    path.prepare (44100.0);
    EXPECT_TRUE (runFinite (path, 1.5));
    // Block size 64 and one channel; the single run of 30000 samples is far larger than that
    // declared block.
    path.prepare (22050.0, 64, 1);
    EXPECT_TRUE (allFinite (path.run (30000, 1)));
}

// Never prepared: the input must come out untouched, sample for sample.
TEST (AudioPathAbuse, BeforePrepareTheAudioPassesUntouched)
{
    KXTest::AudioPath path;
    path.playhead.setPlaying (true, false);
    const auto out = path.run (3000);

    for (int n = 0; n < 3000; ++n)
        ASSERT_EQ (out.getSample (0, n), CodedSignal::sample (0, n));
}

TEST_F (AudioPathTest, BlocksLargerThanTheDeclaredBlock)
{
    path.prepare (44100.0, 64);
    path.sequencer.setFilterActive (true, true);
    path.setAllRepeats (3);
    path.playhead.setPlaying (true, false);
    // Blocks of 4096 samples, 64 times the declared 64.
    EXPECT_TRUE (runFinite (path, 2.0, 4096));
}

TEST_F (AudioPathTest, UnusableHostTemposAreIgnored)
{
    path.playhead.setPlaying (true, false);
    path.setAllRepeats (2);
    path.run (5000);

    // Zero, NaN and negative tempi each reach the playhead from the host side.
    for (const auto bpm : {0.0, std::numeric_limits<double>::quiet_NaN(), -120.0})
    {
        path.playhead.setTempo (bpm, true);
        EXPECT_TRUE (runFinite (path, 0.5));
    }
    // None of them replaced the tempo the path started with.
    EXPECT_EQ (path.playhead.getTempo(), 120.0);
}

TEST_F (AudioPathTest, RestoredValuesOutsideTheirRanges)
{
    // Values are written straight into the stored values, bypassing the setters and their range
    // checks.
    path.sequencer.sequenceRange.set (KXSequencer::StepRange (10, 200));
    for (std::uint8_t side = 0; side < 2; ++side)
        for (std::uint8_t i = 0; i < KXSequencer::maxSteps; ++i)
            path.sequencer.setStep (side, i, KXStep{false, false, static_cast<std::uint8_t> (i % 2 == 0 ? 0 : 200)},
                                    false);
    path.sequencer.fadesBetweenSlices.set (5.0);
    path.sequencer.slicedDuration.set (-3.0);
    path.sequencer.dryWet.set (std::numeric_limits<double>::quiet_NaN());
    path.sequencer.quantization.set (static_cast<KXNoteLength> (40));
    path.sequencer.motion.set (static_cast<KXMotion> (9));
    path.sequencer.infinitySteps.set (0);
    path.sequencer.infinityActive.set (true);

    path.playhead.setPlaying (true, false);
    EXPECT_TRUE (runFinite (path, 5.0));
    // Whatever the stored range, the current step index stays within 0 to 63.
    EXPECT_LE (path.sequencer.renderer->getCurrentStep(), 63);

    // Valid values again: the path must carry on from whatever state the bad ones left.
    path.sequencer.motion.set (KXMotion::pingPong);
    path.sequencer.quantization.set (KXNoteLength::sixtyFourth);
    EXPECT_TRUE (runFinite (path, 2.0));
    path.sequencer.motion.set (KXMotion::backward);
    EXPECT_TRUE (runFinite (path, 2.0));
    EXPECT_LE (path.sequencer.renderer->getCurrentStep(), 63);
}

TEST_F (AudioPathTest, TheWindowChangesEverythingWhileTheAudioRuns)
{
    path.sequencer.setInfinityActive (true, true);
    path.playhead.setPlaying (true, false);

    // Stops the writer thread once the three seconds of audio have run.
    std::atomic<bool> done{false};
    std::thread window (
        [&]
        {
            // The writer keeps cycling every setting while this thread processes audio, so the two
            // race throughout.
            for (int i = 0; !done; ++i)
            {
                path.sequencer.setQuantization (static_cast<KXNoteLength> (10 + i % 5), false);
                path.sequencer.setMotion (static_cast<KXMotion> (i % 3), false);
                path.sequencer.setSequenceRange (
                    {static_cast<unsigned char> (i % 4), static_cast<unsigned char> (4 + i % 9)});
                path.sequencer.setNumOfRepeatsForStep (static_cast<std::uint8_t> (i % 2),
                                                       static_cast<std::uint8_t> (i % 16),
                                                       static_cast<std::uint8_t> (1 + i % 16));
                path.sequencer.setInfinitySteps (static_cast<std::uint8_t> (1 + i % 3), false);
                path.sequencer.setSlicedDuration ((i % 10) / 10.0, false);
                path.sequencer.setDryWet ((i % 7) / 7.0, false);
                path.sequencer.setFilterFrequency (static_cast<float> (100 + i % 5000), false);
                path.sequencer.setFilterResonance (static_cast<float> (1 + i % 15), false);
                path.sequencer.setFilterType (static_cast<KXFilterType> (i % 3), false);
                path.sequencer.setFilterActive (i % 2 == 0, false);
            }
        });

    // The result is kept and checked only after the writer has been joined.
    const auto finite = runFinite (path, 3.0);
    done = true;
    window.join();
    EXPECT_TRUE (finite);
    KXTest::pumpMessages();
}

namespace
{
/** A path synchronised to a host transport, processed in host blocks that move the transport. */
struct HostedPath
{
    HostedPath (double bpm, std::int64_t startPosition)
    {
        // The fake host is attached before sync is switched on and before prepare, so every
        // processed block reads its position.
        path.processor.setPlayHead (&host);
        path.playhead.setSyncToHost (true, true);
        path.prepare (44100.0);
        path.setAllRepeats (4);
        host.play (bpm, startPosition);
    }

    // Detaches the fake host while the processor still exists.
    ~HostedPath() { path.processor.setPlayHead (nullptr); }

    juce::AudioBuffer<float> run (int numSamples, int blockSize = 512)
    {
        juce::AudioBuffer<float> output (2, numSamples);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            // The last block is cut short: 34075 samples in blocks of 512 are 66 full blocks and
            // one of 283.
            const auto n = juce::jmin (blockSize, numSamples - done);
            const auto block = path.run (n);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, done, block, ch, 0, n);
            // The host's position moves after each block by what was processed, so the next block
            // sees the later position.
            host.advance (n);
        }
        return output;
    }

    KXTest::FakeHostPlayhead host;
    KXTest::AudioPath path;
};
} // namespace

TEST (AudioPathHost, APreRollBeforePositionZeroPassesTheInputThenStartsAtZero)
{
    // The host plays from 1000 samples before its timeline's start: until position 0 the input
    // passes untouched, and from there on the output is that of a start at 0.
    HostedPath preRoll (120.0, -1000);
    const auto out = preRoll.run (1000 + 3 * 11025);

    HostedPath fromZero (120.0, 0);
    // Coded indices start at 1000 so the reference's input lines up with the pre-roll's input from
    // its sample 1000 on.
    fromZero.path.fed = 1000;
    const auto reference = fromZero.run (3 * 11025);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ (out.getSample (ch, n), CodedSignal::sample (ch, n)) << n;
        for (int n = 0; n < 3 * 11025; ++n)
            ASSERT_EQ (out.getSample (ch, 1000 + n), reference.getSample (ch, n)) << n;
    }
    // The reference really differs from the input from its second step on, so the match above is
    // not a match of two pass-throughs.
    EXPECT_FALSE (AudioPathTest::equalsInput (reference, 1000, 11025));
}

TEST_F (AudioPathTest, PreparedAgainAtAnotherRateWhilePlayingGoesOnAsAFreshInstance)
{
    path.setAllRepeats (4);
    path.playhead.setPlaying (true, false);
    path.run (30000);

    // At 48 kHz from position 30000, 6000 samples into step 2: the history is empty, so the
    // step's past is silence, and the sequence goes on from there exactly as a new instance
    // started at that position.
    path.prepare (48000.0);
    // Blocks of 333 here against 512 in the reference: the output must not depend on the block
    // size.
    const auto out = path.runInBlocks (3 * 12000, 333);

    KXTest::AudioPath fresh;
    fresh.setAllRepeats (4);
    fresh.playhead.setSyncToHost (true, true);
    fresh.playhead.setSamplePosition (30000);
    fresh.prepare (48000.0);
    fresh.playhead.setPlaying (true, false);
    // The fresh path's input starts at coded index 30000, like the continued path's.
    fresh.fed = 30000;
    const auto reference = fresh.runInBlocks (3 * 12000, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < out.getNumSamples(); ++n)
            ASSERT_EQ (out.getSample (ch, n), reference.getSample (ch, n)) << "channel " << ch << " sample " << n;

    // The first whole step at the new rate: four replays of 3000 samples, the later ones
    // replaying the step's start.
    const int stepStart = 36000 - 30000;
    // 1500 samples into the second replay of 3000, the output carries coded index 30000 + 6000 +
    // 1500 = 37500.
    EXPECT_EQ (CodedSignal::indexOf (0, out.getSample (0, stepStart + 3000 + 1500)), 30000 + stepStart + 1500);
    // The fourth replay, from 9000 in, plays the same step-start samples again.
    EXPECT_EQ (CodedSignal::indexOf (0, out.getSample (0, stepStart + 9000 + 1500)), 30000 + stepStart + 1500);
}

TEST_F (AudioPathTest, MonoOutputIsTheLeftChannelOfStereo)
{
    KXTest::AudioPath mono;
    mono.prepare (44100.0, 512, 1);

    for (auto* p : {&path, &mono})
    {
        p->setAllRepeats (3);
        p->sequencer.setSlicedDuration (0.6, true);
        p->sequencer.setFilterActive (true, true);
        p->sequencer.setDryWet (0.75, true);
        p->playhead.setPlaying (true, false);
    }

    const auto stereoOut = path.runInBlocks (4 * 11025, 256);
    // One channel for the mono path; both run in the same blocks of 256.
    const auto monoOut = mono.runInBlocks (4 * 11025, 256, 1);

    ASSERT_EQ (monoOut.getNumChannels(), 1);
    for (int n = 0; n < monoOut.getNumSamples(); ++n)
        ASSERT_EQ (monoOut.getSample (0, n), stereoOut.getSample (0, n)) << n;

    EXPECT_EQ (mono.meters.getLeftLevel(), path.meters.getLeftLevel());
    // With one channel the right meter reads silence.
    EXPECT_EQ (mono.meters.getRightLevel(), KXLevelMeters::silenceDecibels);
}

TEST (AudioPathPrepare, SizesAndRampLengthsAtTwoRates)
{
    struct Case
    {
        double rate;
        // The buffer holds 8 s (384000 at 48 kHz, 352800 at 44.1 kHz), the ramps 5 ms and the
        // meter fall 0.5 s.
        int buffer, liveRamp, filterAndWetRamp, meterFall;
    };

    // 0.005 in single precision is a hair under 0.005: 239 samples at 48 kHz where the live input
    // ramp, in double precision, gets 240.
    for (const auto& c : {Case{48000.0, 384000, 240, 239, 24000}, Case{44100.0, 352800, 220, 220, 22050}})
    {
        KXTest::AudioPath path;
        path.prepare (c.rate);
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ (path.sequencer.renderer->getChannelEngine (k).getCapacity(), c.buffer);
            EXPECT_EQ (path.sequencer.renderer->getChannelEngine (k).getLiveInputRampSamples(), c.liveRamp);
        }
        EXPECT_EQ (path.filter.getRampLengthSamples(), c.filterAndWetRamp);
        EXPECT_EQ (path.processor.getWetMix().getRampLengthSamples(), c.filterAndWetRamp);
        EXPECT_EQ (path.meters.getFallSamples(), c.meterFall);
    }
}
