#include "KXSliceChannel.h"

#include <algorithm>
#include <cmath>

void KXSliceChannel::StopRamp::start (int samples) noexcept
{
    current = 1.0f;
    target = 0.0f;
    remaining = juce::jmax (0, samples);
    step = remaining > 0 ? -1.0f / static_cast<float> (remaining) : 0.0f;

    if (remaining == 0)
        current = 0.0f;
}

void KXSliceChannel::StopRamp::advance() noexcept
{
    if (remaining == 0)
        return;

    --remaining;
    current = remaining == 0 ? target : current + step;
}

void KXSliceChannel::prepare (double sampleRate)
{
    // Round half to even, as the rate may be fractional.
    capacity = juce::jmax (1, static_cast<int> (std::nearbyint (historySeconds * sampleRate)));
    history.resize (static_cast<size_t> (capacity));
    slice.resize (static_cast<size_t> (capacity));
    liveInputRampSamples = static_cast<int> (std::floor (liveInputRampSeconds * sampleRate));
    liveInputGain.reset (liveInputRampSamples);
    reset();
}

void KXSliceChannel::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (slice.begin(), slice.end(), 0.0f);
    historyWrite = 0;
    historyFilled = 0;
    cancelFillFromHistory();

    // Whatever a previous rate left behind (indexes, lengths) would not fit the new buffers.
    recordIndex = 0;
    resetReplay();
    accumulatedLength = 0;
    accumulatedSubSlice = 0.0f;
    replayCount = 0;
    nextContinues = true;

    liveInputGain.setCurrentAndTargetValue (1.0f);
}

void KXSliceChannel::start (double into, const Step& step) noexcept
{
    const auto gone = static_cast<int> (into);

    recordIndex = 0;
    cancelFillFromHistory();
    if (gone > 0)
        fillFromHistory (juce::jmin (gone, capacity));

    resetReplay();

    accumulatedLength = gone;
    accumulatedSubSlice = static_cast<float> (into);
    replayCount = static_cast<int> (step.repeats * into / step.length);

    if (step.repeats == 1)
    {
        nextContinues = into < 1.0;

        // The replay that starts now is the live input itself: no ramp needed.
        if (nextContinues)
            liveInputGain.setCurrentAndTargetValue (0.0f);
    }
    else
    {
        nextContinues = false;
    }
}

void KXSliceChannel::advance() noexcept
{
    // The new step records over the slice from its start.
    cancelFillFromHistory();
    recordIndex = 0;
    accumulatedLength = 0;
    accumulatedSubSlice = 0.0f;
    replayCount = 0;
}

void KXSliceChannel::stop (int stopRampSamples) noexcept
{
    stopRamp.start (stopRampSamples > 0 ? stopRampSamples : fadeLength);
    nextContinues = false;
}

void KXSliceChannel::finishTransition (bool playing) noexcept
{
    liveInputGain.setTargetValue (playing ? 0.0f : 1.0f);

    if (playing)
        resetReplay();
}

void KXSliceChannel::process (float* samples, int numSamples, const Step& step) noexcept
{
    // Ahead of every sample the replays may read and of every history sample the input may
    // overwrite in this run: both move one sample per sample.
    if (fillNext < fillEnd)
        continueFillFromHistory (historyCopySamplesPerSample * numSamples);

    for (int i = 0; i < numSamples;)
    {
        if (const auto steady = steadySamples (step, numSamples - i); steady > 0)
        {
            processSteady (samples + i, steady, step.playing);
            i += steady;
        }
        else
        {
            samples[i] = processSample (samples[i], step);
            ++i;
        }
    }
}

int KXSliceChannel::steadySamples (const Step& step, int maximum) const noexcept
{
    // Stretches in which processSample would take no decision: no replay starting or ending, no
    // look-ahead, no stop ramp, no end of the buffer. Everything else goes sample by sample.
    if (stopRamp.remaining > 0)
        return 0;

    if (!step.playing)
        return isSounding() ? 0 : maximum;

    if (stopRamp.finished() || playIndex > recordIndex)
        return 0;

    auto count = juce::jmin (maximum, capacity - recordIndex);

    if (isReplayHeldBack (step))
        return juce::jmax (0, count);

    if (!hold)
        count = juce::jmin (count, sliceLength - playIndex);

    if (replayCount == 1 && playIndex <= sliceLength - fadeLength)
        count = juce::jmin (count, sliceLength - fadeLength - playIndex);

    return juce::jmax (0, count);
}

void KXSliceChannel::processSteady (float* samples, int numSamples, bool playing) noexcept
{
    appendToHistory (samples, numSamples);

    if (playing)
    {
        std::copy_n (samples, numSamples, slice.begin() + recordIndex);
        recordIndex += numSamples;
    }

    // The same arithmetic as processSample, so the result is bit for bit the same; with the
    // live gain and the envelope standing still, in a loop the compiler can vectorise.
    const auto gainIsSteady = !liveInputGain.isSmoothing();
    const auto liveGain = liveInputGain.getTargetValue();

    if (!playing || (playIndex >= sliceLength && !hold))
    {
        if (gainIsSteady)
            juce::FloatVectorOperations::multiply (samples, liveGain, numSamples);
        else
            for (int i = 0; i < numSamples; ++i)
                samples[i] *= liveInputGain.getNextValue();

        return;
    }

    if (gainIsSteady)
    {
        mixReplay (samples, numSamples, liveGain);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto output = samples[i] * liveInputGain.getNextValue();
        samples[i] = output + slice[static_cast<size_t> (playIndex)] * stopRamp.current * envelope();
        ++playIndex;
    }
}

void KXSliceChannel::mixReplay (float* samples, int numSamples, float liveGain) noexcept
{
    // The envelope in stretches where one formula holds, each in a loop the compiler can
    // vectorise; the same arithmetic as envelope(), so the result is bit for bit the same.
    const auto level = stopRamp.current;
    const auto fade = static_cast<float> (fadeLength);
    const auto mix = [&] (int count, auto&& envelopeAt)
    {
        const auto first = playIndex;
        const auto* replayed = slice.data() + first;

        for (int i = 0; i < count; ++i)
            samples[i] = samples[i] * liveGain + replayed[i] * level * envelopeAt (first + i);

        samples += count;
        numSamples -= count;
        playIndex += count;
    };

    while (numSamples > 0)
    {
        const auto fadingIn = playIndex < fadeLength && !noFadeIn;

        if (hold)
        {
            if (fadingIn)
                mix (juce::jmin (numSamples, fadeLength - playIndex),
                     [fade] (int t) { return static_cast<float> (t) / fade; });
            else
                mix (numSamples, [] (int) { return 1.0f; });
        }
        else if (playIndex < fadeLength)
        {
            if (fadingIn)
                mix (juce::jmin (numSamples, fadeLength - playIndex),
                     [fade] (int t) { return static_cast<float> (t) / fade; });
            else
                mix (juce::jmin (numSamples, fadeLength - playIndex), [] (int) { return 1.0f; });
        }
        else if (playIndex > soundingEnd)
        {
            mix (numSamples, [] (int) { return 0.0f; });
        }
        else if (playIndex >= soundingEnd - fadeLength)
        {
            const auto end = soundingEnd;
            const auto count = juce::jmin (numSamples, end + 1 - playIndex);

            if (fadeLength > 0)
                mix (count, [end, fade] (int t) { return static_cast<float> (end - t) / fade; });
            else
                mix (count, [] (int) { return 1.0f; });
        }
        else
        {
            mix (juce::jmin (numSamples, soundingEnd - fadeLength - playIndex), [] (int) { return 1.0f; });
        }
    }
}

inline float KXSliceChannel::processSample (float input, const Step& step) noexcept
{
    const auto liveGain = liveInputGain.getNextValue();
    appendToHistory (input);

    if ((step.playing || isSounding()) && recordIndex < capacity)
        slice[static_cast<size_t> (recordIndex++)] = input;

    auto output = input * liveGain;

    if (step.playing && !hold && playIndex >= sliceLength)
        startReplay (step);

    if (!isSounding())
        return output;

    if (replayCount == 1 && playIndex == sliceLength - fadeLength)
        lookAhead (step);

    // Past what was recorded (a step longer than the buffer) the replay is silent.
    const auto replayed = playIndex < recordIndex ? slice[static_cast<size_t> (playIndex)] : 0.0f;
    output += replayed * stopRamp.current * envelope();

    ++playIndex;
    stopRamp.advance();

    // A held replay would otherwise keep sounding and recording for ever after a stop.
    if (stopRamp.finished())
        hold = false;

    return output;
}

void KXSliceChannel::resetReplay() noexcept
{
    sliceLength = 0;
    subSliceLength = 0.0f;
    fadeLength = 0;
    gate = 1.0f;
    soundingEnd = 0;
    playIndex = 0;
    noFadeIn = false;
    hold = false;
    stopRamp.rest();
}

void KXSliceChannel::startReplay (const Step& step) noexcept
{
    accumulatedLength += sliceLength;
    accumulatedSubSlice += subSliceLength;

    const auto sub = subSliceFor (step);
    const auto len = replayLengthFor (step, sub);

    if (!(len >= shortestReplaySamples))
    {
        sliceLength = 0;
        subSliceLength = 0.0f;
        gate = 1.0f;
        soundingEnd = 0;
        stopRamp.rest();
        return;
    }

    const auto length = std::min (len, static_cast<float> (capacity));
    sliceLength = static_cast<int> (length);
    subSliceLength = sub;
    fadeLength = static_cast<int> (static_cast<double> (length) * (step.fades * 0.9 + 0.1) * 0.5);
    gate = step.repeats == 1 ? 1.0f : step.gate;
    soundingEnd = static_cast<int> (static_cast<float> (sliceLength - 2 * fadeLength) * gate) + 2 * fadeLength;
    playIndex = 0;
    hold = false;
    stopRamp.rest();
    ++replayCount;
    noFadeIn = nextContinues;
    nextContinues = false;
}

float KXSliceChannel::subSliceFor (const Step& step) noexcept
{
    return static_cast<float> (step.length / step.repeats);
}

float KXSliceChannel::replayLengthFor (const Step& step, float sub) const noexcept
{
    // The replays sit on the grid of multiples of step length / repeats; the last one ends with
    // the step.
    return std::min (accumulatedSubSlice + sub - static_cast<float> (accumulatedLength),
                     static_cast<float> (step.length - accumulatedLength));
}

bool KXSliceChannel::isReplayHeldBack (const Step& step) const noexcept
{
    // After a replay too short to sound, the state is the same at every following sample, and so
    // is the answer: no replay until the step changes.
    return sliceLength == 0 && subSliceLength == 0.0f && gate == 1.0f && soundingEnd == 0 && !hold &&
           stopRamp.current == 1.0f && stopRamp.target == 1.0f && stopRamp.remaining == 0 &&
           !(replayLengthFor (step, subSliceFor (step)) >= shortestReplaySamples);
}

void KXSliceChannel::lookAhead (const Step& step) noexcept
{
    if (step.repeats != 1)
    {
        nextContinues = false;
        return;
    }

    // Only a replay that plays the input as it arrives may run on into the next step: a delayed
    // copy (after a start in the middle of a step) would jump back to the live input there.
    const auto live = playIndex + 1 == recordIndex;
    nextContinues = live && step.lookAheadRepeats == 1;
    hold = nextContinues;
}

float KXSliceChannel::envelope() const noexcept
{
    if (hold)
        return playIndex < fadeLength && !noFadeIn ? static_cast<float> (playIndex) / static_cast<float> (fadeLength)
                                                   : 1.0f;

    if (playIndex < fadeLength)
        return noFadeIn ? 1.0f : static_cast<float> (playIndex) / static_cast<float> (fadeLength);

    if (playIndex > soundingEnd)
        return 0.0f;

    // A fade of 0 samples has no slope: full level up to the end.
    if (playIndex >= soundingEnd - fadeLength)
        return fadeLength > 0 ? static_cast<float> (soundingEnd - playIndex) / static_cast<float> (fadeLength) : 1.0f;

    return 1.0f;
}

void KXSliceChannel::appendToHistory (float input) noexcept
{
    history[static_cast<size_t> (historyWrite)] = input;

    if (++historyWrite == capacity)
        historyWrite = 0;

    if (historyFilled < capacity)
        ++historyFilled;
}

void KXSliceChannel::appendToHistory (const float* input, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto piece = juce::jmin (numSamples - done, capacity - historyWrite);
        std::copy_n (input + done, piece, history.begin() + historyWrite);
        done += piece;
        historyWrite += piece;

        if (historyWrite == capacity)
            historyWrite = 0;
    }

    historyFilled = juce::jmin (capacity, historyFilled + numSamples);
}

void KXSliceChannel::fillFromHistory (int numSamples) noexcept
{
    // The newest `available` samples, oldest first, after silence for what the history lacks.
    const auto available = juce::jmin (numSamples, historyFilled);
    fillNext = 0;
    fillEnd = numSamples;
    fillSilenceEnd = numSamples - available;
    fillSource = historyWrite - available;
    if (fillSource < 0)
        fillSource += capacity;

    recordIndex = numSamples;
}

void KXSliceChannel::continueFillFromHistory (int numSamples) noexcept
{
    const auto end = juce::jmin (fillEnd, fillNext + numSamples);

    if (fillNext < fillSilenceEnd)
    {
        const auto silenceEnd = juce::jmin (end, fillSilenceEnd);
        std::fill (slice.begin() + fillNext, slice.begin() + silenceEnd, 0.0f);
        fillNext = silenceEnd;
    }

    // Possibly in two pieces around the ring's end.
    while (fillNext < end)
    {
        auto source = fillSource + fillNext - fillSilenceEnd;
        if (source >= capacity)
            source -= capacity;

        const auto piece = juce::jmin (end - fillNext, capacity - source);
        std::copy_n (history.begin() + source, piece, slice.begin() + fillNext);
        fillNext += piece;
    }
}

void KXSliceChannel::cancelFillFromHistory() noexcept
{
    fillNext = 0;
    fillEnd = 0;
}
