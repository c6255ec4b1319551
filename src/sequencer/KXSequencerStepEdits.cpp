/*
 * Edits the two step sequences, their length and the played range for the editor and the host.
 * Each public edit first takes a KXChangeLock::Scope, keyed by its kind of change, with a lambda
 * that repeats the same call and arguments; when the scope tests false the edit returns without
 * touching anything. Edits to steps or length end in updateFixedSteps, which snapshots both
 * sequences into baseSequence and redraws the step orders, and most then tell listeners. Length
 * changes also pull the sequence range inside the new length and, unless they came from the host,
 * push the parameter to it.
 */
#include "sequencer/KXSequencer.h"

#include <algorithm>

#include "sequencer/KXSequencerInternals.h"

using namespace KXSequencerInternals;

//==============================================================================
void KXSequencer::setNumOfStepsIndex (std::uint8_t index, bool fromHost)
{
    const KXChangeLock::Scope scope (lock, numOfStepsIndexParameter,
                                     [this, index, fromHost] { setNumOfStepsIndex (index, fromHost); });

    // Out-of-range indices are ignored, and an unchanged index sends no notification and no host
    // update.
    if (!scope || index > maxNumOfStepsIndex || index == numOfStepsIndex.get())
        return;

    numOfStepsIndex = index;
    // The fixed step orders depend on the step count, so they are rebuilt before listeners see the
    // new length.
    updateFixedSteps();
    listeners.call ([this] (Listener& l) { l.numOfStepsIndexChanged (numOfStepsIndex.get(), true); });
    fitSequenceRangeToLength();

    // A change that came from the host is not sent back to it.
    if (!fromHost)
        pushToHost (numOfStepsIndexParameter);
}

void KXSequencer::fitSequenceRangeToLength()
{
    // End at the new last step; keep the start unless fewer than two steps would remain.
    const auto n = getNumOfSteps();
    // Example: with 8 steps and a range starting at 7, the start becomes min(7, 6) = 6 and the
    // range becomes 6 to 7.
    const auto start = std::min<int> (sequenceRange.get().getStart(), n - 2);
    setSequenceRange (StepRange (static_cast<unsigned char> (start), static_cast<unsigned char> (n - 1)));
}

void KXSequencer::setSequenceRange (StepRange range)
{
    const KXChangeLock::Scope scope (lock, sequenceRangeChange, [this, range] { setSequenceRange (range); });
    const auto start = std::min (range.getStart(), lastStepIndex);
    const auto clamped = StepRange (start, std::min (range.getEnd(), lastStepIndex));

    // The clamped range is what gets compared: with a last index of 15, a request for 3 to 20
    // while the range is already 3 to 15 changes nothing and notifies no one.
    if (!scope || clamped == sequenceRange.get())
        return;

    sequenceRange = clamped;
    listeners.call ([this] (Listener& l) { l.sequenceRangeChanged (sequenceRange.get()); });
}

void KXSequencer::setStep (std::uint8_t side, std::uint8_t index, KXStep step, bool notify)
{
    if (index >= maxSteps)
        return;

    const KXChangeLock::Scope scope (lock, stepChange,
                                     [this, side, index, step, notify] { setStep (side, index, step, notify); });

    if (!scope)
        return;

    storeStep (sequenceFor (side)[index], step);
    updateFixedSteps();

    // Passing notify as false lets a caller write many steps and send a single update afterwards.
    if (notify)
        notifySequencesUpdated();
}

void KXSequencer::setNumOfRepeatsForStep (std::uint8_t side, std::uint8_t step, std::uint8_t repeats)
{
    if (step >= maxSteps)
        return;

    const KXChangeLock::Scope scope (lock, repeatsChange,
                                     [this, side, step, repeats] { setNumOfRepeatsForStep (side, step, repeats); });

    if (!scope)
        return;

    const auto value = limitRepeats (repeats);

    auto setUnlessLocked = [value] (KXStep& s)
    {
        if (!s.locked)
            KXRelaxed::store (s.numOfRepeats, value);
    };

    // When linked, both sides take the same count at this step, and each side skips its own step
    // if that step is locked; listeners are still told only the side that was passed.
    if (linkSequencersActive.get())
    {
        setUnlessLocked (leftSequence[step]);
        setUnlessLocked (rightSequence[step]);
    }
    else
    {
        setUnlessLocked (sequenceFor (side)[step]);
    }

    updateFixedSteps();
    listeners.call ([side, step] (Listener& l) { l.numOfRepeatsForStepChanged (side, step); });
}

void KXSequencer::setLockForStep (std::uint8_t side, std::uint8_t step)
{
    if (step >= maxSteps)
        return;

    const KXChangeLock::Scope scope (lock, stepLockChange, [this, side, step] { setLockForStep (side, step); });

    if (!scope)
        return;

    const auto locked = !sequenceFor (side)[step].locked;
    KXRelaxed::store (sequenceFor (side)[step].locked, locked);

    // The other side takes this side's new value rather than toggling its own, so linked sides end
    // up equal. Any side other than 0 has side 0 as its partner.
    if (linkSequencersActive.get())
        KXRelaxed::store (sequenceFor (side == 0 ? 1 : 0)[step].locked, locked);

    updateFixedSteps();
    listeners.call ([side, step] (Listener& l) { l.lockForStepChanged (side, step); });
}

void KXSequencer::resetLockSteps()
{
    const KXChangeLock::Scope scope (lock, resetLockStepsChange, [this] { resetLockSteps(); });

    if (!scope)
        return;

    for (auto* sequence : {&leftSequence, &rightSequence})
        for (auto& step : *sequence)
            KXRelaxed::store (step.locked, false);

    setLockStepsActive (false, false);
    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::reset()
{
    const KXChangeLock::Scope scope (lock, resetChange, [this] { reset(); });

    if (!scope)
        return;

    for (auto& step : leftSequence)
    {
        KXRelaxed::store (step.locked, false);
        KXRelaxed::store (step.numOfRepeats, KXStep::minRepeats);
    }

    // The right sequence becomes a copy of the cleared left one, so after a reset both sides match
    // step for step; reserved bytes stay as they were on the left and are copied to the right.
    storeSequence (rightSequence, leftSequence);
    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::setMoveSequenceToRight()
{
    // Moves add up: kept by key, the moves made meanwhile are made together.
    const KXChangeLock::Scope scope (
        lock, moveRightChange, [this] { setMoveSequenceToRight(); },
        [this] (std::uint32_t times) { moveSequences (true, times); });

    if (scope)
        moveSequences (true, 1);
}

void KXSequencer::setMoveSequenceToLeft()
{
    const KXChangeLock::Scope scope (
        lock, moveLeftChange, [this] { setMoveSequenceToLeft(); },
        [this] (std::uint32_t times) { moveSequences (false, times); });

    if (scope)
        moveSequences (false, 1);
}

void KXSequencer::moveSequences (bool toRight, std::uint32_t times)
{
    // Every step moves one place round the sequence per move, so n moves bring it back.
    const auto n = static_cast<size_t> (getNumOfSteps());
    // Example: 8 steps and 10 moves right give places 2 and first 6, so the step at 6 rotates to 0
    // and every step lands two places further right. Moving left uses first = places, so the step
    // at 2 comes to 0. Only the first n entries rotate; steps past the length stay where they are.
    const auto places = static_cast<std::ptrdiff_t> (times % n);
    const auto first = toRight ? static_cast<std::ptrdiff_t> (n) - places : places;

    for (auto* sequence : {&leftSequence, &rightSequence})
    {
        auto moved = *sequence;
        // With places 0 and a move to the right, first equals n, and the modulo turns that into no
        // rotation.
        std::rotate (moved.begin(), moved.begin() + first % static_cast<std::ptrdiff_t> (n),
                     moved.begin() + static_cast<std::ptrdiff_t> (n));
        storeSequence (*sequence, moved);
    }

    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::updateFixedSteps()
{
    baseSequence[0] = leftSequence;
    baseSequence[1] = rightSequence;

    const auto n = static_cast<size_t> (getNumOfSteps());
    juce::Random random;
    // Seeded anew on every call, so each rebuild draws fresh orders.
    random.setSeedRandomly();

    for (auto& order : fixedSteps)
    {
        order.clear();

        // Each order restarts from 0 to n-1 before it is shuffled with its own seed.
        for (size_t i = 0; i < n; ++i)
            order.push_back (static_cast<int> (i));

        shuffleMinimalStandard (order, n, nextSeed (random));
    }
}
