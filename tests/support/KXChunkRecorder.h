#pragma once

#include <vector>

#include "engine/KXProcessor.h"
#include "sequencer/KXSequencer.h"

namespace KXTest
{
/** A processor that records, for every chunk of audio it processes, the chunk's length and the
    dry/wet value it was processed with, which shows whether an event was handled before it.
    Recording allocates; switch it off where allocations are counted. */
struct ChunkRecorder : KXProcessor
{
    void processChunk (const juce::dsp::AudioBlock<float>& chunk) noexcept override
    {
        if (recording)
        {
            lengths.push_back (static_cast<int> (chunk.getNumSamples()));
            dryWets.push_back (manager.sequencer->dryWet.get());
        }

        KXProcessor::processChunk (chunk);
    }

    bool recording = true;
    std::vector<int> lengths;
    std::vector<double> dryWets;
};
} // namespace KXTest
