#include "engine/KXLevelMeters.h"

#include <cmath>

void KXLevelMeters::prepare (double sampleRate) noexcept
{
    fallSamples = static_cast<int> (std::floor (fallSeconds * sampleRate));
    left.reset (fallSamples);
    right.reset (fallSamples);
    publish();
}

void KXLevelMeters::update (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = chunk.getNumChannels();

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
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, static_cast<int> (numSamples));
    const auto peak = juce::jmax (-range.getStart(), range.getEnd());
    const auto level = juce::Decibels::gainToDecibels (peak, silenceDecibels);

    if (meter.getCurrentValue() > level)
        meter.setTargetValue (level);
    else
        meter.setCurrentAndTargetValue (level);
}

void KXLevelMeters::publish() noexcept
{
    leftLevel.store (left.getCurrentValue(), std::memory_order_relaxed);
    rightLevel.store (right.getCurrentValue(), std::memory_order_relaxed);
}
