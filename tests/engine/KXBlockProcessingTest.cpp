/*
 * Drives a KXTest::ChunkRecorder processor block by block against a fake host playhead and checks
 * how processBlock splits audio into chunks, follows or ignores the host's position, transport and
 * tempo, keeps its output finite, and allocates and locks nothing. The fixture attaches the fake
 * playhead and prepares the processor at 44.1 kHz before any test runs. Its process helper feeds a
 * continuous sine under the callback lock and returns the processed buffer. Each test then reads
 * the recorded chunk lengths and the processor's own playhead.
 */
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KXFilter.h"
#include "engine/KXProcessor.h"
#include "engine/KXRenderer.h"
#include "sequencer/KXSequencer.h"
#include "support/KXAllocationCounter.h"
#include "support/KXFakeHostPlayhead.h"
#include "support/KXChunkRecorder.h"
#include "support/KXTestHelpers.h"

namespace
{
constexpr double rate = 44100.0;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Returns false at the first NaN or infinity in any channel, so a whole block can be checked with
// one assertion.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (!std::isfinite (buffer.getSample (ch, n)))
                return false;
    return true;
}

struct BlockProcessingTest : ::testing::Test
{
    BlockProcessingTest()
    {
        processor.setPlayHead (&host);
        // The 512 here is the declared block size; ChunksLongerThanTheHostsDeclaredBlocks prepares
        // again with 64.
        processor.prepareToPlay (rate, 512);
    }

    ~BlockProcessingTest() override { KXTest::pumpMessages(); }

    /** One block of a sine, as the host's wrapper runs it: under the callback lock. */
    juce::AudioBuffer<float> process (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.01f * static_cast<float> (fed + i)));
        // Counting the samples fed lets the next block continue the sine's phase, so consecutive
        // calls form one unbroken signal.
        fed += numSamples;

        const juce::ScopedLock sl (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
        return buffer;
    }

    KXTest::FakeHostPlayhead host;
    KXTest::ChunkRecorder processor;
    juce::MidiBuffer midi;
    std::int64_t fed = 0;
};
} // namespace

TEST_F (BlockProcessingTest, ChunksOfAtMost512Samples)
{
    // 1200 samples are more than twice the 512-sample limit: 512 + 512 leaves 176 for a third
    // chunk.
    process (1200);
    EXPECT_EQ (processor.lengths, (std::vector<int>{512, 512, 176}));

    processor.lengths.clear();
    process (512);
    process (1);
    // An empty block records no chunk, so only 512 and 1 are expected.
    process (0);
    EXPECT_EQ (processor.lengths, (std::vector<int>{512, 1}));
}

TEST_F (BlockProcessingTest, HostPositionInSamplesOrInQuarterNotes)
{
    struct Case
    {
        const char* what;
        juce::Optional<std::int64_t> samples;
        juce::Optional<double> quarterNotes;
        std::int64_t expected;
    };

    // At 120 BPM and 44.1 kHz a quarter note lasts 22050 samples.
    const Case cases[] = {
        {"samples", 12345, 2.0, 12345},
        {"samples before the start", -300, {}, -300},
        {"0 samples, quarter notes", 0, 2.0, 44100},
        {"0 samples, no quarter notes", 0, {}, 0},
        {"no samples, quarter notes", {}, 1.5, 33075},
        {"no samples, fraction of a sample", {}, 0.00001, 0},
        {"nothing", {}, {}, 0},
        {"quarter notes not a number", 0, notANumber, 0},
        {"quarter notes out of range", 0, 1.0e300, 0},
    };

    for (const auto& c : cases)
    {
        // Each case starts from 777, so a different result shows that the host's position was
        // taken. No samples and 1.5 quarter notes give 1.5 × 22050 = 33075, and 0.00001 quarter
        // notes give about 0.22 samples, expected as 0. A sample position of 0 falls back to the
        // quarter notes (2.0 gives 44100), while a nonzero one wins over them. NaN or out-of-range
        // quarter notes are expected to give 0.
        processor.playhead.setSamplePosition (777);
        host.position.setIsPlaying (true);
        host.position.setBpm (120.0);
        host.position.setTimeInSamples (c.samples);
        host.position.setPpqPosition (c.quarterNotes);

        // A zero-length block still reads the host's position without moving it.
        process (0);
        EXPECT_EQ (processor.playhead.getSamplePosition(), c.expected) << c.what;

        // The audio then moves the position on from where the host put it.
        process (100);
        EXPECT_EQ (processor.playhead.getSamplePosition(), c.expected + 100) << c.what;
    }
}

TEST_F (BlockProcessingTest, TheHostsTransportAndTempo)
{
    // Host at 90 BPM and sample 1000; after a 64-sample block the playhead stands at 1000 + 64 =
    // 1064.
    host.play (90.0, 1000);
    process (64);
    EXPECT_TRUE (processor.playhead.isPlaying());
    EXPECT_EQ (processor.playhead.getTempo(), 90.0);
    EXPECT_EQ (processor.playhead.getSamplePosition(), 1064);

    host.stop();
    process (64);
    EXPECT_FALSE (processor.playhead.isPlaying());

    // Without a tempo from the host the tempo stays; without a position nothing changes.
    host.play (90.0, 5000);
    host.position.setBpm ({});
    processor.playhead.setTempo (100.0, false);
    process (0);
    EXPECT_EQ (processor.playhead.getTempo(), 100.0);
    EXPECT_TRUE (processor.playhead.isPlaying());

    // With no position from the host its stop goes unseen, and the playhead stays playing at 5000,
    // where the previous zero-length block put it.
    host.providesPosition = false;
    host.stop();
    process (0);
    EXPECT_TRUE (processor.playhead.isPlaying());
    EXPECT_EQ (processor.playhead.getSamplePosition(), 5000);

    // Detaching the playhead altogether also leaves the transport as it was.
    processor.setPlayHead (nullptr);
    process (0);
    EXPECT_TRUE (processor.playhead.isPlaying());
}

TEST_F (BlockProcessingTest, NotSynchronisedTheHostIsIgnored)
{
    // With sync off, the host's 140 BPM, its playing state and its position 99999 are expected to
    // have no effect, yet the stopped playhead still counts samples from 0 and reaches 300.
    processor.playhead.setSyncToHost (false, false);
    processor.playhead.setTempo (100.0, false);
    host.play (140.0, 99999);

    process (300);
    EXPECT_FALSE (processor.playhead.isPlaying());
    EXPECT_EQ (processor.playhead.getTempo(), 100.0);
    EXPECT_EQ (processor.playhead.getSamplePosition(), 300);

    // Once playing starts locally, the next 200-sample block is expected to end at 200, not 500.
    processor.playhead.setPlaying (true, false);
    process (200);
    EXPECT_EQ (processor.playhead.getSamplePosition(), 200);
}

TEST_F (BlockProcessingTest, UnusableHostTemposAreIgnored)
{
    // Such a tempo would make every step infinitely long or negative.
    processor.manager.sequencer->setQuantization (KXNoteLength::sixtyFourth, true);
    host.play (120.0, 0);

    // Each unusable tempo is fed for 20 advancing blocks, and the tempo must stay at the 120 BPM
    // set by play.
    for (const auto bpm : {0.0, -120.0, notANumber, std::numeric_limits<double>::infinity(), 1.0e-306})
    {
        host.position.setBpm (bpm);

        for (int i = 0; i < 20; ++i)
        {
            host.advance (512);
            ASSERT_TRUE (allFinite (process (512))) << bpm;
        }

        EXPECT_EQ (processor.playhead.getTempo(), 120.0) << bpm;
        // At 120 BPM a quarter note is 22050 samples, and 22050 / 16 = 1378.125, so the step
        // length still comes from 120 BPM.
        EXPECT_EQ (processor.playhead.getStepLength (14), 1378.125) << bpm;
    }
}

TEST_F (BlockProcessingTest, ChunksLongerThanTheHostsDeclaredBlocks)
{
    // The host promised blocks of 64 samples and sends more; the chunks are 512 samples long.
    processor.manager.sequencer->setFilterActive (true, true);
    processor.manager.sequencer->setDryWet (0.5, true);
    processor.prepareToPlay (rate, 64);
    host.play (120.0, 0);

    for (int i = 0; i < 50; ++i)
    {
        host.advance (1024);
        ASSERT_TRUE (allFinite (process (1024)));
    }

    // Each 1024-sample block splits into two 512-sample chunks despite the declared 64.
    EXPECT_EQ (processor.lengths.back(), 512);
}

TEST_F (BlockProcessingTest, TheAudioPathAllocatesAndLocksNothing)
{
    auto& sequencer = *processor.manager.sequencer;
    sequencer.setDryWet (0.8, true);
    processor.recording = false;
    host.play (128.0, 0);
    process (512); // the transport starts, which the window hears of

    // Only one audio thread writes these at a time, and each thread is joined before the next
    // starts, so plain longs suffice.
    long allocations = 0, deallocations = 0, locks = 0, blocks = 0;
    // The sizes include 1024, above the prepared 512, and 333 and 1, which leave partial chunks.
    const int blockSizes[] = {512, 333, 1024, 64, 1};

    for (int quantization = 0; quantization < 15; ++quantization)
        for (const auto motion : {KXMotion::forward, KXMotion::backward, KXMotion::pingPong})
            for (const auto filterOn : {false, true})
            {
                // The window changes settings between blocks, as it would while the audio runs.
                sequencer.setQuantization (static_cast<KXNoteLength> (quantization), false);
                sequencer.setMotion (motion, false);
                sequencer.setFilterActive (filterOn, false);
                sequencer.setFilterType (static_cast<KXFilterType> (quantization % 3), false);
                sequencer.generateRandomSequence();
                KXTest::pumpMessages();

                std::thread audio (
                    [&]
                    {
                        juce::AudioBuffer<float> buffer (2, 1024);

                        for (int block = 0; block < 40; ++block)
                        {
                            const auto size = blockSizes[block % 5];
                            host.advance (size);

                            for (int ch = 0; ch < 2; ++ch)
                                for (int i = 0; i < size; ++i)
                                    buffer.setSample (ch, i, std::sin (0.02f * static_cast<float> (i + block)));

                            // The view reuses the one buffer's storage at this block's size
                            // instead of building a new buffer per block.
                            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, size);
                            const juce::ScopedLock sl (processor.getCallbackLock());
                            // Made after the view and the lock, the counter measures only what
                            // processBlock itself does.
                            const KXTest::AllocationCounter counter;
                            processor.processBlock (view, midi);
                            allocations += counter.allocations();
                            deallocations += counter.deallocations();
                            locks += counter.locks();
                            ++blocks;
                        }
                    });
                audio.join();
            }

    // 15 quantizations × 3 motions × 2 filter states × 40 blocks = 3600, so every audio thread ran
    // all its blocks.
    EXPECT_EQ (blocks, 15 * 3 * 2 * 40);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_TRUE (processor.playhead.isPlaying());
}
