#include "KXFilter.h"

#include <cmath>

KXFilter::KXFilter()
{
    crossfader.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    setCutoffAndResonance (cutoffHz, resonance);
}

void KXFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const juce::SpinLock::ScopedLockType sl (lock);

    sampleRate = static_cast<float> (spec.sampleRate);

    filterRate = spec.sampleRate;
    s1.assign (spec.numChannels, 0.0f);
    s2.assign (spec.numChannels, 0.0f);
    filterType = KXFilterType::lowPass;
    resting = false;

    rampLengthSamples = static_cast<int> (std::floor (static_cast<double> (rampSeconds) * spec.sampleRate));
    cutoffRamp.reset (rampLengthSamples);
    resonanceRamp.reset (rampLengthSamples);
    onOffRamp.reset (rampLengthSamples);
    cutoffRamp.setCurrentAndTargetValue (limitFrequency (targetFrequency));
    resonanceRamp.setCurrentAndTargetValue (limitResonance (targetResonance));
    onOffRamp.setCurrentAndTargetValue (active ? 1.0f : 0.0f);

    setCutoffAndResonance (cutoffRamp.getCurrentValue(), resonanceRamp.getCurrentValue());

    // The proportion goes in before prepare: the mixer's own gain smoothing starts from it
    // instead of sweeping from fully wet.
    crossfadeShare = juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue());
    crossfader.setWetMixProportion (crossfadeShare);
    auto crossfaderSpec = spec;
    crossfaderSpec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, static_cast<juce::uint32> (subBlockSamples));
    crossfader.prepare (crossfaderSpec);
    crossfaderRampSamples = static_cast<int> (std::floor (crossfaderRampSeconds * spec.sampleRate));
    crossfadeSamplesLeft = 0;

    preparedChannels = spec.numChannels;
}

void KXFilter::reset()
{
    const juce::SpinLock::ScopedLockType sl (lock);

    clearState();
    resting = false;
    cutoffRamp.setCurrentAndTargetValue (cutoffRamp.getTargetValue());
    resonanceRamp.setCurrentAndTargetValue (resonanceRamp.getTargetValue());
    onOffRamp.setCurrentAndTargetValue (onOffRamp.getTargetValue());
    crossfadeShare = juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue());
    crossfader.setWetMixProportion (crossfadeShare);
    crossfader.reset();
    crossfadeSamplesLeft = 0;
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

    // Switched out and faded out, with nothing ramping: nothing to do for this chunk.
    if (!isCrossfading() && crossfadeShare == 0.0f && !onOffRamp.isSmoothing() && !cutoffRamp.isSmoothing() &&
        !resonanceRamp.isSmoothing() && onOffRamp.getCurrentValue() == 0.0f)
    {
        resting = true;
        return;
    }

    const auto block = chunk.getSubsetChannelBlock (0, juce::jmin (chunk.getNumChannels(), preparedChannels));
    const auto numSamples = block.getNumSamples();

    // Switched in and faded in, with nothing ramping: every sub-block would take the same
    // coefficients and pass the filtered signal straight, so the whole chunk goes through the
    // filter in one pass (still snapping its state at the end of every sub-block).
    if (isSteadilySwitchedIn())
    {
        startFilterPass (cutoffRamp.getCurrentValue(), resonanceRamp.getCurrentValue());
        filterBlock (block);
        return;
    }

    for (size_t start = 0; start < numSamples; start += subBlockSamples)
    {
        const auto length = juce::jmin (static_cast<size_t> (subBlockSamples), numSamples - start);
        const int m = static_cast<int> (length);
        auto subBlock = block.getSubBlock (start, length);

        // A switch starts the filter (and the crossfader) at the sub-block where the ramp moves.
        const auto switching = onOffRamp.isSmoothing();
        noteCrossfadeShare (juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue()));
        onOffRamp.skip (m);

        const auto cutoff = cutoffRamp.getCurrentValue();
        cutoffRamp.skip (m);
        const auto q = resonanceRamp.getCurrentValue();
        resonanceRamp.skip (m);

        const auto crossfading = switching || isCrossfading();

        // Switched out and faded out: the filtered signal would be multiplied by 0.
        if (!crossfading && crossfadeShare == 0.0f)
        {
            resting = true;
            continue;
        }

        startFilterPass (cutoff, q);

        if (crossfading)
        {
            crossfader.pushDrySamples (subBlock);
            crossfader.setWetMixProportion (crossfadeShare);
        }

        filterBlock (subBlock);

        if (crossfading)
        {
            crossfader.mixWetSamples (subBlock);
            crossfadeSamplesLeft -= m;
        }
    }
}

bool KXFilter::isSteadilySwitchedIn() const noexcept
{
    return !onOffRamp.isSmoothing() && !cutoffRamp.isSmoothing() && !resonanceRamp.isSmoothing() &&
           crossfadeSamplesLeft <= 0 && crossfadeShare == 1.0f &&
           juce::jlimit (0.0f, 1.0f, onOffRamp.getCurrentValue()) == crossfadeShare;
}

void KXFilter::startFilterPass (float cutoff, float q) noexcept
{
    if (resting)
    {
        clearState();
        resting = false;
    }

    // Recomputing the coefficients for an unchanged value would give the same ones.
    if (cutoff != cutoffHz || q != resonance)
        setCutoffAndResonance (cutoff, q);

    filterType = targetType;
}

void KXFilter::noteCrossfadeShare (float share) noexcept
{
    if (share != crossfadeShare)
    {
        crossfadeShare = share;
        crossfadeSamplesLeft = crossfaderRampSamples;
    }
}

bool KXFilter::isCrossfading() const noexcept
{
    // Only fully in or fully out, with the crossfader's gains at rest, lets it pass or drop the
    // filtered signal unchanged.
    return crossfadeSamplesLeft > 0 || (crossfadeShare != 0.0f && crossfadeShare != 1.0f);
}

void KXFilter::filterBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    switch (filterType)
    {
    case KXFilterType::bandPass:
        filterBlockOfType<KXFilterType::bandPass> (block);
        break;
    case KXFilterType::highPass:
        filterBlockOfType<KXFilterType::highPass> (block);
        break;
    case KXFilterType::lowPass:
    default:
        filterBlockOfType<KXFilterType::lowPass> (block);
        break;
    }
}

template <KXFilterType type> void KXFilter::filterBlockOfType (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Copies, so that the compiler need not reload them after every store to the audio.
    const auto coefficientG = g, coefficientH = h, gPlusR2 = g + R2;

    const auto tick = [=] (float x, float& state1, float& state2) noexcept
    {
        const auto high = coefficientH * (x - state1 * gPlusR2 - state2);
        const auto band = high * coefficientG + state1;
        state1 = high * coefficientG + band;
        const auto low = band * coefficientG + state2;
        state2 = band * coefficientG + low;

        if constexpr (type == KXFilterType::bandPass)
            return band;
        else if constexpr (type == KXFilterType::highPass)
            return high;
        else
            return low;
    };

    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    // Sample by sample across the channels rather than channel by channel: each channel's
    // recursion waits on its previous sample, and the channels' independent chains then overlap.
    // The state stays in registers across the sub-blocks; only its snap to zero marks their ends.
    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        auto left1 = s1[0], left2 = s2[0], right1 = s1[1], right2 = s2[1];

        for (size_t start = 0; start < numSamples; start += subBlockSamples)
        {
            const auto end = juce::jmin (start + subBlockSamples, numSamples);

            for (auto i = start; i < end; ++i)
            {
                left[i] = tick (left[i], left1, left2);
                right[i] = tick (right[i], right1, right2);
            }

            for (auto* state : {&left1, &left2, &right1, &right2})
                juce::dsp::util::snapToZero (*state);
        }

        s1[0] = left1;
        s2[0] = left2;
        s1[1] = right1;
        s2[1] = right2;
        return;
    }

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        auto state1 = s1[ch], state2 = s2[ch];

        for (size_t start = 0; start < numSamples; start += subBlockSamples)
        {
            const auto end = juce::jmin (start + subBlockSamples, numSamples);

            for (auto i = start; i < end; ++i)
                samples[i] = tick (samples[i], state1, state2);

            juce::dsp::util::snapToZero (state1);
            juce::dsp::util::snapToZero (state2);
        }

        s1[ch] = state1;
        s2[ch] = state2;
    }
}

void KXFilter::setCutoffAndResonance (float cutoff, float q) noexcept
{
    cutoffHz = cutoff;
    resonance = q;

    // As the framework computes them: g in double from the single-precision cutoff, the two
    // products in single precision.
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * static_cast<double> (cutoffHz) / filterRate));
    R2 = static_cast<float> (1.0 / static_cast<double> (resonance));
    h = static_cast<float> (1.0 / (1.0 + static_cast<double> (R2 * g) + static_cast<double> (g * g)));
}

void KXFilter::clearState() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0f);
    std::fill (s2.begin(), s2.end(), 0.0f);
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
