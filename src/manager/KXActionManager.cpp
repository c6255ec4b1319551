/*
 * Keeps an undo history as a ring of snapshots. writeIndex is the slot the next step is saved in,
 * and undoneCount is how many steps back from it the current state sits. startAction saves the
 * state before a gesture into writeIndex. Closing that step, by finishAction or by the next undo
 * or redo, advances writeIndex. undo restores older slots and redo newer ones, and changeCount
 * grows on every change to the history. Each entry point takes the processor's callback lock.
 * saveState and restoreState take it again, which works because juce::CriticalSection is
 * re-entrant.
 */
#include "KXActionManager.h"

#include "engine/KXProcessor.h"
#include "foundation/KXGlobal.h"
#include "manager/KXManager.h"
#include "sequencer/KXSequencer.h"

namespace
{
int wrapped (int index)
{
    // Wraps negative indices too: wrapped(-1) is (-1 + 40) % 40 = 39.
    return (index % KXActionManager::numSnapshots + KXActionManager::numSnapshots) % KXActionManager::numSnapshots;
}

int stepsAt (std::uint8_t numOfStepsIndex)
{
    // Clamps an index past the table's end to its last entry.
    return KXGlobal::numOfSteps[std::min<size_t> (numOfStepsIndex, KXGlobal::numOfSteps.size() - 1)];
}
} // namespace

KXActionManager::KXActionManager (KXProcessor* owner, KXManager* instanceManager)
    : processor (owner), manager (instanceManager)
{
    // clearHistory locks through processor, so the processor must be usable when this is
    // constructed.
    clearHistory();
}

const juce::CriticalSection& KXActionManager::callbackLock() const
{
    return processor->getCallbackLock();
}

void KXActionManager::startAction()
{
    const juce::ScopedLock sl (callbackLock());

    // A nested start is ignored, so the step keeps the state from before the gesture's first
    // change.
    if (pending)
        return;

    pending = true;

    // A new gesture drops whatever could still be redone.
    for (; undoneCount > 0; --undoneCount)
    {
        snapshots[writeIndex].valid = false;
        writeIndex = static_cast<std::uint8_t> (wrapped (writeIndex - 1));
    }

    saveState();
}

void KXActionManager::finishAction()
{
    const juce::ScopedLock sl (callbackLock());
    closeOpenStep();
}

bool KXActionManager::isActionOpen() const
{
    const juce::ScopedLock sl (callbackLock());
    return pending;
}

std::uint32_t KXActionManager::getChangeCount() const
{
    const juce::ScopedLock sl (callbackLock());
    return changeCount;
}

void KXActionManager::closeOpenStep()
{
    if (!pending)
        return;

    pending = false;
    // Advancing leaves the saved slot behind the write position, where undo finds it.
    writeIndex = static_cast<std::uint8_t> (wrapped (writeIndex + 1));
    ++changeCount;
}

void KXActionManager::undo()
{
    const juce::ScopedLock sl (callbackLock());
    // Closing first makes a gesture still in progress undoable straight away.
    closeOpenStep();

    // At most 39 undos in a row, because one slot must keep the state that redo returns to.
    if (undoneCount == numSnapshots - 1)
        return;

    // Example: writeIndex 5 and undoneCount 0 give slot 4; a second undo gives slot 3.
    const int before = wrapped (writeIndex - undoneCount - 1);

    // Stops at an empty slot, such as one before the oldest step or after clearHistory.
    if (!snapshots[static_cast<size_t> (before)].valid)
        return;

    // The first undo of a series keeps the present state for redo.
    if (undoneCount++ == 0)
        saveState();

    ++changeCount;

    restoreState (before);
}

void KXActionManager::redo()
{
    const juce::ScopedLock sl (callbackLock());
    closeOpenStep();

    if (undoneCount == 0)
        return;

    --undoneCount;
    ++changeCount;
    // Example: writeIndex 5 and undoneCount 2 restore slot 4, and a second redo restores slot 5,
    // the state saved by the first undo.
    restoreState (wrapped (writeIndex - undoneCount));
}

void KXActionManager::clearHistory()
{
    const juce::ScopedLock sl (callbackLock());
    pending = false;
    writeIndex = 0;
    undoneCount = 0;
    ++changeCount;

    for (auto& snapshot : snapshots)
        snapshot.valid = false;
}

void KXActionManager::saveState()
{
    const juce::ScopedLock sl (callbackLock());
    const auto& sequencer = *manager->sequencer;
    auto& s = snapshots[writeIndex];

    s.numOfStepsIndex = sequencer.numOfStepsIndex;
    s.sequenceRange = sequencer.sequenceRange;
    s.dryWet = sequencer.dryWet;
    s.slicedDuration = sequencer.slicedDuration;
    s.quantization = sequencer.quantization;
    s.infinitySteps = sequencer.infinitySteps;
    s.infinityActive = sequencer.infinityActive;
    s.motion = sequencer.motion;
    s.stereoSequencerActive = sequencer.stereoSequencerActive;
    s.linkSequencersActive = sequencer.linkSequencersActive;
    s.lockStepsActive = sequencer.lockStepsActive;
    s.complexity = sequencer.complexity;
    s.filterFrequency = sequencer.filterFrequency;
    s.filterResonance = sequencer.filterResonance;
    s.filterType = sequencer.filterType;
    s.filterActive = sequencer.filterActive;
    s.randomRange[0] = sequencer.randomRange[0];
    s.randomRange[1] = sequencer.randomRange[1];

    // Only the active number of steps is copied; the rest of the slot's step arrays keep whatever
    // they held before.
    for (int i = 0; i < stepsAt (s.numOfStepsIndex); ++i)
    {
        s.leftSequence[static_cast<size_t> (i)] = sequencer.getStep (0, i);
        s.rightSequence[static_cast<size_t> (i)] = sequencer.getStep (1, i);
    }

    s.quickPresetStates = manager->libraryManager->getQuickPresetStates();
    s.valid = true;
}

void KXActionManager::restoreState (int slot)
{
    const juce::ScopedLock sl (callbackLock());
    // Wrapped again, so any integer slot maps into the ring.
    const auto& s = snapshots[static_cast<size_t> (wrapped (slot))];
    auto& sequencer = *manager->sequencer;

    sequencer.setNumOfStepsIndex (s.numOfStepsIndex, false);
    sequencer.setSequenceRange (s.sequenceRange);
    sequencer.setDryWet (s.dryWet, false);
    sequencer.setSlicedDuration (s.slicedDuration, false);
    sequencer.setQuantization (s.quantization, false);
    sequencer.setInfinitySteps (s.infinitySteps, false);
    sequencer.setInfinityActive (s.infinityActive, false);
    sequencer.setMotion (s.motion, false);
    sequencer.setStereoSequencerActive (s.stereoSequencerActive, false);
    sequencer.setLinkSequencersActive (s.linkSequencersActive, false);
    sequencer.setLockStepsActive (s.lockStepsActive, false);
    sequencer.setComplexity (s.complexity, false, true);
    sequencer.setFilterFrequency (s.filterFrequency, false);
    sequencer.setFilterResonance (s.filterResonance, false);
    sequencer.setFilterType (s.filterType, false);
    sequencer.setFilterActive (s.filterActive, false);
    sequencer.setRandomRange (0, s.randomRange[0], true);
    sequencer.setRandomRange (1, s.randomRange[1], true);

    const int steps = stepsAt (s.numOfStepsIndex);

    for (int i = 0; i < steps; ++i)
    {
        const auto index = static_cast<std::uint8_t> (i);
        sequencer.setStep (0, index, s.leftSequence[static_cast<size_t> (i)], false);
        // Only the final setStep call passes true as its last argument.
        sequencer.setStep (1, index, s.rightSequence[static_cast<size_t> (i)], i == steps - 1);
    }

    manager->libraryManager->setQuickPresetsState (s.quickPresetStates);
}
