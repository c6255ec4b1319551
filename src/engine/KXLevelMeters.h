#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>

/** The two output peak meters, in dB: each jumps up to a louder chunk at once and falls towards a
    quieter one over half a second.

    Updated by the audio thread once per chunk; the window reads the levels without a lock.
*/
class KXLevelMeters
{
public:
    static constexpr float silenceDecibels = -100.0f;
    static constexpr double fallSeconds = 0.5;

    KXLevelMeters() = default;

    /** Ramp length floor(0.5 × rate); each meter stays where it is, without a ramp in progress. */
    void prepare (double sampleRate) noexcept;

    /** Follows the chunk's peak per channel; with one channel the right meter shows silence. */
    void update (const juce::dsp::AudioBlock<const float>& chunk) noexcept;

    float getLeftLevel() const noexcept { return leftLevel.load (std::memory_order_relaxed); }
    float getRightLevel() const noexcept { return rightLevel.load (std::memory_order_relaxed); }
    /** Length of the fall once prepared. */
    int getFallSamples() const noexcept { return fallSamples; }

private:
    using Meter = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static void follow (Meter& meter, const float* samples, size_t numSamples) noexcept;
    /** The largest magnitude among the samples. */
    static float peakOf (const float* samples, size_t numSamples) noexcept;
    void publish() noexcept;

    Meter left{0.0f}, right{0.0f};
    std::atomic<float> leftLevel{0.0f}, rightLevel{0.0f};
    int fallSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (KXLevelMeters)
};
