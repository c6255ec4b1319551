#pragma once

#include <memory>

#include <juce_audio_utils/juce_audio_utils.h>

#include "editor/KXEditor.h"
#include "engine/KXProcessor.h"

/** What a plug-in host is to the plug-ins, for the standalone program: builds the processor,
    plays it through an audio output device, routes the enabled MIDI inputs to it, creates its
    editor once and keeps the device, MIDI-input and MIDI-mapping choices in the settings file
    "state.kxd" in the data folder.

    Everything here runs on the message thread except the three device callbacks, which only
    forward to the player (which takes the processor's callback lock around each block).
*/
class KXStandaloneHolder : public juce::AudioIODeviceCallback
{
public:
    /** The settings file's name inside the data folder. */
    static constexpr const char* settingsFileName = "state.kxd";

    /** A settings file that could not be read is kept under this name beside it. */
    static constexpr const char* unreadableSettingsFileName = "state.kxd.unreadable";

    /** Written as "audio-device" when no device is open. */
    static constexpr const char* noDeviceName = "DeviceDefault";

    KXStandaloneHolder();
    ~KXStandaloneHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** Reopens the stored output device, enables the stored MIDI inputs and restores the MIDI
        mappings, then loads the default factory preset. A file that cannot be read leaves the
        defaults in place and is kept beside it as unreadableSettingsFileName. */
    void loadSettings();

    /** Writes the settings file through a temporary file: a failed write leaves the previous
        file as it was. */
    void saveSettings();

    /** The whole settings document as saveSettings writes it. */
    std::unique_ptr<juce::XmlElement> createSettingsXml();

    void setMidiInputEnabled (const juce::String& identifier, bool enabled);
    bool isMidiInputEnabled (const juce::String& identifier) const;

    /** The name of the open output device, or noDeviceName when none is open or it has none. */
    juce::String getOpenDeviceName() const;

    /** The identifier of the available input that a stored entry stands for: the stored
        identifier while it still names the stored device (or no name was stored), otherwise
        the first input of the stored name; empty when there is none. The system's identifiers
        can change from one run to the next, so the name decides when they disagree. */
    static juce::String findMidiInput (const juce::Array<juce::MidiDeviceInfo>& available,
                                       const juce::String& identifier, const juce::String& name);

    std::unique_ptr<KXProcessor> processor;
    std::unique_ptr<KXEditor> editor;
    KXManager* manager = nullptr;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::File settingsFile;

private:
    int getNumOutputChannels() const;
    void reopenOutputDevice (const juce::String& deviceName);
    void enableStoredMidiInputs (const juce::XmlElement& inputs);
    void keepUnreadableSettingsFile() const;
    void disableAllMidiInputs();

    // The inputs whose messages go to the player's collector, so that all of them can be
    // taken away before the player is destroyed.
    juce::StringArray midiInputsWithCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXStandaloneHolder)
};
