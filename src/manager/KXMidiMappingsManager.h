#pragma once

#include <atomic>
#include <map>

#include <juce_core/juce_core.h>

#include "foundation/KXListenerList.h"

/** The instance's MIDI learn state, its learned controller mappings and its MIDI input filters.

    The window arms a learn or removes a mapping from a control's right-click menu; the MIDI
    input follows every change (mappingsChanged) in a table of its own, which the block
    processing reads without a lock, and completes a learn here on the message thread. learnTarget,
    learnActive and mappings are guarded by lock, which every reader and writer holds and under
    which no other lock is taken. midiChannel and ignoreMidiInputActive are atomic so that the
    audio thread can read them without the lock; heldTriggerNotes belongs to the audio thread.
*/
class KXMidiMappingsManager
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** Part of the interface; nothing raises it. */
        virtual void midiInputChannelChanged (int) {}

        /** The ignore flag was set; the argument is its value at delivery. */
        virtual void ignoreMidiInputActiveChanged (bool) {}

        /** The mappings changed, or a learn was armed, completed or disarmed. */
        virtual void mappingsChanged() {}
    };

    /** Highest MIDI controller number. */
    static constexpr int maxControllerNumber = 127;

    KXMidiMappingsManager();
    ~KXMidiMappingsManager();

    /** Stores the flag (an equal value too) and notifies; any thread. */
    void setIgnoreMidiInputActive (bool active);

    /** Arms a learn for a control: the next controller message binds to it. */
    void armLearn (const juce::String& componentID);

    /** Completes an armed learn with a controller number; false when no learn was armed (or
        the target is empty) and nothing changed. Pads give up the number to the new control,
        other controls keep it. */
    bool completeLearn (int controllerNumber);

    /** Forgets a control's mapping and disarms any armed learn. */
    void removeMapping (const juce::String& componentID);

    /** The controller number mapped to a control, or -1 when it has none. */
    int getControllerNumber (const juce::String& componentID) const;

    /** Fills the given "midiMappings" element; nothing for a preset or a null element. */
    void saveToXml (juce::XmlElement* element, bool isPreset) const;

    /** Reads a "midiMappings" element of a host state; mappings it does not name stay. A
        preset or a null element changes nothing. */
    void loadFromXml (juce::XmlElement* element, bool isPreset);

    juce::CriticalSection lock;
    KXListenerList<Listener> listeners;

    /** 0 processes every channel, 1 to 16 only that one. */
    std::atomic<int> midiChannel{0};

    juce::String learnTarget;
    bool learnActive = false;

    /** Control identifier to controller number 0 to 127, in code-point order of the IDs. */
    std::map<juce::String, int> mappings;

    /** Trigger-note presses not yet released; audio thread only. */
    int heldTriggerNotes = 0;

    std::atomic<bool> ignoreMidiInputActive{false};

private:
    void notifyMappingsChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXMidiMappingsManager)
};
