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
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, sequencer.wetSmoother.getCurrentValue()));

    auto mixerSpec = spec;
    mixerSpec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, maximumChunkSamples);
    mixer.prepare (mixerSpec);

    preparedChannels = spec.numChannels;
}

void KXWetMix::reset() noexcept
{
    if (preparedChannels == 0)
        return;

    sequencer.wetSmoother.setCurrentAndTargetValue (targetWetAmount());
    sequencer.dryWetMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, sequencer.wetSmoother.getCurrentValue()));
    sequencer.dryWetMixer.reset();
}

void KXWetMix::pushDry (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    if (preparedChannels == 0)
        return;

    sequencer.dryWetMixer.pushDrySamples (
        chunk.getSubsetChannelBlock (0, juce::jmin (chunk.getNumChannels(), preparedChannels)));
}

void KXWetMix::mix (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    if (preparedChannels == 0)
        return;

    auto& wet = sequencer.wetSmoother;
    wet.setTargetValue (targetWetAmount());
    sequencer.dryWetMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, wet.getCurrentValue()));
    wet.skip (static_cast<int> (chunk.getNumSamples()));

    sequencer.dryWetMixer.mixWetSamples (
        chunk.getSubsetChannelBlock (0, juce::jmin (chunk.getNumChannels(), preparedChannels)));
}

float KXWetMix::targetWetAmount() const noexcept
{
    if (sequencer.bypassActive.get())
        return 0.0f;

    // Limited here too: a restored state may hold anything.
    const auto dryWet = sequencer.dryWet.get();
    return std::isfinite (dryWet) ? static_cast<float> (juce::jlimit (0.0, 1.0, dryWet)) : 1.0f;
}
