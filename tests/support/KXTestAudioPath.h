#pragma once

#include <cmath>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "engine/KXFilter.h"
#include "engine/KXLevelMeters.h"
#include "engine/KXPlayhead.h"
#include "engine/KXProcessor.h"
#include "engine/KXRenderer.h"
#include "sequencer/KXSequencer.h"

namespace KXTest
{
/** A signal in which every sample tells its own index: left (n + 1) × 2^-23, right the negative,
    exact in single precision for the first 2^24 samples. */
struct CodedSignal
{
    static constexpr float unit = 1.0f / 8388608.0f;

    static float sample (int channel, std::int64_t index)
    {
        const auto value = static_cast<float> (index + 1) * unit;
        return channel == 0 ? value : -value;
    }

    /** The index a coded sample stands for; -1 for silence. Only meaningful at full level. */
    static std::int64_t indexOf (int channel, float value)
    {
        const auto scaled = static_cast<double> (channel == 0 ? value : -value) / static_cast<double> (unit);
        return static_cast<std::int64_t> (std::llround (scaled)) - 1;
    }

    /** Fills the buffer with the samples from firstIndex on. */
    static void fill (juce::AudioBuffer<float>& buffer, std::int64_t firstIndex)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, sample (ch, firstIndex + i));
    }
};

/** One instance's whole audio path: a real processor, prepared and run block by block as a host
    would, under its callback lock. The processor's own transport drives the playhead (not synced
    to a host), so the tests set playing, tempo and position directly. */
struct AudioPath
{
    AudioPath() { processor.playhead.setSyncToHost (false, true); }

    /** Prepares the processor for the rate, the host's largest block and one or two channels. */
    void prepare (double sampleRate, int maximumBlockSize = 512, int numChannels = 2)
    {
        if (numChannels != processor.getTotalNumOutputChannels())
        {
            const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (channels);
            layout.outputBuses.add (channels);
            processor.setBusesLayout (layout);
        }

        processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    /** Processes the buffer in place as one host block. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        const juce::ScopedLock sl (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }

    /** Feeds the coded signal for the next numSamples samples (indexes continuing from the
        samples fed before) as one host block and returns the output. */
    juce::AudioBuffer<float> run (int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        CodedSignal::fill (buffer, fed);
        fed += numSamples;
        process (buffer);
        return buffer;
    }

    /** The same, in host blocks of blockSize samples. */
    juce::AudioBuffer<float> runInBlocks (int numSamples, int blockSize, int numChannels = 2)
    {
        juce::AudioBuffer<float> output (numChannels, numSamples);

        for (int done = 0; done < numSamples;)
        {
            const auto n = juce::jmin (blockSize, numSamples - done);
            const auto block = run (n, numChannels);

            for (int ch = 0; ch < numChannels; ++ch)
                output.copyFrom (ch, done, block, ch, 0, n);

            done += n;
        }

        return output;
    }

    /** Every step of both sequences gets this repeat count. */
    void setAllRepeats (int repeats)
    {
        for (std::uint8_t side = 0; side < 2; ++side)
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
                sequencer.setStep (side, static_cast<std::uint8_t> (i),
                                   KXStep{false, false, static_cast<std::uint8_t> (repeats)}, false);
    }

    KXProcessor processor;
    KXPlayhead& playhead{processor.playhead};
    KXSequencer& sequencer{*processor.manager.sequencer};
    KXFilter& filter{*sequencer.filter};
    KXLevelMeters& meters{processor.levelMeters};
    juce::MidiBuffer midi;
    std::int64_t fed = 0;
};
} // namespace KXTest
