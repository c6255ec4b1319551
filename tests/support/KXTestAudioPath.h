#pragma once

#include <cmath>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "engine/KXFilter.h"
#include "engine/KXLevelMeters.h"
#include "engine/KXPlayhead.h"
#include "engine/KXRenderer.h"
#include "engine/KXWetMix.h"
#include "sequencer/KXSequencer.h"
#include "support/KXTestProcessor.h"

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

/** One instance's audio path without the processor: the playhead, the sequencer with its
    renderer and filter, the wet mix and the meters, run chunk by chunk in the order of the block
    processing (dry push, renderer, filter, mix, publication, playhead advance, meters). The
    playhead is driven directly, as the block processing would from the host's transport. */
struct AudioPath
{
    static constexpr int maximumChunk = 512;

    AudioPath() { playhead.setSyncToHost (false, true); }

    void prepare (double sampleRate, int maximumBlockSize = 512, int numChannels = 2)
    {
        playhead.setSampleRate (sampleRate);
        playhead.updateSampleMeasurements();
        meters.prepare (sampleRate);
        sequencer.renderer->prepare (sampleRate);

        const juce::dsp::ProcessSpec spec{sampleRate,
                                          static_cast<juce::uint32> (juce::jmax (maximumBlockSize, maximumChunk)),
                                          static_cast<juce::uint32> (numChannels)};
        filter.prepare (spec);
        wetMix.prepare (spec);
    }

    /** Processes the buffer in place in chunks of at most 512 samples. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);

        for (size_t p = 0; p < block.getNumSamples();)
        {
            const auto n = juce::jmin (static_cast<size_t> (maximumChunk), block.getNumSamples() - p);
            processChunk (block.getSubBlock (p, n));
            p += n;
        }
    }

    void processChunk (const juce::dsp::AudioBlock<float>& chunk)
    {
        wetMix.pushDry (chunk);
        sequencer.renderer->process (chunk);
        filter.process (chunk);
        wetMix.mix (chunk);
        sequencer.renderer->publishPosition();
        playhead.advance (static_cast<int> (chunk.getNumSamples()));
        meters.update (chunk);
    }

    /** Feeds the coded signal for the next numSamples samples (indexes continuing from the
        samples fed before) and returns the output. */
    juce::AudioBuffer<float> run (int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        CodedSignal::fill (buffer, fed);
        fed += numSamples;
        process (buffer);
        return buffer;
    }

    /** Every step of both sequences gets this repeat count. */
    void setAllRepeats (int repeats)
    {
        for (std::uint8_t side = 0; side < 2; ++side)
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
                sequencer.setStep (side, static_cast<std::uint8_t> (i),
                                   KXStep{false, false, static_cast<std::uint8_t> (repeats)}, false);
    }

    TestProcessor processor;
    KXPlayhead playhead{processor};
    KXSequencer sequencer{nullptr, &playhead};
    KXFilter& filter{*sequencer.filter};
    KXWetMix wetMix{sequencer};
    KXLevelMeters meters;
    std::int64_t fed = 0;
};
} // namespace KXTest
