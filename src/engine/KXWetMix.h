#pragma once

#include <juce_dsp/juce_dsp.h>

class KXSequencer;

/** The dry/wet mix of the audio path, on the sequencer's mixer and wet ramp: the chunk's
    unprocessed input is kept before the renderer, and after the filter the processed chunk is
    mixed with it by the ramped wet amount (0 while bypassed, so bypass fades the effect out).

    While the wet amount stands fully wet or fully dry and the mixer's own gain ramps have ended,
    the mixer would pass one of the two signals unchanged: the chunk then keeps the processed
    signal, or gets the kept input back, without going through the mixer.

    Audio thread only (and prepare); the dry/wet value and the bypass flag are read without lock,
    once per chunk when the input is kept.
*/
class KXWetMix
{
public:
    /** Ramp of the wet amount; single precision on purpose (239 samples at 48 kHz). */
    static constexpr float rampSeconds = 0.005f;
    /** The framework's dry/wet mixer smooths its own gains over this long. */
    static constexpr double mixerRampSeconds = 0.05;
    /** The block processing hands over chunks of at most this many samples, whatever the host's
        block size, so the mixer holds at least this many. */
    static constexpr juce::uint32 maximumChunkSamples = 512;

    explicit KXWetMix (KXSequencer& owner);

    /** Gives the wet ramp its length and jumps it to the current wet amount, then prepares the
        mixer with that proportion already set. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Jumps the ramp to the current wet amount and empties the mixer, without allocating. */
    void reset() noexcept;

    /** Keeps the chunk's unprocessed input, unless the mix is sure to leave the processed chunk
        as it is. */
    void pushDry (const juce::dsp::AudioBlock<const float>& chunk) noexcept;

    /** Mixes the processed chunk with the kept input, in place. */
    void mix (const juce::dsp::AudioBlock<float>& chunk) noexcept;

    /** Length of the wet ramp once prepared. */
    int getRampLengthSamples() const noexcept { return rampLengthSamples; }

private:
    float targetWetAmount() const noexcept;
    /** Follows the mixer's own gain ramps, which restart whenever the proportion changes. */
    void noteProportion (float proportion) noexcept;
    bool isSettledAt (float proportion) const noexcept;

    KXSequencer& sequencer;
    juce::AudioBuffer<float> dry;
    bool dryKept = false;
    float chunkWetAmount = 1.0f;
    float mixerProportion = 1.0f;
    int mixerRampSamples = 0, mixerSamplesLeft = 0;
    size_t preparedChannels = 0;
    int rampLengthSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (KXWetMix)
};
