#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "engine/KXSliceChannel.h"

class KXPlayhead;
class KXSequencer;

/** Turns the input into the sliced output: walks the sequencer's steps in time with the playhead,
    and has each channel's slice engine record and replay the input by the steps' repeat counts.
    It also moves the step pointer for the three motions, counts infinity cycles (regenerating
    the sequence when the count is reached) and fades the replays out when the transport stops.

    Audio thread only. It reads the sequencer's fields without the sequencer's lock; settings are
    read once per chunk, so a change from another thread takes effect at the next chunk.
*/
class KXRenderer
{
public:
    static constexpr int numChannelEngines = 2;
    /** Fade-out of the replays after a stop; single precision on purpose (220 samples at
        44.1 kHz, 240 at 48 kHz). */
    static constexpr float stopRampSeconds = 0.005f;

    KXRenderer (KXSequencer* owner, KXPlayhead* instancePlayhead);
    ~KXRenderer();

    /** Sizes both engines' buffers for the rate (allocates) and returns to the stopped state. */
    void prepare (double sampleRate);

    /** Empties the buffers and returns to the stopped state, without allocating. */
    void reset() noexcept;

    /** Renders the chunk in place, sample by sample, one engine per channel (at most two); the
        playhead's position is that of the chunk's first sample. Before the first prepare the
        audio passes through untouched. */
    void process (const juce::dsp::AudioBlock<float>& chunk) noexcept;

    /** Writes the current step and the play position into the sequencer's published values. */
    void publishPosition() noexcept;

    int getCurrentStep() const noexcept { return currentStep; }
    bool isTravellingBackward() const noexcept { return direction == backward; }
    bool isPlaying() const noexcept { return wasPlaying; }
    double getLastFraction() const noexcept { return lastFraction; }
    const KXSliceChannel& getChannelEngine (int index) const noexcept { return engines[static_cast<size_t> (index)]; }

private:
    enum Direction : unsigned char
    {
        forward = 0,
        backward = 1
    };

    /** The sequencer's settings for one chunk, limited to their ranges. */
    struct Settings
    {
        int first = 0, last = 15;
        int motion = 0;
        bool stereo = true;
        float gate = 1.0f;
        double fades = 0.5;
        bool infinityActive = false;
        int infinitySteps = 1;
        double stepLength = 1.0;
    };

    void readSettings() noexcept;
    void refreshSteps() noexcept;
    int repeatsAt (int engine, int step) const noexcept;
    int lookAheadStep() const noexcept;
    int moveForward (int step) const noexcept;
    int moveBackward (int step) const noexcept;

    /** The transition test of one sample: true when it starts, advances or stops the sequence;
        otherwise it records the sample's fraction of the step. */
    bool needsTransition (std::int64_t samplePosition, bool playing, double& phase) noexcept;
    /** The first sample from `from` on that needs a transition, or numSamples; the samples before
        it leave the last fraction as testing them one by one would. */
    size_t findNextTransition (std::int64_t position, size_t from, size_t numSamples, bool playing) noexcept;
    void transition (bool playing, std::int64_t samplePosition, double phase) noexcept;
    void start (std::int64_t samplePosition, double phase) noexcept;
    void advance() noexcept;
    void stop() noexcept;
    void countInfinityCycle() noexcept;

    KXSequencer* sequencer;
    KXPlayhead* playhead;
    float sampleRate = 44100.0f;
    std::array<KXSliceChannel, numChannelEngines> engines;
    std::array<KXSliceChannel::Step, numChannelEngines> steps;
    Settings settings;
    bool wasPlaying = false;
    int currentStep = 0;
    double lastFraction = 0.0;
    Direction direction = forward;
    int lastCountedStep = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (KXRenderer)
};
