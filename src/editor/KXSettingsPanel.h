#pragma once

#include <functional>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "manager/KXManager.h"
#include "manager/KXMidiManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"

class KXStandaloneHolder;

/** The instance settings page: tooltips on or off, the octave of the MIDI trigger notes and
    whether trigger notes are ignored. Mirrors the models through their listeners and writes the
    user's choices back through their setters; none of it is an undoable edit.

    In the standalone program it also offers the audio output device, grouped by device type,
    and the MIDI inputs with an on/off row each, for the holder that hands itself over. */
class KXSettingsPanel : public juce::Component,
                        public KXManager::Listener,
                        public juce::ComboBox::Listener,
                        public KXMidiManager::Listener,
                        public KXMidiMappingsManager::Listener,
                        public KXSequencer::Listener
{
public:
    explicit KXSettingsPanel (KXManager& instanceManager);
    ~KXSettingsPanel() override;

    void comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged) override;
    void toolTipsActiveChanged (bool active) override;
    void triggerRootNoteChanged (int index) override;
    void ignoreMidiInputActiveChanged (bool active) override;
    void midiInputsUpdated() override;
    void midiConnectionsUpdated() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Standalone: the holder whose output device and MIDI inputs the panel shows and sets. */
    void setStandaloneHolder (KXStandaloneHolder* holder);

    /** Standalone: rebuilds the device box from a freshly made and scanned set of device types
        and selects the open device. Called each time the panel is shown; does nothing without a
        holder. */
    void refreshAudioDevices();

    /** The device box gives each device type this many item IDs: device i of type k has the ID
        1 + 48·k + i. A type's devices beyond that many are not listed, so that no ID names a
        device of the next type. */
    static constexpr int maxDevicesPerType = 48;

    /** The rows of the MIDI-input list: one per input of the device watcher's list, highlighted
        with a check mark while the input is enabled; a click switches it. */
    class MidiInputsListModel : public juce::ListBoxModel
    {
    public:
        MidiInputsListModel (KXSettingsPanel* ownerPanel, KXMidiManager* deviceWatcher);
        ~MidiInputsListModel() override;

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

        KXSettingsPanel* owner;
        KXMidiManager* midiManager;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputsListModel)
    };

    KXManager& manager;
    KXMidiManager* midiManager;
    KXStandaloneHolder* standaloneHolder = nullptr;
    juce::AudioDeviceManager* deviceManager = nullptr;

    KXComboBoxLAF comboBoxLAF;
    std::unique_ptr<juce::ComboBox> audioDeviceComboBox;
    juce::StringArray deviceTypeNames;
    juce::OwnedArray<juce::AudioIODeviceType> scannedDeviceTypes;
    std::unique_ptr<MidiInputsListModel> midiInputsListModel;
    std::unique_ptr<juce::ListBox> midiInputsListBox;
    KXTextButtonLAF textButtonLAF;

    std::unique_ptr<juce::TextButton> toolTipsButton;
    std::unique_ptr<juce::TextButton> ignoreMidiInputButton;
    std::unique_ptr<juce::Label> audioDeviceLabel;
    std::unique_ptr<juce::Label> midiInputLabel;
    std::unique_ptr<juce::Label> tooltipLabel;
    std::unique_ptr<juce::Label> triggerRootLabel;
    std::unique_ptr<juce::Label> ignoreMidiInputLabel;
    std::unique_ptr<juce::ComboBox> triggerRootComboBox;

private:
    /** A toggle showing "ON" or "OFF" that hands its new state to the given setter. */
    std::unique_ptr<juce::TextButton> makeToggle (std::function<void (bool)> setter);

    /** A caption that lets clicks through, text at the bottom centre. */
    void addLabel (std::unique_ptr<juce::Label>& label, const juce::String& text);

    static void mirrorToggle (juce::TextButton& button, bool active);

    void showMidiInputs();
    void chooseAudioDevice();
    void adoptScannedDeviceType (const juce::String& typeName, const juce::String& outputName);
    void showOpenAudioDevice();
    void layOutStandaloneForm();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXSettingsPanel)
};
