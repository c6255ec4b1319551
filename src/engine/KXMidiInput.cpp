#include "engine/KXMidiInput.h"

#include "engine/KXPlayhead.h"
#include "foundation/KXParametersIDs.h"
#include "manager/KXManager.h"

namespace
{
// The learned actions in the order in which one controller message fires them. After the fixed
// ones come quick-preset slot n and density pad n, for n = 1, 2, ...
enum Action : int
{
    transportSync,
    transportPlay,
    transportTempo,
    decrementPreset,
    incrementPreset,
    openLibraryPanel,
    undo,
    redo,
    stereoSequencers,
    linkStereoSequencers,
    lockStepsActive,
    resetLockSteps,
    randomSequence,
    complexity,
    infinitySteps,
    infinityActive,
    sequenceLength,
    sequenceQuantization,
    motion,
    sliceLength,
    sliceFade,
    dryWet,
    moveSequenceToRight,
    moveSequenceToLeft,
    frequencyFilter,
    resonance,
    filterType,
    filterActive,
    firstSlot
};

constexpr int numQuickPresets = 16;
constexpr int numDensityPads = 15;
constexpr int numActions = firstSlot + numQuickPresets + numDensityPads;
static_assert (numActions <= 64, "one bit per action");

bool isQuickPreset (int action) noexcept
{
    return action >= firstSlot && (action - firstSlot) % 2 == 0;
}

/** Slot or pad number 0 to 15 of a slot action. */
int slotIndex (int action) noexcept
{
    return (action - firstSlot) / 2;
}

// Built when the library loads, so that the audio thread never builds a string.
const std::array<juce::String, numActions> actionIDs = []
{
    std::array<juce::String, numActions> ids{KXParametersIDs::transportSync,
                                             KXParametersIDs::transportPlay,
                                             KXParametersIDs::transportTempo,
                                             KXParametersIDs::decrementPreset,
                                             KXParametersIDs::incrementPreset,
                                             KXParametersIDs::openLibraryPanel,
                                             KXParametersIDs::undo,
                                             KXParametersIDs::redo,
                                             KXParametersIDs::stereoSequencers,
                                             KXParametersIDs::linkStereoSequencers,
                                             KXParametersIDs::lockStepsActive,
                                             KXParametersIDs::resetLockSteps,
                                             KXParametersIDs::random,
                                             KXParametersIDs::complexity,
                                             KXParametersIDs::infinitySteps,
                                             KXParametersIDs::infinityActive,
                                             KXParametersIDs::sequenceLength,
                                             KXParametersIDs::sequenceQuantization,
                                             KXParametersIDs::motion,
                                             KXParametersIDs::sliceLength,
                                             KXParametersIDs::sliceFade,
                                             KXParametersIDs::dryWet,
                                             KXParametersIDs::moveSequenceToRight,
                                             KXParametersIDs::moveSequenceToLeft,
                                             KXParametersIDs::frequencyFilter,
                                             KXParametersIDs::resonance,
                                             KXParametersIDs::filterType,
                                             KXParametersIDs::filterActive};

    for (int n = 1, action = firstSlot; action < numActions; ++n)
    {
        ids[static_cast<size_t> (action++)] = KXParametersIDs::quickPresetSlot (n);

        if (n <= numDensityPads)
            ids[static_cast<size_t> (action++)] = KXParametersIDs::momentaryDensitySlot (n);
    }

    return ids;
}();

int actionFor (const juce::String& componentID) noexcept
{
    for (size_t i = 0; i < actionIDs.size(); ++i)
        if (actionIDs[i] == componentID)
            return static_cast<int> (i);

    return -1;
}

/** Buttons act when pressed to the top (value 127) and ignore the release. */
bool firesAt (int action, double value) noexcept
{
    switch (action)
    {
    case transportSync:
    case transportPlay:
    case transportTempo:
    case complexity:
    case infinitySteps:
    case sequenceLength:
    case sequenceQuantization:
    case motion:
    case sliceLength:
    case sliceFade:
    case dryWet:
    case frequencyFilter:
    case resonance:
    case filterType:
        return true;

    default:
        break;
    }

    // Density pads are held while the controller is up and released when it goes down.
    const auto isDensityPad = action >= firstSlot && !isQuickPreset (action);
    return isDensityPad || value >= 1.0;
}

/** These read or write preset files, or (undo and redo) restore quick-preset states under the
    library's lock, which is held while slot files are written; the library panel's switch takes
    the manager's lock, which the window's own view changes take too: the audio thread must never
    wait for any of them. */
bool runsOnMessageThread (int action) noexcept
{
    return action == decrementPreset || action == incrementPreset || action == openLibraryPanel || action == undo ||
           action == redo || isQuickPreset (action);
}

/** The quick-preset slots and density pads, which give up their controller to a newer learn. */
constexpr std::uint64_t padActions = ~((std::uint64_t{1} << firstSlot) - 1);

constexpr std::uint64_t bitOf (int action) noexcept
{
    return std::uint64_t{1} << action;
}

// An armed or completed learn in one atomic value: its number, then 8 bits of action or
// controller number.
constexpr int notAnAction = 0xff;

constexpr std::int64_t packLearn (std::int64_t number, int low) noexcept
{
    return (number << 8) | low;
}

constexpr int noteOff = 0x80;
constexpr int noteOn = 0x90;
constexpr int controlChange = 0xb0;
constexpr double controllerScale = 127.0;
} // namespace

KXMidiInput::KXMidiInput (KXManager& instanceManager, KXPlayhead& instancePlayhead)
    : manager (instanceManager), playhead (instancePlayhead), mappings (*manager.midiMappingsManager),
      triggerRootNoteIndex (manager.sequencer->triggerRootNoteIndex.get())
{
    mappings.listeners.add (this);
    mappingsChanged();
}

KXMidiInput::~KXMidiInput()
{
    mappings.listeners.remove (this);
    messageThreadQueue->withdraw (learnCompletion);

    const juce::ScopedLock sl (liveness->lock);
    liveness->alive = false;
}

void KXMidiInput::mappingsChanged()
{
    std::array<std::uint64_t, 128> table{};
    bool armed = false;
    juce::String target;
    {
        const juce::ScopedLock sl (mappings.lock);

        for (const auto& [componentID, controller] : mappings.mappings)
            if (const auto action = actionFor (componentID); action >= 0 && juce::isPositiveAndBelow (controller, 128))
                table[static_cast<size_t> (controller)] |= bitOf (action);

        armed = mappings.learnActive && mappings.learnTarget.isNotEmpty();
        target = mappings.learnTarget;
    }

    for (size_t controller = 0; controller < table.size(); ++controller)
        actionsByController[controller].store (table[controller]);

    if (armed != learnArmed || target != learnTarget)
        ++learnNumber;

    learnArmed = armed;
    learnTarget = target;

    // A learn the audio thread has completed stays taken until its completion is stored.
    const auto completed = completedLearn.load();
    const auto taken = completed != noLearn && (completed >> 8) == learnNumber;

    if (armed && !taken)
    {
        const auto action = actionFor (target);
        armedLearn.store (packLearn (learnNumber, action >= 0 ? action : notAnAction));
    }
    else
    {
        armedLearn.store (noLearn);
    }
}

void KXMidiInput::LearnCompletion::run()
{
    const auto completed = input.completedLearn.exchange (noLearn);

    // A learn armed again, removed or completed from the window meanwhile stays as it is.
    if (completed != noLearn && (completed >> 8) == input.learnNumber)
        input.mappings.completeLearn (static_cast<int> (completed & 0xff));
}

void KXMidiInput::startBlock()
{
    const auto ignore = manager.midiMappingsManager->ignoreMidiInputActive.load();
    const auto rootNote = manager.sequencer->triggerRootNoteIndex.get();

    if ((ignore && !ignoreMidiInput) || rootNote != triggerRootNoteIndex)
        releaseHeldTriggerNotes();

    ignoreMidiInput = ignore;
    triggerRootNoteIndex = rootNote;
}

void KXMidiInput::handleEvent (const juce::uint8* data, int numBytes)
{
    if (numBytes < 3)
        return;

    const auto type = data[0] & 0xf0;

    if (type == noteOn || type == noteOff)
    {
        if (!ignoreMidiInput)
            handleTriggerNote (data[1] & 0x7f, type == noteOn && data[2] > 0);
    }
    else if (type == controlChange)
    {
        handleController (data[1] & 0x7f, (data[2] & 0x7f) / controllerScale);
    }
}

void KXMidiInput::handleTriggerNote (int note, bool pressed)
{
    auto& sequencer = *manager.sequencer;
    auto& held = manager.midiMappingsManager->heldTriggerNotes;

    for (int pad = 0; pad < static_cast<int> (sequencer.triggerNotes.size()); ++pad)
    {
        if (sequencer.triggerNotes[static_cast<size_t> (pad)].get() != note)
            continue;

        const auto noteNumber = static_cast<size_t> (note);

        // Only the last trigger note let go releases the pad; a second note held switches the
        // pads without releasing the first.
        if (pressed)
        {
            pressedNotes.set (noteNumber);
            forgottenNotes.reset (noteNumber);
            ++held;
            heldPad = pad;
            sequencer.momentaryDensity (pad, true);
        }
        else if (forgottenNotes.test (noteNumber))
        {
            forgottenNotes.reset (noteNumber);
        }
        else
        {
            pressedNotes.reset (noteNumber);

            if (held-- <= 1)
            {
                heldPad = -1;
                sequencer.momentaryDensity (pad, false);
            }
        }

        return;
    }
}

void KXMidiInput::releaseHeldTriggerNotes()
{
    auto& held = manager.midiMappingsManager->heldTriggerNotes;

    if (held > 0 && heldPad >= 0)
        manager.sequencer->momentaryDensity (heldPad, false);

    held = 0;
    heldPad = -1;
    forgottenNotes |= pressedNotes;
    pressedNotes.reset();
}

void KXMidiInput::handleController (int controller, double value)
{
    completeArmedLearn (controller);

    const auto actions = actionsByController[static_cast<size_t> (controller)].load();

    for (int action = 0; action < numActions; ++action)
    {
        if ((actions & bitOf (action)) == 0 || !firesAt (action, value))
            continue;

        if (deferredActions.load() == 0 && !runsOnMessageThread (action))
            perform (action, value);
        else
            defer (action, value);
    }
}

void KXMidiInput::completeArmedLearn (int controller)
{
    const auto armed = armedLearn.exchange (noLearn);

    if (armed == noLearn)
        return;

    // The table follows the learn at once, as the mapping will: the control leaves its previous
    // controller, and pads give this controller up.
    if (const auto action = static_cast<int> (armed & 0xff); action != notAnAction)
    {
        for (auto& actions : actionsByController)
            actions.fetch_and (~bitOf (action));

        auto& actions = actionsByController[static_cast<size_t> (controller)];
        actions.fetch_and (~padActions);
        actions.fetch_or (bitOf (action));
    }

    completedLearn.store (packLearn (armed >> 8, controller));
    messageThreadQueue->raise (learnCompletion);
}

void KXMidiInput::defer (int action, double value)
{
    // Counted before it is queued, so that no action after it can run in the block first.
    ++deferredActions;

    const auto queued = messageThreadQueue->post (
        [l = liveness, this, action, value]() noexcept
        {
            const juce::ScopedLock sl (l->lock);

            if (!l->alive)
                return;

            // Leaves the count only after it has run, so that the block keeps queueing behind it.
            perform (action, value);
            --deferredActions;
        });

    // A full queue means the message thread has stalled for thousands of calls; the newest
    // action is dropped rather than run out of order.
    if (!queued)
        --deferredActions;
}

void KXMidiInput::perform (int action, double value)
{
    auto& sequencer = *manager.sequencer;

    switch (action)
    {
    case transportSync:
        playhead.setSyncToHost (!playhead.isSyncToHost(), false);
        break;
    case transportPlay:
        playhead.setPlaying (!playhead.isPlaying(), false);
        break;
    case transportTempo:
        playhead.setTempo (value * 998.9 + 0.1, false);
        break;
    case decrementPreset:
        manager.libraryManager->loadPreviousPreset();
        break;
    case incrementPreset:
        manager.libraryManager->loadNextPreset();
        break;
    case openLibraryPanel:
        manager.setShowLibrary (!manager.showLibrary.load(), false);
        break;
    case undo:
        manager.actionManager.undo();
        break;
    case redo:
        manager.actionManager.redo();
        break;
    case stereoSequencers:
        sequencer.setStereoSequencerActive (!sequencer.stereoSequencerActive.get(), false);
        break;
    case linkStereoSequencers:
        sequencer.setLinkSequencersActive (!sequencer.linkSequencersActive.get(), false);
        break;
    case lockStepsActive:
        sequencer.setLockStepsActive (!sequencer.lockStepsActive.get(), false);
        break;
    case resetLockSteps:
        sequencer.resetLockSteps();
        break;
    case randomSequence:
        sequencer.generateRandomSequence();
        break;
    case complexity:
        sequencer.setComplexity (value, false, true);
        break;
    case infinitySteps:
        sequencer.setInfinitySteps (static_cast<std::uint8_t> (value * 63.0 + 1.0), false);
        break;
    case infinityActive:
        sequencer.setInfinityActive (!sequencer.infinityActive.get(), false);
        break;
    case sequenceLength:
        sequencer.setNumOfStepsIndex (static_cast<std::uint8_t> (value * 5.0), false);
        break;
    case sequenceQuantization:
        sequencer.setQuantization (static_cast<KXNoteLength> (static_cast<int> (value * 14.0)), false);
        break;
    case motion:
        sequencer.setMotion (static_cast<KXMotion> (static_cast<int> (2.0 * value)), false);
        break;
    case sliceLength:
        sequencer.setSlicedDuration (value, false);
        break;
    case sliceFade:
        sequencer.setFadesBetweenSlices (value, false);
        break;
    case dryWet:
        sequencer.setDryWet (value, false);
        break;
    case moveSequenceToRight:
        sequencer.setMoveSequenceToRight();
        break;
    case moveSequenceToLeft:
        sequencer.setMoveSequenceToLeft();
        break;
    case frequencyFilter:
        sequencer.setFilterFrequency (static_cast<float> (value * 19980.0 + 20.0), false);
        break;
    case resonance:
        sequencer.setFilterResonance (static_cast<float> (value * 14.0 + 1.0), false);
        break;
    // Runs the opposite way to the host parameter: the top of the controller is low-pass.
    case filterType:
        sequencer.setFilterType (static_cast<KXFilterType> (static_cast<int> (2.0 - 2.0 * value)), false);
        break;
    case filterActive:
        sequencer.setFilterActive (!sequencer.filterActive.get(), false);
        break;

    default:
        if (isQuickPreset (action))
            manager.libraryManager->quickPresetClicked (static_cast<std::uint8_t> (slotIndex (action)));
        else
            sequencer.momentaryDensity (slotIndex (action), value >= 1.0);
        break;
    }
}
