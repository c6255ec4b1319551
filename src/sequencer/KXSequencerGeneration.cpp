/*
 * Fills the step sequences with random repeat counts, varies them in remix mode, and thins them by
 * the complexity setting. generateRandomSequence fills the left side, then copies it to the right
 * or draws the right separately. In random mode it then makes the result the new base with fresh
 * fixed-step orders and flattens again. setComplexity stores the value and, when asked, rebuilds
 * from the base. setRandomRange updates one side's range, or both sides' when they are linked or
 * stereo is off.
 */
#include "sequencer/KXSequencer.h"

#include <algorithm>

#include "sequencer/KXSequencerInternals.h"

using namespace KXSequencerInternals;

namespace
{
// Steps at these places of a random fill's shuffled order get the range's lowest count, so
// about a quarter of every fill rests.
constexpr int firstRestingPlace = 48;
} // namespace

//==============================================================================
void KXSequencer::generateRandomSequence()
{
    // If the lock is busy, this call is kept under generationChange and runs once the lock is
    // free.
    const KXChangeLock::Scope scope (lock, generationChange, [this] { generateRandomSequence(); });

    if (!scope)
        return;

    generateSide (leftSequence, randomRange[0].get());

    // Linked sides copy the left counts into each unlocked right step, so the right random range
    // is not used.
    if (linkSequencersActive.get())
    {
        for (size_t i = 0; i < rightSequence.size(); ++i)
            if (!rightSequence[i].locked)
                KXRelaxed::store (rightSequence[i].numOfRepeats, leftSequence[i].numOfRepeats);
    }
    else
    {
        generateSide (rightSequence, randomRange[1].get());
    }

    // A remix is not made the new base, so the complexity base and the fixed-step orders stay as
    // they were.
    if (randomType.get() == KXRandomType::random)
    {
        updateFixedSteps();
        // This must follow updateFixedSteps. In the other order the sequences would be rebuilt
        // from the old base, and the fresh fill would be lost.
        updateSequenceForComplexityChanged();
    }

    notifySequencesUpdated();
}

void KXSequencer::generateSide (Sequence& sequence, StepRange range)
{
    juce::Random random;
    random.setSeedRandomly();

    // Range values map to counts one higher, with the end made inclusive: a range of 0..6 gives
    // lowest 1 and highest 8.
    const int lowest = range.getStart() + 1;
    const int highest = range.getEnd() + 2;

    // Remix needs some step above one repeat anywhere in the 64 slots; otherwise a fresh random
    // fill is made instead.
    const auto canRemix =
        std::any_of (sequence.begin(), sequence.end(), [] (const KXStep& s) { return s.numOfRepeats >= 2; });

    if (randomType.get() == KXRandomType::remix && canRemix)
    {
        // Walk every playing step one count up or down, inside the range.
        for (int i = 0; i < getNumOfSteps(); ++i)
        {
            auto& step = sequence[static_cast<size_t> (i)];
            const int count = step.numOfRepeats;

            if (step.locked || count < 2)
                continue;

            // A count of 2 always moves up and a count at highest always moves down; any other
            // count goes either way. With range 0..6, a 2 becomes 3, an 8 becomes 7, and a 5
            // becomes 4 or 6.
            const int direction = count == 2 ? 1 : (count == highest ? -1 : (random.nextBool() ? 1 : -1));
            const int moved = juce::jlimit (lowest, std::max (lowest, highest), count + direction);
            KXRelaxed::store (step.numOfRepeats, limitRepeats (moved));
        }

        return;
    }

    std::array<int, maxSteps> order{};

    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int> (i);

    // The shuffled order decides which steps fall on the resting places from 48 on.
    shuffleMinimalStandard (order, order.size(), nextSeed (random));

    for (int place = 0; place < maxSteps; ++place)
    {
        auto& step = sequence[static_cast<size_t> (order[static_cast<size_t> (place)])];

        if (step.locked)
            continue;

        // The range end is exclusive, so drawn lies in lowest..highest inclusive; for range 0..6
        // that is 1 to 8.
        const auto drawn = random.nextInt (juce::Range<int> (lowest, highest + 1));
        // Places 48 to 63, 16 of the 64, get lowest, which is 1 for range 0..6.
        KXRelaxed::store (step.numOfRepeats, limitRepeats (place < firstRestingPlace ? drawn : lowest));
    }
}

void KXSequencer::setRandomRange (std::uint8_t side, StepRange range, bool startMoved)
{
    const KXChangeLock::Scope scope (lock, side == 0 ? leftRandomRangeChange : rightRandomRangeChange,
                                     [this, side, range, startMoved] { setRandomRange (side, range, startMoved); });

    // A side above 1 is ignored, as is an unchanged range.
    if (!scope || side > 1 || range == randomRange[side].get())
        return;

    // With stereo off or the sides linked, both ranges take the edit so they stay equal, and each
    // side gets its own event.
    if (!stereoSequencerActive.get() || linkSequencersActive.get())
    {
        for (std::uint8_t s = 0; s < 2; ++s)
        {
            randomRange[s] = range;
            randomRangeStartMoved[s] = startMoved;
            listeners.call ([this, s, startMoved] (Listener& l)
                            { l.randomRangeChanged (s, randomRange[s].get(), startMoved); });
        }

        return;
    }

    randomRange[side] = range;
    randomRangeStartMoved[side] = startMoved;
    listeners.call ([this, side, startMoved] (Listener& l)
                    { l.randomRangeChanged (side, randomRange[side].get(), startMoved); });
}

void KXSequencer::setComplexity (double value, bool fromHost, bool updateSequence)
{
    const KXChangeLock::Scope scope (lock, complexityParameter,
                                     [this, value, fromHost, updateSequence]
                                     { setComplexity (value, fromHost, updateSequence); });

    if (!scope || value == complexity.get())
        return;

    complexity = value;
    listeners.call ([this] (Listener& l) { l.complexityChanged (complexity.get()); });

    if (!fromHost)
        pushToHost (complexityParameter);

    if (updateSequence)
        updateSequenceForComplexityChanged();
}

void KXSequencer::updateSequenceForComplexityChanged()
{
    const auto n = getNumOfSteps();
    // kept is truncate((n - 1) × complexity + 1). With 16 steps and complexity 0.4, kept is 7 and
    // flattened is 9; complexity 1 flattens none, and complexity 0 flattens all but one.
    const auto kept = static_cast<int> (static_cast<double> (n - 1) * complexity.get() + 1.0);
    const auto flattened = static_cast<size_t> (juce::jlimit (0, n, n - kept));

    // The base is copied back first, so flattening always starts from the unflattened counts and a
    // higher complexity restores them.
    storeSequence (leftSequence, baseSequence[0]);
    storeSequence (rightSequence, baseSequence[1]);

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        auto& sequence = sequenceFor (side);
        const auto& order = fixedSteps[side];

        // The first flattened entries of each side's fixed-step order drop to the minimum count; a
        // shorter order limits how many drop.
        for (size_t place = 0; place < std::min (flattened, order.size()); ++place)
        {
            auto& step = sequence[static_cast<size_t> (order[place])];

            // Locked steps keep the count copied from the base.
            if (!step.locked)
                KXRelaxed::store (step.numOfRepeats, KXStep::minRepeats);
        }
    }

    notifySequencesUpdated();
}
