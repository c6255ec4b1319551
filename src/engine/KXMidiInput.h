#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

#include <juce_events/juce_events.h>

#include "foundation/KXMessageThreadQueue.h"
#include "manager/KXMidiMappingsManager.h"

class KXManager;
class KXPlayhead;

/** The instance's MIDI input, handled by the block processing at each event's sample: trigger
    notes play the density pads, control changes complete a pending MIDI learn and drive the
    learned controls and actions. Events on all sixteen channels are handled alike.

    Audio thread, under the processor's callback lock; it neither allocates nor takes a lock of
    its own. It reads the mappings from a table by controller that the message thread rebuilds
    whenever they change. A learn acts at once in that table; the mapping itself is stored on the
    message thread. The actions that read or write preset files (previous and next preset,
    quick-preset slots) or wait for the library's lock (undo and redo) must not make the audio
    thread wait: they are queued for the message thread, and every learned action that follows one of them waits behind
   it until it has run, so that the actions keep their order and effect.
*/
class KXMidiInput : private KXMidiMappingsManager::Listener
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
    /** Stores, on the message thread, the mapping of a learn the audio thread completed. */
    struct LearnCompletion : KXMessageThreadQueue::Request
    {
        explicit LearnCompletion (KXMidiInput& owner) : input (owner) {}
        void run() override;

        KXMidiInput& input;
    };

    /** Whether the calls queued for the message thread may still reach this object. */
    struct Liveness
    {
        juce::CriticalSection lock;
        bool alive = true;
    };

    void handleTriggerNote (int note, bool pressed);
    void releaseHeldTriggerNotes();
    void handleController (int controller, double value);
    void completeArmedLearn (int controller);
    void defer (int action, double value);
    void perform (int action, double value);
    void mappingsChanged() override;

    KXManager& manager;
    KXPlayhead& playhead;
    KXMidiMappingsManager& mappings;
    juce::SharedResourcePointer<KXMessageThreadQueue> messageThreadQueue;
    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();

    /** The actions mapped to each controller number, one bit each. */
    std::array<std::atomic<std::uint64_t>, 128> actionsByController{};

    /** The armed learn as the audio thread sees it (its number and its action), or noLearn; and
        the learn the audio thread completed (its number and the controller), or noLearn. */
    static constexpr std::int64_t noLearn = -1;
    std::atomic<std::int64_t> armedLearn{noLearn}, completedLearn{noLearn};
    LearnCompletion learnCompletion{*this};

    // Message thread: the learn last armed, numbered so that a completion from the audio thread
    // cannot complete a learn armed after it.
    std::int64_t learnNumber = 0;
    bool learnArmed = false;
    juce::String learnTarget;

    /** Actions queued for the message thread and not yet run; the actions after them queue
        behind. */
    std::atomic<int> deferredActions{0};

    bool ignoreMidiInput = false;
    int triggerRootNoteIndex = 0;
    int heldPad = -1;
    /** Trigger notes pressed and not yet released, by note number; the note-offs of those held
        when the trigger notes were forgotten are ignored. */
    std::bitset<128> pressedNotes, forgottenNotes;

    JUCE_DECLARE_NON_COPYABLE (KXMidiInput)
};
