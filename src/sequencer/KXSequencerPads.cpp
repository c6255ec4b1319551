/*
 * Handles the momentary pads and the trigger-note layout. While a density pad or the remix pad is
 * held, both live sequences are overwritten, after takeMomentarySnapshot has saved them together
 * with their base sequences and fixed-step orders. Release restores that snapshot once and then
 * drops it. Each entry point runs under a KXChangeLock::Scope and returns at once when the scope
 * is not obtained. The trigger root index picks the octave that writeTriggerNotes fills with
 * white-key notes.
 */
#include "sequencer/KXSequencer.h"

#include "sequencer/KXSequencerInternals.h"

using namespace KXSequencerInternals;

namespace
{
// The trigger notes: the white keys over two octaves from the C of the root's octave.
constexpr std::array<int, KXSequencer::numTriggerNotes> whiteKeyOffsets{0,  2,  4,  5,  7,  9,  11, 12,
                                                                        14, 16, 17, 19, 21, 23, 24};
} // namespace

//==============================================================================
void KXSequencer::momentaryDensity (int pad, bool pressed)
{
    if (!juce::isPositiveAndBelow (pad, static_cast<int> (KXGlobal::momentaryDensities.size())))
        return;

    const KXChangeLock::Scope scope (lock, densityPadChange, [this, pad, pressed] { momentaryDensity (pad, pressed); });

    if (!scope)
        return;

    momentaryActive = pressed;
    // A released pad is stored as -1 - pad, so pad 0 released is -1 and pad 2 released is -3.
    // These never clash with a held pad's index.
    densityPadState = pressed ? pad : -1 - pad;

    if (pressed)
    {
        // A snapshot left by an earlier held pad is kept, so release brings back the sequences
        // from before the first press.
        takeMomentarySnapshot();
        const auto density = KXGlobal::momentaryDensities[static_cast<size_t> (pad)];

        for (auto* sequence : {&leftSequence, &rightSequence})
            for (auto& step : *sequence)
                KXRelaxed::store (step.numOfRepeats, density);
    }
    else
    {
        restoreMomentarySnapshot();
    }

    notifySequencesUpdated();
    listeners.call ([pad, pressed] (Listener& l) { l.momentaryDensityChanged (pad, pressed); });
}

void KXSequencer::momentaryRemix (bool pressed)
{
    const KXChangeLock::Scope scope (lock, remixPadChange, [this, pressed] { momentaryRemix (pressed); });

    if (!scope)
        return;

    momentaryActive = pressed;

    if (pressed)
    {
        takeMomentarySnapshot();
        // The snapshot comes before generating, so release can return to the pre-remix sequences.
        generateRandomSequence();
        return;
    }

    restoreMomentarySnapshot();
    notifySequencesUpdated();
}

void KXSequencer::takeMomentarySnapshot()
{
    if (momentarySnapshotTaken)
        return;

    // Stored as left, base left, right, base right: the order in which restoreMomentarySnapshot
    // reads indices 0 to 3.
    momentarySnapshot = {leftSequence, baseSequence[0], rightSequence, baseSequence[1]};

    for (size_t side = 0; side < 2; ++side)
        momentaryFixedSteps[side].assign (fixedSteps[side].begin(), fixedSteps[side].end());

    momentarySnapshotTaken = true;
}

void KXSequencer::restoreMomentarySnapshot()
{
    if (!momentarySnapshotTaken)
        return;

    storeSequence (leftSequence, momentarySnapshot[0]);
    baseSequence[0] = momentarySnapshot[1];
    storeSequence (rightSequence, momentarySnapshot[2]);
    baseSequence[1] = momentarySnapshot[3];

    for (size_t side = 0; side < 2; ++side)
        fixedSteps[side].assign (momentaryFixedSteps[side].begin(), momentaryFixedSteps[side].end());

    dropMomentarySnapshot();
}

void KXSequencer::dropMomentarySnapshot()
{
    for (auto& order : momentaryFixedSteps)
        order.clear();

    momentarySnapshotTaken = false;
}

void KXSequencer::setTriggerRootNoteIndex (int index)
{
    const KXChangeLock::Scope scope (lock, triggerRootNoteChange, [this, index] { setTriggerRootNoteIndex (index); });

    // An unchanged index writes no notes and calls no listeners.
    if (!scope || index == triggerRootNoteIndex.get())
        return;

    triggerRootNoteIndex = index;
    writeTriggerNotes();
    listeners.call ([this] (Listener& l) { l.triggerRootNoteChanged (triggerRootNoteIndex.get()); });
}

void KXSequencer::writeTriggerNotes()
{
    // Roots far outside 0..5 give notes outside the MIDI range, which no note event matches;
    // computing them wide keeps the arithmetic from overflowing.
    const auto octaveStart = 12 * (static_cast<juce::int64> (triggerRootNoteIndex.get()) + 1);

    // Root index 0 starts at 12, giving notes 12 to 36. Index 9 starts at 120, so its higher
    // offsets pass 127 and clamp to 128.
    for (size_t i = 0; i < triggerNotes.size(); ++i)
        triggerNotes[i] = static_cast<int> (juce::jlimit<juce::int64> (-1, 128, octaveStart + whiteKeyOffsets[i]));
}
