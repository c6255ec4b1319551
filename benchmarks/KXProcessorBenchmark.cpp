#include <cstdlib>
#include <functional>

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/KXProcessor.h"
#include "sequencer/KXSequencer.h"

// Sixty seconds of stereo noise at 48 kHz through the whole processor in blocks of 512 samples,
// with the transport playing. "x_realtime" is seconds of audio per second of CPU time.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int audioSeconds = 60;

void setAllRepeats (KXSequencer& sequencer, int repeats)
{
    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            sequencer.setStep (side, static_cast<std::uint8_t> (i),
                               KXStep{false, false, static_cast<std::uint8_t> (repeats)}, false);
}

void processSixtySeconds (benchmark::State& state, int numChannels, const std::function<void (KXSequencer&)>& configure)
{
    KXProcessor processor;
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    processor.setBusesLayout (layout);

    auto& sequencer = *processor.manager.sequencer;
    configure (sequencer);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.playhead.setSyncToHost (false, false);
    processor.playhead.setPlaying (true, false);

    juce::AudioBuffer<float> noise (numChannels, blockSize), buffer (numChannels, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, random.nextFloat() - 0.5f);

    juce::MidiBuffer midi;
    const auto blocks = static_cast<int> (audioSeconds * sampleRate) / blockSize;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.makeCopyOf (noise, true);
            processor.processBlock (buffer, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["x_realtime"] = benchmark::Counter (
        static_cast<double> (audioSeconds) * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void filterOn (KXSequencer& sequencer, KXFilterType type)
{
    setAllRepeats (sequencer, 4);
    sequencer.setFilterFrequency (2000.0f, true);
    sequencer.setFilterResonance (4.0f, true);
    sequencer.setFilterType (type, true);
    sequencer.setFilterActive (true, true);
}
} // namespace

BENCHMARK_CAPTURE (processSixtySeconds, allStepsOneRepeat, 2, [] (KXSequencer& s) { setAllRepeats (s, 1); });
BENCHMARK_CAPTURE (processSixtySeconds, sixteenRepeatsShortestNote, 2,
                   [] (KXSequencer& s)
                   {
                       setAllRepeats (s, 16);
                       s.setQuantization (KXNoteLength::sixtyFourth, true);
                   });
BENCHMARK_CAPTURE (processSixtySeconds, filterLowPass, 2, [] (KXSequencer& s) { filterOn (s, KXFilterType::lowPass); });
BENCHMARK_CAPTURE (processSixtySeconds, filterBandPass, 2,
                   [] (KXSequencer& s) { filterOn (s, KXFilterType::bandPass); });
BENCHMARK_CAPTURE (processSixtySeconds, filterHighPass, 2,
                   [] (KXSequencer& s) { filterOn (s, KXFilterType::highPass); });
BENCHMARK_CAPTURE (processSixtySeconds, bypass, 2,
                   [] (KXSequencer& s)
                   {
                       setAllRepeats (s, 4);
                       s.setBypassActive (true, true);
                   });
BENCHMARK_CAPTURE (processSixtySeconds, mono, 1, [] (KXSequencer& s) { setAllRepeats (s, 4); });

// The processor's models notify on the message thread and may keep files under the user's home:
// the benchmarks run with JUCE's message manager on this thread and a fresh temporary home.
int main (int argc, char** argv)
{
    char homeTemplate[] = "/tmp/vellip-benchmark-home-XXXXXX";
    const char* home = ::mkdtemp (homeTemplate);

    if (home == nullptr)
        return 2;

    ::setenv ("HOME", home, 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::benchmark::Initialize (&argc, argv);

        if (::benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        ::benchmark::RunSpecifiedBenchmarks();
        ::benchmark::Shutdown();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return 0;
}
