#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** One channel's slice engine: records the input since the start of the current step and replays
    its beginning as many times as the step's repeat count says, each replay shaped by fades and
    cut short by the gate, and keeps an eight-second history of the input from which a start in
    the middle of a step fills in the part of the step already gone.

    Audio thread only; prepare sizes the buffers and is the only place that allocates.
*/
class KXSliceChannel
{
public:
    /** What the channel needs to know of the step being played, refreshed by the renderer at the
        start of every chunk and after every transition. */
    struct Step
    {
        double length = 1.0;      // samples per step
        int repeats = 1;          // repeat count of the current step, 1 to 16
        int lookAheadRepeats = 1; // repeat count of the step that follows it
        float gate = 1.0f;        // the sequencer's slice length, 0..1
        double fades = 0.5;       // the sequencer's fades between slices, 0..1
        bool playing = false;
    };

    static constexpr double historySeconds = 8.0;
    /** How fast the part of a step gone before a start is copied from the history: ahead of the
        replays, which read one sample per sample, and of the input, which overwrites the
        history's oldest sample at every sample. */
    static constexpr int historyCopySamplesPerSample = 2;
    static constexpr double liveInputRampSeconds = 0.005;
    /** Replays shorter than this would only click, so they stay silent. */
    static constexpr float shortestReplaySamples = 100.0f;

    KXSliceChannel() = default;

    /** Sizes history and slice buffer to eight seconds at the rate, empties them and puts the
        channel back to a stopped state with the live input at full level. */
    void prepare (double sampleRate);
    /** The same without allocating: empties the buffers, stops and unmutes the live input. */
    void reset() noexcept;

    bool isPrepared() const noexcept { return capacity > 0; }
    int getCapacity() const noexcept { return capacity; }

    /** The transport starts at `into` samples after the start of a step. */
    void start (double into, const Step& step) noexcept;
    /** A new step begins. */
    void advance() noexcept;
    /** The transport stops: the replay fades out over stopRampSamples, or over its own fade
        length when that is 0. */
    void stop (int stopRampSamples) noexcept;
    /** After every transition: the live input ramps out while playing and back in while stopped;
        while playing a new replay starts at this sample. */
    void finishTransition (bool playing) noexcept;

    /** Renders a run of samples in place, during which the step does not change. */
    void process (float* samples, int numSamples, const Step& step) noexcept;

    // For the window's and the tests' eyes.
    int getSliceLength() const noexcept { return sliceLength; }
    int getFadeLength() const noexcept { return fadeLength; }
    int getPlayIndex() const noexcept { return playIndex; }
    int getRecordIndex() const noexcept { return recordIndex; }
    int getReplayCount() const noexcept { return replayCount; }
    bool isHolding() const noexcept { return hold; }
    float getLiveInputGain() const noexcept { return liveInputGain.getCurrentValue(); }
    int getLiveInputRampSamples() const noexcept { return liveInputRampSamples; }

private:
    /** A linear ramp from 1 to 0 that silences the replay after a stop. */
    struct StopRamp
    {
        float current = 1.0f, target = 1.0f, step = 0.0f;
        int remaining = 0;

        void rest() noexcept { *this = {}; }
        void start (int samples) noexcept;
        void advance() noexcept;
        bool finished() const noexcept { return target <= 0.0f && remaining == 0; }
    };

    float processSample (float input, const Step& step) noexcept;
    /** How many of the next samples (at most `maximum`) processSteady can render. */
    int steadySamples (const Step& step, int maximum) const noexcept;
    void processSteady (float* samples, int numSamples, bool playing) noexcept;
    void resetReplay() noexcept;
    void startReplay (const Step& step) noexcept;
    static float subSliceFor (const Step& step) noexcept;
    float replayLengthFor (const Step& step, float sub) const noexcept;
    bool isReplayHeldBack (const Step& step) const noexcept;
    void lookAhead (const Step& step) noexcept;
    float envelope() const noexcept;
    /** Adds the next samples of the replay, shaped by the envelope, to the live input. */
    void mixReplay (float* samples, int numSamples, float liveGain) noexcept;
    bool isSounding() const noexcept { return (hold || playIndex < sliceLength) && !stopRamp.finished(); }
    void appendToHistory (float input) noexcept;
    void appendToHistory (const float* input, int numSamples) noexcept;
    /** Makes the slice's first numSamples the newest numSamples of the history (silence where
        it holds fewer), copied a little at a time by continueFillFromHistory. */
    void fillFromHistory (int numSamples) noexcept;
    void continueFillFromHistory (int numSamples) noexcept;
    void cancelFillFromHistory() noexcept;

    std::vector<float> history, slice;
    int capacity = 0;
    int historyWrite = 0, historyFilled = 0;
    // The slice's indexes fillNext to fillEnd still wait for their history samples; those below
    // fillSilenceEnd are silence, the others come from the history from index fillSource on.
    int fillNext = 0, fillEnd = 0, fillSilenceEnd = 0, fillSource = 0;

    int recordIndex = 0;
    int sliceLength = 0;
    float subSliceLength = 0.0f;
    int fadeLength = 0;
    float gate = 1.0f;
    int soundingEnd = 0; // where the gate closes: the fade-out ends here
    int playIndex = 0;
    bool noFadeIn = false;
    bool hold = false;
    StopRamp stopRamp;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> liveInputGain;
    int liveInputRampSamples = 0;
    int accumulatedLength = 0;
    float accumulatedSubSlice = 0.0f;
    int replayCount = 0;
    bool nextContinues = true;
};
