#include <vector>

#include <gtest/gtest.h>

#include "engine/KXLevelMeters.h"

namespace
{
struct Chunk
{
    Chunk (size_t numChannels, size_t numSamples, float peak)
        : data (numChannels, std::vector<float> (numSamples, 0.0f))
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            data[ch][numSamples / 2] = ch == 0 ? -peak : peak;
            pointers.push_back (data[ch].data());
        }
    }

    juce::dsp::AudioBlock<const float> block() const
    {
        return juce::dsp::AudioBlock<const float> (pointers.data(), pointers.size(), data[0].size());
    }

    std::vector<std::vector<float>> data;
    std::vector<const float*> pointers;
};
/** Meters that have settled at silence (they start at 0 dB and fall from there). */
void settle (KXLevelMeters& meters, size_t numChannels = 2)
{
    for (int i = 0; i < 100; ++i)
        meters.update (Chunk (numChannels, 512, 0.0f).block());
}
} // namespace

TEST (KXLevelMeters, ShowTheChunkPeakInDecibels)
{
    KXLevelMeters meters;
    EXPECT_EQ (meters.getLeftLevel(), 0.0f);
    meters.prepare (44100.0);

    settle (meters);
    EXPECT_EQ (meters.getLeftLevel(), -100.0f);
    EXPECT_EQ (meters.getRightLevel(), -100.0f);

    meters.update (Chunk (2, 512, 0.5f).block());
    EXPECT_NEAR (meters.getLeftLevel(), -6.0206f, 1.0e-4f);
    EXPECT_NEAR (meters.getRightLevel(), -6.0206f, 1.0e-4f);

    meters.update (Chunk (2, 512, 1.0e-7f).block());
    EXPECT_LT (meters.getLeftLevel(), -6.0f); // falling, not jumping
}

TEST (KXLevelMeters, FallOverHalfASecondAndJumpBackUp)
{
    KXLevelMeters meters;
    meters.prepare (44100.0);
    settle (meters);
    meters.update (Chunk (2, 512, 0.5f).block());
    const auto top = meters.getLeftLevel();

    // The fall starts with the first silent chunk and moves one ramp step per sample from there.
    meters.update (Chunk (2, 441, 0.0f).block());
    EXPECT_EQ (meters.getLeftLevel(), top);

    std::vector<float> seen;
    for (int i = 0; i < 50; ++i)
    {
        meters.update (Chunk (2, 441, 0.0f).block());
        seen.push_back (meters.getLeftLevel());
    }

    EXPECT_NEAR (seen[24], top + (-100.0f - top) * 0.5f, 0.01f);
    EXPECT_GT (seen[48], -100.0f);
    EXPECT_EQ (seen[49], -100.0f);

    meters.update (Chunk (2, 16, 0.25f).block());
    EXPECT_NEAR (meters.getLeftLevel(), -12.0412f, 1.0e-4f);
}

TEST (KXLevelMeters, FindThePeakWhereverItIsInAChunkOfAnyLengthAndStart)
{
    // Noise below 0.25 with one sample above 0 dB (so that a fresh meter jumps to it): every
    // length from 1 to 70 at every start within a vector, the loud sample at every place,
    // negative on the left and positive on the right.
    juce::Random random (7);
    std::vector<float> left (80), right (80);

    for (size_t start = 0; start < 4; ++start)
        for (size_t length = 1; length <= 70; ++length)
            for (size_t place = 0; place < length; ++place)
            {
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = (random.nextFloat() - 0.5f) * 0.5f;
                    right[i] = (random.nextFloat() - 0.5f) * 0.5f;
                }

                left[start + place] = -2.0f;
                right[start + place] = 3.0f;
                const float* channels[] = {left.data() + start, right.data() + start};

                KXLevelMeters meters;
                meters.prepare (44100.0);
                meters.update (juce::dsp::AudioBlock<const float> (channels, 2, length));

                ASSERT_EQ (meters.getLeftLevel(), juce::Decibels::gainToDecibels (2.0f, -100.0f))
                    << start << " " << length << " " << place;
                ASSERT_EQ (meters.getRightLevel(), juce::Decibels::gainToDecibels (3.0f, -100.0f))
                    << start << " " << length << " " << place;
            }
}

TEST (KXLevelMeters, MonoHoldsTheRightMeterAtSilence)
{
    KXLevelMeters meters;
    meters.prepare (48000.0);
    settle (meters, 1);
    meters.update (Chunk (1, 64, 0.5f).block());
    EXPECT_NEAR (meters.getLeftLevel(), -6.0206f, 1.0e-4f);
    EXPECT_EQ (meters.getRightLevel(), -100.0f);
}
