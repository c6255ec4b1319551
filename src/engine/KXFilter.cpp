#include "KXFilter.h"

#include <cmath>

KXFilter::KXFilter()
{
    crossfader.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void KXFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const juce::SpinLock::ScopedLockType sl (lock);

    sampleRate = static_cast<float> (spec.sampleRate);

    filter.prepare (spec);
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    rampLengthSamples = static_cast<int> (std::floor (static_cast<double> (rampSeconds) * spec.sampleRate));
    cutoffRamp.reset (rampLengthSamples);
    resonanceRamp.reset (rampLengthSamples);
    onOffRamp.reset (rampLengthSamples);
    cutoffRamp.setCurrentAndTargetValue (limitFrequency (targetFrequency));
    resonanceRamp.setCurrentAndTargetValue (limitResonance (targetResonance));
    onOffRamp.setCurrentAndTargetValue (active ? 1.0f : 0.0f);

    filter.setCutoffFrequency (cutoffRamp.getCurrentValue());
    filter.setResonance (resonanceRamp.getCurrentValue());

    // The proportion goes in before prepare: the mixer's own gain smoothing starts from it
    // instead of sweeping from fully wet.
    crossfader.setWetMixProportion (juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue()));
    auto crossfaderSpec = spec;
    crossfaderSpec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, static_cast<juce::uint32> (subBlockSamples));
    crossfader.prepare (crossfaderSpec);

    preparedChannels = spec.numChannels;
}

void KXFilter::reset()
{
    const juce::SpinLock::ScopedLockType sl (lock);

    filter.reset();
    cutoffRamp.setCurrentAndTargetValue (cutoffRamp.getTargetValue());
    resonanceRamp.setCurrentAndTargetValue (resonanceRamp.getTargetValue());
    onOffRamp.setCurrentAndTargetValue (onOffRamp.getTargetValue());
    crossfader.setWetMixProportion (juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue()));
    crossfader.reset();
}

void KXFilter::setFrequency (float hz)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    targetFrequency = hz;
    cutoffRamp.setTargetValue (limitFrequency (hz));
}

void KXFilter::setResonance (float q)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    targetResonance = q;
    resonanceRamp.setTargetValue (limitResonance (q));
}

void KXFilter::setType (KXFilterType type)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    targetType = type;
}

void KXFilter::setActive (bool shouldBeActive)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    active = shouldBeActive;
    onOffRamp.setTargetValue (shouldBeActive ? 1.0f : 0.0f);
}

void KXFilter::process (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    if (preparedChannels == 0)
        return;

    const auto block = chunk.getSubsetChannelBlock (0, juce::jmin (chunk.getNumChannels(), preparedChannels));
    const auto numSamples = block.getNumSamples();

    for (size_t start = 0; start < numSamples; start += subBlockSamples)
    {
        const auto length = juce::jmin (static_cast<size_t> (subBlockSamples), numSamples - start);
        const int m = static_cast<int> (length);
        auto subBlock = block.getSubBlock (start, length);

        crossfader.pushDrySamples (subBlock);

        crossfader.setWetMixProportion (juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue()));
        onOffRamp.skip (m);

        // The framework recomputes the coefficients on every set; an unchanged value gives the
        // same coefficients, so it is set only when it moved.
        if (const auto cutoff = cutoffRamp.getCurrentValue(); cutoff != filter.getCutoffFrequency())
            filter.setCutoffFrequency (cutoff);
        cutoffRamp.skip (m);

        if (const auto resonance = resonanceRamp.getCurrentValue(); resonance != filter.getResonance())
            filter.setResonance (resonance);
        resonanceRamp.skip (m);

        applyTargetType();

        filterInterleaved (subBlock);

        crossfader.mixWetSamples (subBlock);
    }
}

void KXFilter::filterInterleaved (const juce::dsp::AudioBlock<float>& subBlock) noexcept
{
    // Sample by sample across the channels rather than channel by channel: each channel's
    // recursion waits on its previous sample, and the channels' independent chains then overlap.
    const auto numChannels = subBlock.getNumChannels();
    const auto numSamples = subBlock.getNumSamples();

    if (numChannels == 2)
    {
        auto* left = subBlock.getChannelPointer (0);
        auto* right = subBlock.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = filter.processSample (0, left[i]);
            right[i] = filter.processSample (1, right[i]);
        }
    }
    else
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = subBlock.getChannelPointer (ch);

            for (size_t i = 0; i < numSamples; ++i)
                samples[i] = filter.processSample (static_cast<int> (ch), samples[i]);
        }
    }

    filter.snapToZero();
}

float KXFilter::getTargetFrequency() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return targetFrequency;
}

float KXFilter::getTargetResonance() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return targetResonance;
}

KXFilterType KXFilter::getTargetType() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return targetType;
}

bool KXFilter::isActive() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return active;
}

float KXFilter::getCurrentCutoff() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return cutoffRamp.getCurrentValue();
}

float KXFilter::getCurrentResonance() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return resonanceRamp.getCurrentValue();
}

float KXFilter::getCurrentOnOff() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return onOffRamp.getCurrentValue();
}

int KXFilter::getRampLengthSamples() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return rampLengthSamples;
}

float KXFilter::limitFrequency (float hz) const noexcept
{
    const auto highest = juce::jmax (minimumFrequencyHz, sampleRate * 0.5f - 1.0f);

    // Also catches NaN, which would otherwise poison the multiplicative ramp for good.
    if (!(hz >= minimumFrequencyHz))
        return minimumFrequencyHz;

    return juce::jmin (hz, highest);
}

float KXFilter::limitResonance (float q) noexcept
{
    return q >= minimumResonance ? q : minimumResonance;
}

void KXFilter::applyTargetType() noexcept
{
    switch (targetType)
    {
    case KXFilterType::bandPass:
        filter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
        break;
    case KXFilterType::highPass:
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        break;
    case KXFilterType::lowPass:
    default:
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        break;
    }
}
