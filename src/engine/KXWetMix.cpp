/*
 * Blends the dry input back into the rendered chunk by the sequencer's dry/wet amount, which
 * bypass forces to 0. pushDry runs before the wet chunk is rendered and keeps a copy of the dry
 * input; mix then runs on the rendered chunk, and chunkWetAmount carries the target from the first
 * call to the second. The sequencer's wetSmoother gives one proportion per chunk, while
 * mixerSamplesLeft follows the mixer's own gain ramp. The mixer is skipped only once that ramp has
 * run out at fully wet or fully dry. Before prepare every call returns at once.
 */
#include "engine/KXWetMix.h"

#include <cmath>

#include "sequencer/KXSequencer.h"

KXWetMix::KXWetMix (KXSequencer& owner) : sequencer (owner) {}

void KXWetMix::prepare (const juce::dsp::ProcessSpec& spec)
{
    rampLengthSamples = static_cast<int> (std::floor (static_cast<double> (rampSeconds) * spec.sampleRate));
    sequencer.wetSmoother.reset (rampLengthSamples);
    sequencer.wetSmoother.setCurrentAndTargetValue (targetWetAmount());

    // The proportion goes in before prepare: the mixer's own gain smoothing starts from it
    // instead of sweeping from fully wet.
    auto& mixer = sequencer.dryWetMixer;
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixerProportion = juce::jlimit (0.0f, 1.0f, sequencer.wetSmoother.getCurrentValue());
    mixer.setWetMixProportion (mixerProportion);

    auto mixerSpec = spec;
    // The mixer and the dry copy are sized for the larger of the host's block size and
    // maximumChunkSamples.
    mixerSpec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, maximumChunkSamples);
    mixer.prepare (mixerSpec);
    mixerRampSamples = static_cast<int> (std::floor (mixerRampSeconds * spec.sampleRate));
    mixerSamplesLeft = 0;

    dry.setSize (static_cast<int> (spec.numChannels), static_cast<int> (mixerSpec.maximumBlockSize));
    dryKept = false;
    preparedChannels = spec.numChannels;
}

void KXWetMix::reset() noexcept
{
    // Before prepare there is no mixer state or dry buffer to bring back.
    if (preparedChannels == 0)
        return;

    sequencer.wetSmoother.setCurrentAndTargetValue (targetWetAmount());
    mixerProportion = juce::jlimit (0.0f, 1.0f, sequencer.wetSmoother.getCurrentValue());
    sequencer.dryWetMixer.setWetMixProportion (mixerProportion);
    sequencer.dryWetMixer.reset();
    mixerSamplesLeft = 0;
    dryKept = false;
}

void KXWetMix::pushDry (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    if (preparedChannels == 0)
        return;

    chunkWetAmount = targetWetAmount();
    const auto& wet = sequencer.wetSmoother;
    // The dry copy is skipped only when target, smoother and mixer all sit at fully wet; any other
    // case needs it, even to fade out of fully wet.
    dryKept = !(chunkWetAmount == 1.0f && !wet.isSmoothing() && wet.getCurrentValue() == 1.0f && isSettledAt (1.0f));

    if (!dryKept)
        return;

    const auto numSamples = static_cast<int> (chunk.getNumSamples());
    const auto numChannels = juce::jmin (chunk.getNumChannels(), preparedChannels);

    for (size_t ch = 0; ch < numChannels; ++ch)
        dry.copyFrom (static_cast<int> (ch), 0, chunk.getChannelPointer (ch), numSamples);
}

void KXWetMix::mix (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    if (preparedChannels == 0)
        return;

    const auto numSamples = chunk.getNumSamples();
    auto& wet = sequencer.wetSmoother;
    wet.setTargetValue (chunkWetAmount);
    // The chunk uses the smoother's value at its first sample; skip then moves the smoother to the
    // chunk's end, so the next chunk starts from there.
    const auto proportion = juce::jlimit (0.0f, 1.0f, wet.getCurrentValue());
    wet.skip (static_cast<int> (numSamples));
    noteProportion (proportion);

    if (!dryKept)
        return;

    const auto block = chunk.getSubsetChannelBlock (0, juce::jmin (chunk.getNumChannels(), preparedChannels));
    const auto kept = juce::dsp::AudioBlock<float> (dry)
                          .getSubsetChannelBlock (0, block.getNumChannels())
                          .getSubBlock (0, numSamples);

    // Fully wet and settled: the rendered chunk is already the output.
    if (isSettledAt (1.0f))
        return;

    if (isSettledAt (0.0f))
    {
        block.copyFrom (kept);
        return;
    }

    auto& mixer = sequencer.dryWetMixer;
    mixer.pushDrySamples (kept);
    mixer.setWetMixProportion (proportion);
    mixer.mixWetSamples (block);
    mixerSamplesLeft -= static_cast<int> (numSamples);
}

void KXWetMix::noteProportion (float proportion) noexcept
{
    if (proportion != mixerProportion)
    {
        mixerProportion = proportion;
        // A new proportion restarts the count of the mixer's own gain ramp; with a ramp of 240
        // samples and chunks of 64, the fourth chunk leaves -16, and only then does isSettledAt
        // hold.
        mixerSamplesLeft = mixerRampSamples;
    }
}

bool KXWetMix::isSettledAt (float proportion) const noexcept
{
    return mixerProportion == proportion && mixerSamplesLeft <= 0;
}

float KXWetMix::targetWetAmount() const noexcept
{
    if (sequencer.bypassActive.get())
        return 0.0f;

    // Limited here too: a restored state may hold anything.
    const auto dryWet = sequencer.dryWet.get();
    // A non-finite value falls back to fully wet; 1.5 becomes 1 and -0.2 becomes 0.
    return std::isfinite (dryWet) ? static_cast<float> (juce::jlimit (0.0, 1.0, dryWet)) : 1.0f;
}
