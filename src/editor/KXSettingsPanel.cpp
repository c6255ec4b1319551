#include "editor/KXSettingsPanel.h"

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXGlobal.h"

KXSettingsPanel::KXSettingsPanel (KXManager& instanceManager)
    : manager (instanceManager), midiManager (&instanceManager.midiManager)
{
    textButtonLAF.fontPercent = 25.0f;
    textButtonLAF.onColour = KXColours::buttonActive;
    textButtonLAF.offColour = KXColours::selectedItem;

    toolTipsButton = makeToggle ([this] (bool active) { manager.setToolTipsActive (active); });
    ignoreMidiInputButton =
        makeToggle ([this] (bool active) { manager.midiMappingsManager->setIgnoreMidiInputActive (active); });

    addLabel (audioDeviceLabel, "AUDIO DEVICE");
    addLabel (midiInputLabel, "MIDI INPUT");
    addLabel (triggerRootLabel, "TRIGGER ROOT");
    addLabel (tooltipLabel, "TOOLTIP");
    addLabel (ignoreMidiInputLabel, "IGNORE MIDI INPUT");

    triggerRootComboBox = std::make_unique<juce::ComboBox> (juce::String());
    triggerRootComboBox->setJustificationType (juce::Justification::centred);
    triggerRootComboBox->setLookAndFeel (&comboBoxLAF);

    for (int index = 0; index < KXGlobal::triggerRootNotesStrings.size(); ++index)
        triggerRootComboBox->addItem (KXGlobal::triggerRootNotesStrings[index], index + 1);

    triggerRootComboBox->addListener (this);
    addAndMakeVisible (*triggerRootComboBox);

    toolTipsActiveChanged (manager.toolTipsActive);
    triggerRootNoteChanged (manager.sequencer->triggerRootNoteIndex.get());
    ignoreMidiInputActiveChanged (manager.midiMappingsManager->ignoreMidiInputActive);

    manager.listeners.add (this);
    midiManager->listeners.add (this);
    manager.sequencer->listeners.add (this);
    manager.midiMappingsManager->listeners.add (this);
}

KXSettingsPanel::~KXSettingsPanel()
{
    midiManager->listeners.remove (this);
    manager.listeners.remove (this);
    manager.sequencer->listeners.remove (this);
    manager.midiMappingsManager->listeners.remove (this);

    triggerRootComboBox->setLookAndFeel (nullptr);
    ignoreMidiInputButton->setLookAndFeel (nullptr);
    toolTipsButton->setLookAndFeel (nullptr);
}

std::unique_ptr<juce::TextButton> KXSettingsPanel::makeToggle (std::function<void (bool)> setter)
{
    auto button = std::make_unique<juce::TextButton> (juce::String());
    button->setClickingTogglesState (true);
    button->setLookAndFeel (&textButtonLAF);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (*button);

    button->onClick = [toggle = button.get(), setter = std::move (setter)] { setter (toggle->getToggleState()); };
    return button;
}

void KXSettingsPanel::addLabel (std::unique_ptr<juce::Label>& label, const juce::String& text)
{
    label = std::make_unique<juce::Label> (juce::String(), text);
    label->setInterceptsMouseClicks (false, false);
    label->setColour (juce::Label::textColourId, KXColours::whiteInactiveText);
    label->setJustificationType (juce::Justification::centredBottom);
    addAndMakeVisible (*label);
}

//==============================================================================
void KXSettingsPanel::comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged)
{
    if (comboBoxThatHasChanged != triggerRootComboBox.get())
        return;

    // An empty selection (ID 0) names no root note.
    const auto selectedId = triggerRootComboBox->getSelectedId();

    if (selectedId >= 1)
        manager.sequencer->setTriggerRootNoteIndex (selectedId - 1);
}

void KXSettingsPanel::toolTipsActiveChanged (bool active)
{
    mirrorToggle (*toolTipsButton, active);
}

void KXSettingsPanel::triggerRootNoteChanged (int index)
{
    // Mirrored without a notification: a box that reported the mirrored value back could write
    // an older root note over a newer one restored meanwhile.
    triggerRootComboBox->setSelectedId (index + 1, juce::dontSendNotification);
}

void KXSettingsPanel::ignoreMidiInputActiveChanged (bool active)
{
    mirrorToggle (*ignoreMidiInputButton, active);
}

void KXSettingsPanel::midiInputsUpdated() {}

void KXSettingsPanel::midiConnectionsUpdated() {}

void KXSettingsPanel::mirrorToggle (juce::TextButton& button, bool active)
{
    button.setToggleState (active, juce::dontSendNotification);
    button.setButtonText (active ? "ON" : "OFF");
}

//==============================================================================
void KXSettingsPanel::paint (juce::Graphics&) {}

void KXSettingsPanel::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto captionFont = KXFonts::bold (h * 0.016542f);

    for (auto* label : {tooltipLabel.get(), triggerRootLabel.get(), ignoreMidiInputLabel.get()})
        label->setFont (captionFont);

    const auto x = juce::roundToInt (w * 0.285701f);
    const auto columnWidth = juce::jmax (0, getWidth() - 2 * x);
    const auto rowHeight = juce::roundToInt (h * 0.0547663f);
    const auto top = juce::roundToInt (h * 0.318411f);

    ignoreMidiInputButton->setBounds (x, top, columnWidth, rowHeight);
    triggerRootComboBox->setBounds (x, top + juce::roundToInt (h * 0.117477f), columnWidth, rowHeight);
    toolTipsButton->setBounds (x, top + juce::roundToInt (h * 0.230561f), columnWidth, rowHeight);

    const auto captionOffset = juce::roundToInt (h * -0.06f);
    ignoreMidiInputLabel->setBounds (ignoreMidiInputButton->getBounds().translated (0, captionOffset));
    triggerRootLabel->setBounds (triggerRootComboBox->getBounds().translated (0, captionOffset));
    tooltipLabel->setBounds (toolTipsButton->getBounds().translated (0, captionOffset));
}
