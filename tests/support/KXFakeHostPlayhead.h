#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

namespace KXTest
{
/** A host's transport as a plug-in sees it through its play head: whether it plays, the tempo,
    and the time in samples and in quarter notes, each of them optional as with real hosts.

        KXTest::FakeHostPlayhead host;
        processor.setPlayHead (&host);
        host.play (120.0, 44100);
*/
class FakeHostPlayhead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!providesPosition)
            return {};

        return position;
    }

    /** Playing at the tempo, at the time in samples and the matching time in quarter notes. */
    void play (double bpm, std::int64_t timeInSamples, double sampleRate = 44100.0)
    {
        position.setIsPlaying (true);
        position.setBpm (bpm);
        position.setTimeInSamples (timeInSamples);
        position.setPpqPosition (static_cast<double> (timeInSamples) / sampleRate * bpm / 60.0);
    }

    void stop() { position.setIsPlaying (false); }

    /** Moves the transport on by a block, as the host does between two blocks while playing. */
    void advance (int numSamples, double sampleRate = 44100.0)
    {
        if (!position.getIsPlaying())
            return;

        const auto samples = position.getTimeInSamples().orFallback (0) + numSamples;
        position.setTimeInSamples (samples);

        if (const auto bpm = position.getBpm())
            position.setPpqPosition (static_cast<double> (samples) / sampleRate * *bpm / 60.0);
    }

    PositionInfo position;
    bool providesPosition = true;
};
} // namespace KXTest
