#include "KXPlayhead.h"

#include <cmath>

namespace
{
// Length of each note length in whole notes, as numerator and denominator, so that the usual
// values come out exact (88200 / 3, not 88200 × 0.333…).
struct WholeNoteFraction
{
    double numerator;
    double denominator;
};

constexpr std::array<WholeNoteFraction, KXPlayhead::numNoteLengths> stepFractions{{
    {1, 1},  // 1/1
    {3, 2},  // 1/1D
    {1, 2},  // 1/2
    {3, 4},  // 1/2D
    {1, 3},  // 1/2T
    {1, 4},  // 1/4
    {3, 8},  // 1/4D
    {1, 6},  // 1/4T
    {1, 8},  // 1/8
    {1, 12}, // 1/8T
    {1, 16}, // 1/16
    {1, 24}, // 1/16T
    {1, 32}, // 1/32
    {1, 48}, // 1/32T
    {1, 64}, // 1/64
}};

constexpr double secondsPerMinute = 60.0;
constexpr double beatsPerWholeNote = 4.0;

bool isUsable (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}

/** The callback lock around a setter. The block processing calls the setters while it holds
    the lock already, so trying first means the audio thread never asks for a lock it may wait
    for; any other thread waits for the block to end, as it must. */
class CallbackLockScope
{
public:
    explicit CallbackLockScope (const juce::CriticalSection& lockToUse) : lock (lockToUse)
    {
        if (!lock.tryEnter())
            lock.enter();
    }

    ~CallbackLockScope() { lock.exit(); }

private:
    const juce::CriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE (CallbackLockScope)
};

// The standalone program has no host to follow: its playhead always runs its own transport.
bool mayFollowHost()
{
    return !juce::JUCEApplicationBase::isStandaloneApp();
}
} // namespace

KXPlayhead::KXPlayhead (juce::AudioProcessor& owner) : processor (owner)
{
    syncToHost.store (mayFollowHost(), std::memory_order_relaxed);
    updateSampleMeasurementsQuietly();

    // For the notifications a full queue refused: the whole transport as it is.
    listeners.setCatchUpCall (
        [this] (Listener& l)
        {
            l.syncToHostChanged (isSyncToHost());
            l.transportChanged (isPlaying());
            l.tempoChanged (getTempo());
            l.sampleMesuramentWasUpdate();
        });
}

KXPlayhead::~KXPlayhead()
{
    listeners.cancelPendingCalls();
}

void KXPlayhead::setDefaults()
{
    samplePosition.store (0, std::memory_order_relaxed);
    sampleRate.store (defaultSampleRate, std::memory_order_relaxed);
    tempo.store (defaultTempo, std::memory_order_relaxed);
    syncToHost.store (mayFollowHost(), std::memory_order_relaxed);
    playing.store (false, std::memory_order_relaxed);
    updateSampleMeasurementsQuietly();
}

void KXPlayhead::setSyncToHost (bool sync, bool)
{
    if (!mayFollowHost() || sync == isSyncToHost())
        return;

    const CallbackLockScope sl (processor.getCallbackLock());
    syncToHost.store (sync, std::memory_order_relaxed);
    listeners.call ([this] (Listener& l) { l.syncToHostChanged (isSyncToHost()); });
}

void KXPlayhead::setPlaying (bool shouldPlay, bool)
{
    const CallbackLockScope sl (processor.getCallbackLock());

    // "Play" on the own transport restarts the sequence, also while it already plays.
    if (shouldPlay && !isSyncToHost())
        samplePosition.store (0, std::memory_order_relaxed);

    if (shouldPlay == isPlaying())
        return;

    playing.store (shouldPlay, std::memory_order_relaxed);
    listeners.call ([shouldPlay] (Listener& l) { l.transportChanged (shouldPlay); });
    updateSampleMeasurements();
}

void KXPlayhead::setTempo (double bpm, bool)
{
    // A tempo so close to 0 that a whole note has no finite length is as unusable as 0 itself.
    if (!isUsable (bpm) || !isUsable (secondsPerMinute * beatsPerWholeNote / bpm * getSampleRate()) ||
        bpm == getTempo())
        return;

    const CallbackLockScope sl (processor.getCallbackLock());
    const auto ratio = getTempo() / bpm;
    const auto position = static_cast<double> (getSamplePosition());
    samplePosition.store (static_cast<std::int64_t> (std::floor (position * ratio)), std::memory_order_relaxed);
    tempo.store (bpm, std::memory_order_relaxed);
    updateSampleMeasurements();
    listeners.call ([this] (Listener& l) { l.tempoChanged (getTempo()); });
}

void KXPlayhead::updateSampleMeasurements()
{
    updateSampleMeasurementsQuietly();
    listeners.call ([] (Listener& l) { l.sampleMesuramentWasUpdate(); });
}

void KXPlayhead::updateSampleMeasurementsQuietly()
{
    const auto wholeNote = secondsPerMinute * beatsPerWholeNote / getTempo() * getSampleRate();
    wholeNoteLength.store (wholeNote, std::memory_order_relaxed);
    quarterNoteLength.store (wholeNote / beatsPerWholeNote, std::memory_order_relaxed);

    for (size_t i = 0; i < stepLengths.size(); ++i)
        stepLengths[i].store (wholeNote * stepFractions[i].numerator / stepFractions[i].denominator,
                              std::memory_order_relaxed);
}

void KXPlayhead::setSampleRate (double newSampleRate)
{
    if (isUsable (newSampleRate))
        sampleRate.store (newSampleRate, std::memory_order_relaxed);
}
