#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/KXListenerList.h"

/** The instance's transport: sample position, tempo, playing and sync flags, and the length of
    one sequencer step for each of the fifteen note lengths.

    The setters take the owning processor's callback lock, so they never run in the middle of a
    block; the audio thread reads every field directly, the window reads the flags and the tempo
    without a lock. Every field is a single atomic value, so no reader ever sees half of one.
*/
class KXPlayhead
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void syncToHostChanged (bool /*sync*/) {}
        virtual void transportChanged (bool /*playing*/) {}
        virtual void tempoChanged (double /*bpm*/) {}
        virtual void sampleMesuramentWasUpdate() {}
    };

    static constexpr int numNoteLengths = 15;
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr double defaultTempo = 120.0;

    /** The processor whose callback lock the setters take. */
    explicit KXPlayhead (juce::AudioProcessor& owner);
    ~KXPlayhead();

    /** Back to sample position 0, 44100 Hz, 120 BPM, synchronised to the host (never in the
        standalone program) and stopped. */
    void setDefaults();

    // The second flag of each setter follows the models' convention (value, from host); the
    // playhead has no host parameter, so it has no effect.

    /** Does nothing in the standalone program, which has no host to follow. */
    void setSyncToHost (bool sync, bool fromHost);
    void setPlaying (bool playing, bool fromHost);
    /** Keeps the position on the same beat. A tempo that is not a positive finite number, or
        one so small that a whole note would last forever, is ignored: it would make every step
        length infinite or negative. */
    void setTempo (double bpm, bool fromHost);

    /** Recomputes the whole-note, quarter-note and step lengths from tempo and sample rate. */
    void updateSampleMeasurements();

    /** Stores the rate for the next updateSampleMeasurements; a rate that is not a positive
        finite number is ignored. */
    void setSampleRate (double newSampleRate);

    /** Written by the block processing only. */
    void setSamplePosition (std::int64_t position) noexcept
    {
        samplePosition.store (position, std::memory_order_relaxed);
    }
    void advance (int numSamples) noexcept { samplePosition.fetch_add (numSamples, std::memory_order_relaxed); }

    std::int64_t getSamplePosition() const noexcept { return samplePosition.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    double getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }
    bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    bool isSyncToHost() const noexcept { return syncToHost.load (std::memory_order_relaxed); }
    double getWholeNoteLength() const noexcept { return wholeNoteLength.load (std::memory_order_relaxed); }
    double getQuarterNoteLength() const noexcept { return quarterNoteLength.load (std::memory_order_relaxed); }

    /** Samples per sequencer step for a note length 0 to 14 (out-of-range indexes are limited). */
    double getStepLength (int noteLength) const noexcept
    {
        return stepLengths[static_cast<size_t> (juce::jlimit (0, numNoteLengths - 1, noteLength))].load (
            std::memory_order_relaxed);
    }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void updateSampleMeasurementsQuietly();

    juce::AudioProcessor& processor;

    std::atomic<std::int64_t> samplePosition{0};
    std::atomic<double> sampleRate{defaultSampleRate};
    std::atomic<double> wholeNoteLength{0.0};
    std::atomic<double> quarterNoteLength{0.0};
    std::array<std::atomic<double>, numNoteLengths> stepLengths{};
    std::atomic<bool> syncToHost{true};
    std::atomic<double> tempo{defaultTempo};
    std::atomic<bool> playing{false};

    KXListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (KXPlayhead)
};
