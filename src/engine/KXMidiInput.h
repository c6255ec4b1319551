#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include <juce_events/juce_events.h>

class KXManager;
class KXPlayhead;

/** The instance's MIDI input, handled by the block processing at each event's sample: trigger
    notes play the density pads, control changes complete a pending MIDI learn and drive the
    learned controls and actions. Events on all sixteen channels are handled alike.

    Audio thread, under the processor's callback lock. The actions that read or write preset
    files (previous and next preset, quick-preset slots) must not make the audio thread wait on
    the disk: they are posted to the message thread, and every learned action that follows one
    of them waits behind it until it has run, so that the actions keep their order and effect.
*/
class KXMidiInput : private juce::AsyncUpdater
{
public:
    KXMidiInput (KXManager& instanceManager, KXPlayhead& instancePlayhead);
    ~KXMidiInput() override;

    /** Called before the events of every block. Reads the ignore-MIDI-input flag for the block,
        and when it was switched on or the trigger root note changed since the last block
        forgets the held trigger notes and releases the pad they held: their note-offs would
        not be recognised, or would count for another pad. */
    void startBlock();

    /** One MIDI event; anything but notes and control changes is ignored. */
    void handleEvent (const juce::uint8* data, int numBytes);

private:
    struct DeferredAction
    {
        int action = 0;
        double value = 0.0;
    };

    /** Enough for a controller sweep while the message thread is busy with a preset load. */
    static constexpr int deferredCapacity = 1024;

    void handleTriggerNote (int note, bool pressed);
    void releaseHeldTriggerNotes();
    void handleController (int controller, double value);
    std::uint64_t actionsMappedTo (int controller) const;
    void perform (int action, double value);
    void handleAsyncUpdate() override;

    KXManager& manager;
    KXPlayhead& playhead;

    bool ignoreMidiInput = false;
    int triggerRootNoteIndex = 0;
    int heldPad = -1;
    /** Trigger notes pressed and not yet released, by note number; the note-offs of those held
        when the trigger notes were forgotten are ignored. */
    std::bitset<128> pressedNotes, forgottenNotes;

    juce::AbstractFifo deferredFifo{deferredCapacity};
    std::array<DeferredAction, deferredCapacity> deferredActions{};

    JUCE_DECLARE_NON_COPYABLE (KXMidiInput)
};
