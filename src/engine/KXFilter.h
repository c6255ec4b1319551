#pragma once

#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "sequencer/KXFilterType.h"

/** The state-variable filter of the wet signal: low-, band- or high-pass, switched in and out by
    a crossfade, with ramped cutoff and resonance.

    The setters may run on any thread (always inside the sequencer's lock); process runs on the
    audio thread. Both sides take the spin lock, which process holds for one chunk at most, so a
    setter waits no longer than one chunk.

    Switching the filter in or out is a crossfade between the unfiltered and the filtered signal.
    Once a switch-out's crossfade has ended the filter rests (its output would be multiplied by
    0), and it starts again from rest at the next switch-in, whose crossfade hides the filter's
    first samples; once a switch-in's crossfade has ended the crossfader rests (it would pass the
    filtered signal unchanged).
*/
class KXFilter
{
public:
    /** Parameter changes reach the audio at this granularity. */
    static constexpr int subBlockSamples = 16;
    /** Ramp of cutoff, resonance and the on/off crossfade; single precision on purpose, so that
        the ramp is floor(0.005f × rate) samples (239 at 48 kHz). */
    static constexpr float rampSeconds = 0.005f;
    /** The framework's dry/wet mixer, the crossfader, smooths its own gains over this long. */
    static constexpr double crossfaderRampSeconds = 0.05;
    static constexpr float minimumFrequencyHz = 20.0f;
    static constexpr float minimumResonance = 1.0f;

    KXFilter();

    /** Sizes everything for the rate, block size and channel count; clears the filter state and
        makes every ramp jump to its target. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the filter's state and ends every ramp at its target. */
    void reset();

    void setFrequency (float hz);
    void setResonance (float q);
    void setType (KXFilterType type);
    void setActive (bool active);

    /** Filters the chunk in place, in sub-blocks of 16 samples. Passes the audio through untouched
        before the first prepare. Allocates nothing. */
    void process (const juce::dsp::AudioBlock<float>& chunk) noexcept;

    float getTargetFrequency() const;
    float getTargetResonance() const;
    KXFilterType getTargetType() const;
    bool isActive() const;
    /** The ramps' current values: working cutoff in Hz, working resonance, on/off share 0..1. */
    float getCurrentCutoff() const;
    float getCurrentResonance() const;
    float getCurrentOnOff() const;
    /** Length of the three ramps once prepared. */
    int getRampLengthSamples() const;

private:
    float limitFrequency (float hz) const noexcept;
    static float limitResonance (float q) noexcept;
    void setCutoffAndResonance (float cutoff, float resonance) noexcept;
    void clearState() noexcept;
    /** Follows the crossfader's own gain ramps, which restart whenever the share changes. */
    void noteCrossfadeShare (float share) noexcept;
    bool isCrossfading() const noexcept;
    /** Fully switched in, faded in and nothing ramping: the filtered signal passes straight. */
    bool isSteadilySwitchedIn() const noexcept;
    /** Before filtering: a filter that rested starts from rest, with the given cutoff and
        resonance and the latest type. */
    void startFilterPass (float cutoff, float q) noexcept;
    /** Runs the filter over the block in place, setting its state values below 1e-8 to 0 at the
        end of every sub-block (counted from the block's start) and at the block's end. */
    void filterBlock (const juce::dsp::AudioBlock<float>& block) noexcept;
    template <KXFilterType type> void filterBlockOfType (const juce::dsp::AudioBlock<float>& block) noexcept;

    juce::SpinLock lock;
    float sampleRate = 44100.0f;

    // The framework's topology-preserving state-variable filter (same equations, same rounding),
    // written out so that each channel's state stays in registers for a whole sub-block instead
    // of going through memory at every sample.
    double filterRate = 44100.0;
    float cutoffHz = 1000.0f;
    float resonance = 0.70710677f;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1, s2;
    KXFilterType filterType = KXFilterType::lowPass;
    bool resting = false;

    KXFilterType targetType = KXFilterType::lowPass;
    float targetFrequency = 17000.0f;
    float targetResonance = 1.0f;
    bool active = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoffRamp;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resonanceRamp;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> onOffRamp;
    juce::dsp::DryWetMixer<float> crossfader;
    float crossfadeShare = 0.0f;
    int crossfaderRampSamples = 0, crossfadeSamplesLeft = 0;
    size_t preparedChannels = 0;
    int rampLengthSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (KXFilter)
};
