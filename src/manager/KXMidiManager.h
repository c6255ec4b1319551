#pragma once

#include <functional>

#include <juce_audio_devices/juce_audio_devices.h>

#include "foundation/KXListenerList.h"

/** Watches the system's MIDI inputs and tells the window when the list changes.

    The list is polled every two seconds on the message thread. A poll that finds no device
    keeps the last list, so that a device lost for a moment does not empty the settings panel.
*/
class KXMidiManager : public juce::Timer
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** The published device list changed; re-read inputDevices. */
        virtual void midiInputsUpdated() {}

        /** Part of the interface; nothing raises it. */
        virtual void midiConnectionsUpdated() {}
    };

    /** Where the device list comes from: the system's MIDI inputs by default. */
    using DeviceLister = std::function<juce::Array<juce::MidiDeviceInfo>()>;

    static constexpr int pollIntervalMilliseconds = 2000;

    explicit KXMidiManager (DeviceLister deviceListerToUse = &juce::MidiInput::getAvailableDevices);
    ~KXMidiManager() override;

    /** One poll of the device list. */
    void timerCallback() override;

    /** The MIDI inputs as last published, in the system's order. Message thread only. */
    juce::Array<juce::MidiDeviceInfo> inputDevices;

    KXListenerList<Listener> listeners;

private:
    DeviceLister deviceLister;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXMidiManager)
};
