/*
 * Turns each audio chunk into a per-channel peak level in dB and publishes it through atomics for
 * lock-free reading. update first advances both ramps by the chunk's length, then jumps to a
 * louder peak at once or sets a quieter one as the ramp's target, so a fall takes fallSamples.
 */
#include "engine/KXLevelMeters.h"

#include <cmath>

void KXLevelMeters::prepare (double sampleRate) noexcept
{
    // At 48 kHz the fall lasts floor(0.5 × 48000) = 24000 samples.
    fallSamples = static_cast<int> (std::floor (fallSeconds * sampleRate));
    left.reset (fallSamples);
    right.reset (fallSamples);
    publish();
}

void KXLevelMeters::update (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

    // Advancing before following lets a fall continue from where the previous chunk left it, so
    // each new peak is compared with the level at this chunk's end.
    left.skip (static_cast<int> (numSamples));
    right.skip (static_cast<int> (numSamples));

    if (numChannels > 0)
        follow (left, chunk.getChannelPointer (0), numSamples);

    if (numChannels > 1)
        follow (right, chunk.getChannelPointer (1), numSamples);
    else
        right.setCurrentAndTargetValue (silenceDecibels);

    publish();
}

void KXLevelMeters::follow (Meter& meter, const float* samples, size_t numSamples) noexcept
{
    const auto peak = peakOf (samples, numSamples);
    // A silent chunk (peak 0) reads as silenceDecibels rather than minus infinity.
    const auto level = juce::Decibels::gainToDecibels (peak, silenceDecibels);

    // An equal level also jumps, which cancels any fall in progress.
    if (meter.getCurrentValue() > level)
        meter.setTargetValue (level);
    else
        meter.setCurrentAndTargetValue (level);
}

float KXLevelMeters::peakOf (const float* samples, size_t numSamples) noexcept
{
#if JUCE_USE_SSE_INTRINSICS
    // Four running minimums and maximums instead of the framework's one of each: each comparison
    // then waits on the one four vectors back, not on the previous one. Minimum and maximum come
    // out the same whatever the order, and so does the peak (a zero's sign aside).
    constexpr size_t width = 4, ways = 4, stride = width * ways;

    // Chunks shorter than 16 samples take the framework's scalar path below.
    if (numSamples >= stride)
    {
        __m128 low[ways], high[ways];

        for (size_t k = 0; k < ways; ++k)
            low[k] = high[k] = _mm_loadu_ps (samples + k * width);

        // The first 16 samples already seeded the accumulators.
        size_t i = stride;

        for (; i + stride <= numSamples; i += stride)
        {
            for (size_t k = 0; k < ways; ++k)
            {
                const auto v = _mm_loadu_ps (samples + i + k * width);
                low[k] = _mm_min_ps (low[k], v);
                high[k] = _mm_max_ps (high[k], v);
            }
        }

        alignas (16) float lows[width], highs[width];
        _mm_store_ps (lows, _mm_min_ps (_mm_min_ps (low[0], low[1]), _mm_min_ps (low[2], low[3])));
        _mm_store_ps (highs, _mm_max_ps (_mm_max_ps (high[0], high[1]), _mm_max_ps (high[2], high[3])));

        auto lowest = lows[0], highest = highs[0];

        for (size_t k = 1; k < width; ++k)
        {
            lowest = juce::jmin (lowest, lows[k]);
            highest = juce::jmax (highest, highs[k]);
        }

        // The tail shorter than one stride, e.g. samples 32 to 39 of a 40-sample chunk.
        for (; i < numSamples; ++i)
        {
            lowest = juce::jmin (lowest, samples[i]);
            highest = juce::jmax (highest, samples[i]);
        }

        // The magnitude of the more extreme sample: lowest -0.8 and highest 0.5 give 0.8.
        return juce::jmax (-lowest, highest);
    }
#endif

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, static_cast<int> (numSamples));
    return juce::jmax (-range.getStart(), range.getEnd());
}

void KXLevelMeters::publish() noexcept
{
    leftLevel.store (left.getCurrentValue(), std::memory_order_relaxed);
    rightLevel.store (right.getCurrentValue(), std::memory_order_relaxed);
}
