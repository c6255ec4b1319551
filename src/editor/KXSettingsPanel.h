#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "manager/KXManager.h"
#include "manager/KXMidiManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"

/** The instance settings page: tooltips on or off, the octave of the MIDI trigger notes and
    whether trigger notes are ignored. Mirrors the models through their listeners and writes the
    user's choices back through their setters; none of it is an undoable edit. */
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

    KXManager& manager;
    KXMidiManager* midiManager;

    KXComboBoxLAF comboBoxLAF;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXSettingsPanel)
};
