/*
 * Measures how fast KXProcessor turns audio into output under several sequencer settings and block
 * sizes, and how long single blocks take when the transport starts deep inside a long step.
 * processSixtySeconds builds a processor, sets its bus layout and lets a configure callback change
 * the sequencer before prepareToPlay. It then loops a one-second noise source through processBlock
 * and reports throughput as a rate counter. startInTheMiddleOfALongStep drives a hand-moved host
 * transport instead and times blocks one by one. main wraps the whole run in a temporary home
 * directory and a JUCE GUI initialiser.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/KXProcessor.h"
#include "sequencer/KXSequencer.h"

// Sixty seconds of stereo noise at 48 kHz through the whole processor in blocks of 32, 128, 512
// and 2048 samples (the argument), with the transport playing. "x_realtime" is seconds of audio
// per second of CPU time.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int audioSeconds = 60;

// Gives every step of both sides (0 and 1, maxSteps each) the same repeat count, with both
// booleans of KXStep false; the final false is passed to setStep unchanged.
void setAllRepeats (KXSequencer& sequencer, int repeats)
{
    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            sequencer.setStep (side, static_cast<std::uint8_t> (i),
                               KXStep{false, false, static_cast<std::uint8_t> (repeats)}, false);
}

// Any count other than 1 becomes stereo, so 2 and 6 both give stereo; input and output buses get
// the same layout, set here before prepareToPlay.
void useChannels (KXProcessor& processor, int numChannels)
{
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    processor.setBusesLayout (layout);
}

// Samples are nextFloat() - 0.5, so they lie in [-0.5, 0.5); the fixed seed 1 gives every
// benchmark and every run the same noise.
juce::AudioBuffer<float> noise (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (1);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

void processSixtySeconds (benchmark::State& state, int numChannels, const std::function<void (KXSequencer&)>& configure)
{
    // The block size comes from the benchmark argument, which blockSizes sets to 32, 128, 512 or
    // 2048.
    const auto blockSize = static_cast<int> (state.range (0));
    KXProcessor processor;
    useChannels (processor, numChannels);

    auto& sequencer = *processor.manager.sequencer;
    // The configure callback runs before prepareToPlay, so its sequencer settings are already in
    // place when the processor prepares.
    configure (sequencer);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.playhead.setSyncToHost (false, false);
    processor.playhead.setPlaying (true, false);

    // A second of noise, played round and round.
    const auto source = noise (numChannels, static_cast<int> (sampleRate));
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    // Only whole blocks count: 2,880,000 samples / 512 gives exactly 5625 blocks, while / 2048
    // gives 1406 blocks and the last 512 samples are dropped.
    const auto blocks = static_cast<int> (audioSeconds * sampleRate) / blockSize;

    for (auto _ : state)
    {
        for (int b = 0, from = 0; b < blocks; ++b)
        {
            // Wraps to the start before a block would run past the 48000-sample source; with 2048,
            // 23 blocks reach 47104 and the last 896 samples are never used.
            if (from + blockSize > source.getNumSamples())
                from = 0;

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, source, ch, from, blockSize);

            processor.processBlock (buffer, midi);
            from += blockSize;
        }

        // Keeps the output buffer observed so the processing loop cannot be optimised away.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Each iteration adds its seconds of audio, so 5625 * 512 / 48000 = 60 s; kIsRate divides the
    // total by elapsed time, giving seconds of audio per second.
    state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (blocks * blockSize) / sampleRate *
                                                           static_cast<double> (state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

// Four repeats on every step, then frequency 2000, resonance 4 and the given filter type, with the
// filter switched on last.
void filterOn (KXSequencer& sequencer, KXFilterType type)
{
    setAllRepeats (sequencer, 4);
    sequencer.setFilterFrequency (2000.0f, true);
    sequencer.setFilterResonance (4.0f, true);
    sequencer.setFilterType (type, true);
    sequencer.setFilterActive (true, true);
}

void blockSizes (benchmark::internal::Benchmark* b)
{
    for (const auto size : {32, 128, 512, 2048})
        b->Arg (size);
}

/** A host transport that the benchmark moves by hand. */
struct HostTransport : juce::AudioPlayHead
{
    // Returns whatever the benchmark last wrote into position, so a change made between blocks is
    // what the next processBlock sees.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

// The transport starts in the middle of a step longer than the eight-second history, after the
// history has filled up: the engines then need the whole history as the step's past. Reports
// the longest block of the second after the start and the time that block has in real time.
void startInTheMiddleOfALongStep (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    const auto source = noise (2, static_cast<int> (sampleRate));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double longestMicroseconds = 0.0, startMicroseconds = 0.0;

    for (auto _ : state)
    {
        // Building the processor and filling the history are left out of the timing; each
        // iteration starts from a fresh processor.
        state.PauseTiming();
        KXProcessor processor;
        HostTransport host;
        processor.setPlayHead (&host);
        auto& sequencer = *processor.manager.sequencer;
        setAllRepeats (sequencer, 1);
        sequencer.setQuantization (KXNoteLength::wholeDotted, true);
        host.position.setBpm (20.0); // a step of 18 s
        processor.prepareToPlay (sampleRate, blockSize);

        // The host position in samples, advanced by one block after every processBlock.
        std::int64_t position = 0;
        auto processOneBlock = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, static_cast<int> (position % (source.getNumSamples() - blockSize)),
                                 blockSize);
            host.position.setTimeInSamples (position);
            const auto started = std::chrono::steady_clock::now();
            processor.processBlock (buffer, midi);
            position += blockSize;
            // Only processBlock itself is timed, in microseconds, independent of the benchmark's
            // own clock.
            return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - started).count();
        };

        // Runs while the transport is not yet playing until 9 s have passed: 432,000 samples,
        // which is 13,500 blocks of 32.
        while (position < static_cast<std::int64_t> (9.0 * sampleRate))
            processOneBlock();

        // Playback starts at the position already reached, past nine seconds of history.
        host.position.setIsPlaying (true);
        state.ResumeTiming();

        const auto first = processOneBlock();
        // Both counters keep the largest value over all iterations, not the last one.
        startMicroseconds = std::max (startMicroseconds, first);
        longestMicroseconds = std::max (longestMicroseconds, first);

        // One more second of blocks after the start: 48000 / 32 = 1500 blocks, or 93 blocks of
        // 512.
        for (int b = 0; b < static_cast<int> (sampleRate) / blockSize; ++b)
            longestMicroseconds = std::max (longestMicroseconds, processOneBlock());

        state.PauseTiming();
        // host is declared after processor and so is destroyed first; detaching it here keeps the
        // processor from holding a pointer to a destroyed play head.
        processor.setPlayHead (nullptr);
        state.ResumeTiming();
    }

    state.counters["start_block_us"] = startMicroseconds;
    state.counters["longest_block_us"] = longestMicroseconds;
    // The real-time length of one block, as a yardstick for the two maxima: 32 samples at 48 kHz
    // is about 666.7 us.
    state.counters["block_duration_us"] = blockSize / sampleRate * 1.0e6;
}
} // namespace

BENCHMARK_CAPTURE (processSixtySeconds, allStepsOneRepeat, 2, [] (KXSequencer& s) { setAllRepeats (s, 1); })
    ->Apply (blockSizes);
// Sixteen repeats on every step at the shortest note length.
BENCHMARK_CAPTURE (processSixtySeconds, sixteenRepeatsShortestNote, 2,
                   [] (KXSequencer& s)
                   {
                       setAllRepeats (s, 16);
                       s.setQuantization (KXNoteLength::sixtyFourth, true);
                   })
    ->Apply (blockSizes);
BENCHMARK_CAPTURE (processSixtySeconds, fourRepeats, 2, [] (KXSequencer& s) { setAllRepeats (s, 4); })
    ->Apply (blockSizes);
BENCHMARK_CAPTURE (processSixtySeconds, filterLowPass, 2, [] (KXSequencer& s) { filterOn (s, KXFilterType::lowPass); })
    ->Apply (blockSizes);
BENCHMARK_CAPTURE (processSixtySeconds, filterBandPass, 2,
                   [] (KXSequencer& s) { filterOn (s, KXFilterType::bandPass); })
    ->Apply (blockSizes);
BENCHMARK_CAPTURE (processSixtySeconds, filterHighPass, 2,
                   [] (KXSequencer& s) { filterOn (s, KXFilterType::highPass); })
    ->Apply (blockSizes);
// Same steps as fourRepeats, but with bypass switched on.
BENCHMARK_CAPTURE (processSixtySeconds, bypass, 2,
                   [] (KXSequencer& s)
                   {
                       setAllRepeats (s, 4);
                       s.setBypassActive (true, true);
                   })
    ->Apply (blockSizes);
// The only single-channel case; the callback matches fourRepeats.
BENCHMARK_CAPTURE (processSixtySeconds, mono, 1, [] (KXSequencer& s) { setAllRepeats (s, 4); })->Apply (blockSizes);
// A fixed 20 iterations, each with a full nine-second warm-up.
BENCHMARK (startInTheMiddleOfALongStep)->Arg (32)->Arg (512)->Iterations (20);

// The processor's models notify on the message thread and may keep files under the user's home:
// the benchmarks run with JUCE's message manager on this thread and a fresh temporary home.
int main (int argc, char** argv)
{
    char homeTemplate[] = "/tmp/vellip-benchmark-home-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX to create a new directory and writes the name back into
    // homeTemplate.
    const char* home = ::mkdtemp (homeTemplate);

    // Exit code 2 means the temporary home could not be created.
    if (home == nullptr)
        return 2;

    ::setenv ("HOME", home, 1);

    {
        // Scoped so the JUCE runtime shuts down before the temporary home is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        ::benchmark::Initialize (&argc, argv);

        // Exit code 1 is for command-line arguments the benchmark library does not recognise.
        if (::benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        ::benchmark::RunSpecifiedBenchmarks();
        ::benchmark::Shutdown();
        // Deletes JUCE singletons while the initialiser is still alive.
        juce::DeletedAtShutdown::deleteAll();
    }

    // Removes the temporary home with everything written into it.
    juce::File (home).deleteRecursively();
    return 0;
}
