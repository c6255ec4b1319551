/*
 * Builds the settings form: toggles for tooltips and for ignoring MIDI input, a trigger-root box
 * and, in the standalone program only, an audio output device box and a list of MIDI inputs. The
 * constructor first shows the models' current values through the same listener callbacks the
 * models call later, and only then registers with the manager, the MIDI manager, the sequencer and
 * the mappings manager. User choices go out through the models' setters, and model changes come
 * back through the callbacks, which update the widgets without notification so that nothing is
 * written back. For the audio device, refreshAudioDevices fills the box from freshly scanned
 * device types, chooseAudioDevice turns the chosen ID back into a type and a device name, and
 * showOpenAudioDevice selects whatever device actually opened.
 */
#include "editor/KXSettingsPanel.h"

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXImages.h"
#include "foundation/KXPixels.h"
#include "standalone/KXStandaloneHolder.h"

namespace
{
// Only the standalone program has devices of its own to choose.
bool isStandalone()
{
    return juce::JUCEApplicationBase::isStandaloneApp();
}
} // namespace

KXSettingsPanel::KXSettingsPanel (KXManager& instanceManager)
    : manager (instanceManager), midiManager (&instanceManager.midiManager)
{
    // The look-and-feel is set up before makeToggle hands it to the two toggles below.
    textButtonLAF.fontPercent = 25.0f;
    textButtonLAF.onColour = KXColours::buttonActive;
    textButtonLAF.offColour = KXColours::selectedItem;

    // Outside the standalone program the device box, the list model and the list box stay null,
    // which is why later methods test for null before touching them.
    if (isStandalone())
    {
        audioDeviceComboBox = std::make_unique<juce::ComboBox> (juce::String());
        audioDeviceComboBox->setJustificationType (juce::Justification::centred);
        audioDeviceComboBox->setLookAndFeel (&comboBoxLAF);
        audioDeviceComboBox->addListener (this);
        addAndMakeVisible (*audioDeviceComboBox);

        // The model is declared before the list box, so it is destroyed after the box that holds a
        // raw pointer to it.
        midiInputsListModel = std::make_unique<MidiInputsListModel> (this, midiManager);
        midiInputsListBox = std::make_unique<juce::ListBox> ("midiInputs", midiInputsListModel.get());
        // The outline is fully transparent; the rounded backdrop drawn in paint frames the list
        // instead.
        midiInputsListBox->setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000));
        midiInputsListBox->setColour (juce::ListBox::backgroundColourId, KXColours::background);
        addAndMakeVisible (*midiInputsListBox);
    }

    // The setter receives the button's toggle state as it is after the click has flipped it.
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

    // Item IDs start at 1 because a ComboBox uses ID 0 for "nothing selected": entry index 0 gets
    // ID 1, and comboBoxChanged subtracts the one again.
    for (int index = 0; index < KXGlobal::triggerRootNotesStrings.size(); ++index)
        triggerRootComboBox->addItem (KXGlobal::triggerRootNotesStrings[index], index + 1);

    triggerRootComboBox->addListener (this);
    addAndMakeVisible (*triggerRootComboBox);

    // The current values are mirrored before registering, so the widgets are correct from the
    // start without waiting for a model change.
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
    // The panel unregisters from all four models before any widget is touched, so no callback
    // reaches a widget while it is being released.
    midiManager->listeners.remove (this);
    manager.listeners.remove (this);
    manager.sequencer->listeners.remove (this);
    manager.midiMappingsManager->listeners.remove (this);

    // Each widget drops its pointer to a member look-and-feel before those members are destroyed.
    triggerRootComboBox->setLookAndFeel (nullptr);

    // The device box exists only in the standalone program.
    if (audioDeviceComboBox != nullptr)
        audioDeviceComboBox->setLookAndFeel (nullptr);

    ignoreMidiInputButton->setLookAndFeel (nullptr);
    toolTipsButton->setLookAndFeel (nullptr);
}

// The button's text is not set here; mirrorToggle writes "ON" or "OFF" when the model reports its
// state.
std::unique_ptr<juce::TextButton> KXSettingsPanel::makeToggle (std::function<void (bool)> setter)
{
    auto button = std::make_unique<juce::TextButton> (juce::String());
    button->setClickingTogglesState (true);
    button->setLookAndFeel (&textButtonLAF);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (*button);

    // The lambda is stored in the button itself, so its raw pointer to the button lasts exactly as
    // long as the lambda does.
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
    // The null test matters: outside the standalone program audioDeviceComboBox.get() is null, and
    // a null argument would otherwise count as the device box.
    if (isStandalone() && comboBoxThatHasChanged != nullptr && comboBoxThatHasChanged == audioDeviceComboBox.get())
    {
        chooseAudioDevice();
        return;
    }

    // Any other box is ignored.
    if (comboBoxThatHasChanged != triggerRootComboBox.get())
        return;

    // An empty selection (ID 0) names no root note.
    const auto selectedId = triggerRootComboBox->getSelectedId();

    // For example, ID 3 sets root note index 2.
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

// A changed device list and changed connections both lead to the same refresh of the rows.
void KXSettingsPanel::midiInputsUpdated()
{
    showMidiInputs();
}

void KXSettingsPanel::midiConnectionsUpdated()
{
    showMidiInputs();
}

void KXSettingsPanel::showMidiInputs()
{
    // Only the standalone program has a MIDI input list.
    if (!isStandalone() || midiInputsListBox == nullptr)
        return;

    midiInputsListBox->updateContent();

    // The list box repaints a row only when its row number or selection changes: a device that
    // took another's place would go on showing the old name and check mark, while a click on the
    // row acts on the new device.
    midiInputsListBox->repaint();
}

//==============================================================================
void KXSettingsPanel::setStandaloneHolder (KXStandaloneHolder* holder)
{
    standaloneHolder = holder;
    // The holder and its device manager are set or cleared together, so a null holder also means
    // no device manager.
    deviceManager = holder != nullptr ? &holder->deviceManager : nullptr;
}

void KXSettingsPanel::refreshAudioDevices()
{
    if (!isStandalone() || standaloneHolder == nullptr || deviceManager == nullptr || audioDeviceComboBox == nullptr)
        return;

    // The box is cleared without notification so that emptying it does not reach
    // chooseAudioDevice.
    audioDeviceComboBox->clear (juce::dontSendNotification);
    deviceTypeNames.clear();

    // Some device types scan only at their first call (the ALSA one does), so the manager's own
    // types would never list an output plugged in after the start. A freshly made set sees what
    // is there now; the manager's types, and the device playing through one of them, stay as
    // they are until a device is chosen.
    scannedDeviceTypes.clear();
    deviceManager->createAudioDeviceTypes (scannedDeviceTypes);
    int firstId = 1;

    for (auto* type : scannedDeviceTypes)
    {
        type->scanForDevices();
        // Every type's name is recorded, even an empty one, so index k of deviceTypeNames always
        // matches the ID block of type k.
        deviceTypeNames.add (type->getTypeName());

        // A type with an empty name gets no heading, but its devices are still listed under its ID
        // block.
        if (type->getTypeName().isNotEmpty())
            audioDeviceComboBox->addSectionHeading (type->getTypeName());

        const auto names = type->getDeviceNames (false);

        // For example, the third device of type 1 gets ID 1 + 48 + 2 = 51.
        for (int i = 0; i < juce::jmin (names.size(), maxDevicesPerType); ++i)
            audioDeviceComboBox->addItem (names[i], firstId + i);

        // The next type starts a full block further on, however many devices this type listed.
        firstId += maxDevicesPerType;
    }

    showOpenAudioDevice();
}

void KXSettingsPanel::chooseAudioDevice()
{
    // An ID maps back to its type by integer division: ID 51 gives (51 − 1) / 48 = 1.
    const auto selectedId = audioDeviceComboBox->getSelectedId();

    // An empty selection names no device.
    if (deviceManager == nullptr || selectedId < 1)
        return;

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    // The item's text serves as the output device name; the setup's other fields keep their
    // default values.
    setup.outputDeviceName = audioDeviceComboBox->getText();
    const auto typeName = deviceTypeNames[(selectedId - 1) / maxDevicesPerType];

    // The manager's type for this name is swapped for the scanned one first, so that the type made
    // current on the next line can see the chosen device.
    adoptScannedDeviceType (typeName, setup.outputDeviceName);
    deviceManager->setCurrentAudioDeviceType (typeName, true);
    deviceManager->setAudioDeviceSetup (setup, true);

    // A device that did not open must not look chosen: the box shows what plays.
    showOpenAudioDevice();
}

void KXSettingsPanel::adoptScannedDeviceType (const juce::String& typeName, const juce::String& outputName)
{
    // Finds the type with the given name in either set; this works for the panel's own array and
    // for the manager's.
    const auto named = [&typeName] (auto& types) -> juce::AudioIODeviceType*
    {
        for (auto* type : types)
            if (type->getTypeName() == typeName)
                return type;

        return nullptr;
    };

    auto* scanned = named (scannedDeviceTypes);
    auto* managed = named (deviceManager->getAvailableDeviceTypes());

    // If either set lacks a type of this name, the manager keeps the type it has.
    if (scanned == nullptr || managed == nullptr)
        return;

    // The manager's own type is rescanned first; if it now lists the device, that type is kept and
    // the scanned one stays in the panel's set.
    managed->scanForDevices();

    if (managed->getDeviceNames (false).contains (outputName))
        return;

    // The manager's type does not know the chosen device: the scanned one takes its place. A
    // device may call back into the type that made it (the JACK one does), so the device open
    // through the old type is closed first; the choice replaces it anyway.
    if (auto* open = deviceManager->getCurrentAudioDevice(); open != nullptr && open->getTypeName() == typeName)
        deviceManager->closeAudioDevice();

    // Ownership of the scanned type moves from scannedDeviceTypes to the manager, so the next
    // clear in refreshAudioDevices no longer deletes it.
    deviceManager->removeAudioDeviceType (managed);
    deviceManager->addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (
        scannedDeviceTypes.removeAndReturn (scannedDeviceTypes.indexOf (scanned))));
}

void KXSettingsPanel::showOpenAudioDevice()
{
    // ID 0 leaves the box with no selection when nothing is open or the open device is not listed.
    int openId = 0;

    if (auto* open = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr)
    {
        const auto typeIndex = deviceTypeNames.indexOf (open->getTypeName());
        // The open device's type fixes the ID block it has to come from; for type 1 that is IDs 49
        // to 96. A type that is not listed gives index −1, and the loop below then does not run.
        const auto firstId = 1 + maxDevicesPerType * typeIndex;

        for (int i = 0; typeIndex >= 0 && i < audioDeviceComboBox->getNumItems() && openId == 0; ++i)
        {
            const auto id = audioDeviceComboBox->getItemId (i);

            // Both the ID block and the name must match, so a device name that appears under two
            // types selects the entry of the type that opened it.
            if (id >= firstId && id < firstId + maxDevicesPerType &&
                audioDeviceComboBox->getItemText (i) == open->getName())
                openId = id;
        }
    }

    // The selection is set without notification, so showing the open device does not choose it
    // again.
    audioDeviceComboBox->setSelectedId (openId, juce::dontSendNotification);
}

//==============================================================================
KXSettingsPanel::MidiInputsListModel::MidiInputsListModel (KXSettingsPanel* ownerPanel, KXMidiManager* deviceWatcher)
    : owner (ownerPanel), midiManager (deviceWatcher)
{
}

KXSettingsPanel::MidiInputsListModel::~MidiInputsListModel() = default;

int KXSettingsPanel::MidiInputsListModel::getNumRows()
{
    // The row count follows the MIDI manager's input list; updateContent in showMidiInputs makes
    // the list box read it again.
    return midiManager->inputDevices.size();
}

void KXSettingsPanel::MidiInputsListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    auto* holder = owner->standaloneHolder;

    // Without a holder there is no enabled state to show, and the row is left blank.
    if (holder == nullptr)
        return;

    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    const auto inset = 0.0221495f * h;
    const auto bw = juce::jmax (0.0f, w - 2.0f * inset);
    const auto bh = juce::jmax (0.0f, h - 2.0f * inset);

    const auto devices = midiManager->inputDevices;
    // The row is checked against the list, which may have changed since the list box last read the
    // row count.
    const bool listed = juce::isPositiveAndBelow (row, devices.size());
    const bool enabled = listed && holder->isMidiInputEnabled (devices[row].identifier);

    auto textWidth = bw;

    if (enabled)
    {
        g.setColour (KXColours::selectedItem);
        g.fillRoundedRectangle (inset, inset, bw, bh, 0.15f * bh);

        // The check mark sits in a square of side s at the row's right end, inset by d on each
        // side, and the name's width shrinks by s to leave room for it.
        const auto s = juce::jmin (bw, bh);
        const auto d = 0.348319f * bh;

        // If the image is not available, the highlight is drawn without a check mark.
        if (auto* check = KXImages::get ("check"))
            check->drawWithin (
                g, {inset + bw - s + d, inset + d, juce::jmax (0.0f, s - 2.0f * d), juce::jmax (0.0f, bh - 2.0f * d)},
                juce::RectanglePlacement::centred, 1.0f);

        textWidth = bw - s;
    }

    g.setFont (KXFonts::bold (0.38f * bh));
    g.setColour (KXColours::whiteActiveText);
    // A row that is no longer in the list gets no text.
    g.drawText (listed ? devices[row].name : juce::String(),
                juce::Rectangle<float> (inset + 0.0342991f * textWidth, inset, textWidth, bh),
                juce::Justification::centredLeft, true);
}

void KXSettingsPanel::MidiInputsListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    auto* holder = owner->standaloneHolder;

    if (holder == nullptr)
        return;

    const auto devices = midiManager->inputDevices;

    if (!juce::isPositiveAndBelow (row, devices.size()))
        return;

    const auto& identifier = devices[row].identifier;
    // A click flips the holder's enabled state for that device, and only that row is repainted.
    holder->setMidiInputEnabled (identifier, !holder->isMidiInputEnabled (identifier));
    owner->midiInputsListBox->repaintRow (row);
}

void KXSettingsPanel::mirrorToggle (juce::TextButton& button, bool active)
{
    // Without a notification no onClick runs, so mirroring a model value does not call the model's
    // setter again.
    button.setToggleState (active, juce::dontSendNotification);
    button.setButtonText (active ? "ON" : "OFF");
}

//==============================================================================
void KXSettingsPanel::paint (juce::Graphics& g)
{
    // Only the standalone form has a list to draw a backdrop behind.
    if (!isStandalone() || midiInputsListBox == nullptr)
        return;

    // The list sits on a rounded backdrop a little larger than itself.
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto list = midiInputsListBox->getBounds().toFloat();
    const auto dx = w * 0.0053271f;
    const auto dy = h * 0.0156075f;
    // The backdrop extends past the list by dx and dy on each side and sits a little lower than
    // the list.
    const juce::Rectangle<float> backdrop (list.getX() - dx, list.getY() - dy + h * 0.008f,
                                           juce::jmax (0.0f, list.getWidth() + 2.0f * dx),
                                           juce::jmax (0.0f, list.getHeight() + 2.0f * dy));

    g.setColour (KXColours::background);
    g.fillRoundedRectangle (backdrop, 0.045f * backdrop.getHeight());
}

void KXSettingsPanel::layOutStandaloneForm()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto captionFont = KXFonts::bold (h * 0.016542f);

    // All five captions share one font sized from the panel's height.
    for (auto* label : {audioDeviceLabel.get(), midiInputLabel.get(), tooltipLabel.get(), triggerRootLabel.get(),
                        ignoreMidiInputLabel.get()})
        label->setFont (captionFont);

    const auto x = KXPixels::nearest (w * 0.285701f);
    const auto columnWidth = juce::jmax (0, getWidth() - 2 * x);
    auto top = 0;
    // left is the height that remains; rows are taken from it until nothing is left.
    auto left = juce::jmax (0, getHeight());

    // Rows are cut from the top, one after the other, each at most what is left.
    const auto row = [&] (float fraction)
    {
        // Capping each row at what remains keeps every row inside the panel; once the height runs
        // out, later rows get a height of 0.
        const auto rowHeight = juce::jmin (KXPixels::nearest (h * fraction), left);
        const juce::Rectangle<int> bounds (x, top, columnWidth, rowHeight);
        top += rowHeight;
        left -= rowHeight;
        return bounds;
    };

    // Rows whose bounds are not assigned to anything act as spacers between the widgets.
    row (0.0886916f);
    audioDeviceLabel->setBounds (row (0.05f));
    row (0.00719626f);
    audioDeviceComboBox->setBounds (row (0.0576636f));
    midiInputLabel->setBounds (row (0.0553271f));
    row (0.0193458f);
    midiInputsListBox->setBounds (
        row (0.16542f).reduced (KXPixels::nearest (w * 0.01f)).translated (0, KXPixels::nearest (h * -0.007757f)));
    midiInputsListBox->setRowHeight (KXPixels::nearest (h * 0.035f));
    ignoreMidiInputLabel->setBounds (row (0.0698131f));
    row (0.00878505f);
    ignoreMidiInputButton->setBounds (row (0.0576636f));
    triggerRootLabel->setBounds (row (0.0698131f));
    row (0.00878505f);
    triggerRootComboBox->setBounds (row (0.0576636f));
    tooltipLabel->setBounds (row (0.0698131f));
    row (0.00878505f);
    toolTipsButton->setBounds (row (0.0547663f));
}

void KXSettingsPanel::resized()
{
    // The full form is laid out only when both standalone widgets exist.
    if (isStandalone() && audioDeviceComboBox != nullptr && midiInputsListBox != nullptr)
    {
        layOutStandaloneForm();
        return;
    }

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto captionFont = KXFonts::bold (h * 0.016542f);

    // Only the three captions that are placed below get their font here.
    for (auto* label : {tooltipLabel.get(), triggerRootLabel.get(), ignoreMidiInputLabel.get()})
        label->setFont (captionFont);

    const auto x = KXPixels::nearest (w * 0.285701f);
    const auto columnWidth = juce::jmax (0, getWidth() - 2 * x);
    const auto rowHeight = KXPixels::nearest (h * 0.0547663f);
    const auto top = KXPixels::nearest (h * 0.318411f);

    ignoreMidiInputButton->setBounds (x, top, columnWidth, rowHeight);
    triggerRootComboBox->setBounds (x, top + KXPixels::nearest (h * 0.117477f), columnWidth, rowHeight);
    toolTipsButton->setBounds (x, top + KXPixels::nearest (h * 0.230561f), columnWidth, rowHeight);

    // The offset is negative, so each caption sits above its control by the same distance.
    const auto captionOffset = KXPixels::nearest (h * -0.06f);
    ignoreMidiInputLabel->setBounds (ignoreMidiInputButton->getBounds().translated (0, captionOffset));
    triggerRootLabel->setBounds (triggerRootComboBox->getBounds().translated (0, captionOffset));
    tooltipLabel->setBounds (toolTipsButton->getBounds().translated (0, captionOffset));
}
