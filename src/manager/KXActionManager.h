#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

#include "manager/KXQuickPresetState.h"
#include "sequencer/KXFilterType.h"
#include "sequencer/KXMotion.h"
#include "sequencer/KXNoteLength.h"
#include "sequencer/KXStep.h"

class KXManager;
class KXProcessor;

/** The undo history of one instance: a ring of forty snapshots of the sequencer's settings, both
    step sequences and the quick-preset slot flags.

    The window wraps each gesture in startAction() and finishAction(); undo() and redo() come from
    the window and, through MIDI, from the audio thread. Everything here runs under the
    processor's callback lock, so a step opened in the window never interleaves with an undo on
    the audio thread.
*/
class KXActionManager
{
public:
    static constexpr int numSnapshots = 40;
    static constexpr int maxSteps = 64;

    using StepRange = juce::Range<unsigned char>;

    /** The state one undo step restores. Defaults are the sequencer's own defaults: the history
        is built before the sequencer. */
    struct Snapshot
    {
        std::array<KXStep, maxSteps> leftSequence{};
        std::array<KXStep, maxSteps> rightSequence{};
        std::uint8_t numOfStepsIndex = 3;
        StepRange sequenceRange{0, 15};
        std::array<StepRange, 2> randomRange{StepRange (0, 6), StepRange (0, 6)};
        double dryWet = 1.0;
        double slicedDuration = 1.0;
        double complexity = 0.4;
        float filterFrequency = 17000.0f;
        float filterResonance = 1.0f;
        KXFilterType filterType = KXFilterType::lowPass;
        bool filterActive = false;
        KXNoteLength quantization = KXNoteLength::eighth;
        std::uint8_t infinitySteps = 1;
        bool infinityActive = false;
        KXMotion motion = KXMotion::forward;
        bool stereoSequencerActive = true;
        bool linkSequencersActive = false;
        bool lockStepsActive = false;
        std::array<KXQuickPresetState, 16> quickPresetStates{};
        bool valid = false;
    };

    KXActionManager (KXProcessor* owner, KXManager* instanceManager);

    /** Opens an undo step unless one is open: records the state before the gesture's first change. */
    void startAction();

    /** Closes the open step. */
    void finishAction();

    /** Whether a gesture has opened a step that nothing has closed yet. */
    bool isActionOpen() const;

    /** Counts what changed the history: steps closed, undos, redos and emptyings. A window that
        recorded the newest step can tell from it that the step is still the newest. */
    std::uint32_t getChangeCount() const;

    void undo();
    void redo();

    /** Empties the history. */
    void clearHistory();

    /** Writes the current state into the slot the next step goes to. */
    void saveState();

    /** Pushes one snapshot into the sequencer's setters and the quick-preset slots. */
    void restoreState (int slot);

    KXProcessor* const processor;
    KXManager* const manager;

private:
    const juce::CriticalSection& callbackLock() const;
    void closeOpenStep();

    std::array<Snapshot, numSnapshots> snapshots{};
    std::uint8_t writeIndex = 0;
    std::uint8_t undoneCount = 0;
    std::uint32_t changeCount = 0;
    bool pending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXActionManager)
};
