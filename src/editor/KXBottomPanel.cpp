/*
 * Runs the bottom strip of the editor: a row of slot buttons that store and recall quick presets
 * or, once the pads are shown, act as momentary density pads, plus remix and clear-all buttons, a
 * fading range readout and a pads/presets switch. The constructor builds the children, wires the
 * button callbacks to the slot handlers and the animators to painting, syncs the view with manager
 * and sequencer state, and only then registers as a listener on the sequencer, library and
 * manager. Slot looks are driven by named properties on each button, which the nested
 * look-and-feel reads when painting. heldPad tracks at most one pressed pad.
 */
#include "editor/KXBottomPanel.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXImages.h"
#include "foundation/KXPaint.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXRightClick.h"
#include "gui_kit/KXToolTips.h"

namespace
{
constexpr int remixSweepSteps = 16;
constexpr int rangeLabelFadeSteps = 200;
constexpr int holdFlashSteps = 50;
constexpr int animationHz = 100;
constexpr int switchSlideIntervalMs = 10;

constexpr float cornerPercent = 28.0f;
constexpr float faceMarginOfHeight = 0.04f;

// Layout fractions of the panel's width or height.
constexpr float slotsOfWidth = 0.7511f;
constexpr float slotsOfHeight = 0.569f;
constexpr float slotsShiftOfWidth = 0.0056f;
constexpr float slotsShiftOfHeight = -0.04572f;
constexpr float sideButtonOfWidth = 0.0384112f;
constexpr float sideButtonInsetOfHeight = 0.056729f;
constexpr float sideButtonsLeftOfWidth = 0.870744f;
constexpr float remixOffsetOfWidth = 0.00813081f;
constexpr float clearAllOffsetOfWidth = 0.0445794f;
constexpr float switchLeftOfWidth = 0.0258879f;
constexpr float rangeLabelFontOfHeight = 0.115f;
constexpr float rangeWordXOfWidth = 0.9821f;
constexpr float rangeWordYOfHeight = 0.134f;
constexpr float rangeWordBoxOfWidth = 0.04f;
constexpr float rangeWordBoxOfHeight = 0.119f;

// Text of the slots, in parts of the slot's height.
constexpr float padFontOfHeight = 0.22f;
constexpr float padFirstLineOfHeight = -0.15f;
constexpr float padSecondLineOfHeight = 0.18f;
constexpr float slotFontOfHeight = 0.29f;

// Truncates toward zero: 0.7511 of 1000 is 751.1, giving 751.
int truncated (float part, int size)
{
    return static_cast<int> (part * static_cast<float> (size));
}

// A property that was never set reads as false.
bool flag (const juce::Component& component, const juce::Identifier& property)
{
    return static_cast<bool> (component.getProperties().getWithDefault (property, false));
}

/** The slot's face, a square from the button's height alone, and its shadow. */
juce::Rectangle<float> slotSquare (const juce::Component& button)
{
    // Only the height counts: at height 50 the margin is 2 and the side 46, so a button wider than
    // tall leaves its right part unpainted.
    const auto h = static_cast<float> (button.getHeight());
    const float margin = faceMarginOfHeight * h;
    const float side = std::max (h - 2.0f * margin, 0.0f);
    return {margin, margin, side, side};
}

void paintSlotFace (juce::Graphics& g, const juce::Component& button, KXDropShadow& shadow, bool on,
                    juce::Colour onColour, juce::Colour offColour)
{
    const auto square = slotSquare (button);
    KXPaint::realShadow (g, shadow, square, cornerPercent);

    // The bevelled face is 2 px narrower than the shadow square and shifted right by 1 and down by
    // 0.5, so the shadow shows around it; a 46 square gives a 44 face at (3, 2.5).
    const float face = std::max (square.getWidth() - 2.0f, 0.0f);
    KXPaint::bevel (g, juce::Rectangle<float> (square.getX() + 1.0f, square.getY() + 0.5f, face, face), on,
                    cornerPercent, onColour, offColour);
}
} // namespace

//==============================================================================
KXBottomPanel::KXBottomPanel (KXManager& instanceManager)
    : manager (instanceManager), library (*instanceManager.libraryManager)
{
    for (int i = 0; i < numSlots; ++i)
    {
        auto button = std::make_unique<KXTextButton>();
        // The text is the slot number counted from 1; in pad mode padLines reads it back as the
        // pad number.
        button->setButtonText (juce::String (i + 1));
        button->setLookAndFeel (&quickPresetLAF);
        button->setTriggeredOnMouseDown (true);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setClickingTogglesState (false);
        // Each lambda captures its own index, so one handler set serves every slot.
        button->onMouseDown = [this, i] { slotPressed (i); };
        button->onMouseUp = [this, i] { slotReleased (i); };
        button->onLongPress = [this, i] { slotLongPressed (i); };

        // Every end of a press reaches the panel too, also one the button takes no notice of.
        button->addMouseListener (this, false);
        addAndMakeVisible (*button);
        quickPresetButtons[static_cast<size_t> (i)] = std::move (button);
    }

    // The remix and clear-all buttons start with quickPresetLAF from addDrawableButton and are
    // switched to this look-and-feel below.
    drawableButtonLAF.cornerPercent = 14.5f;
    drawableButtonLAF.onColour = KXColours::quickPresetButtonLoaded;
    drawableButtonLAF.offColour = KXColours::quickPresetDrawableOff;

    addDrawableButton (remixButton, "create_remixes_on", "create_remixes_off");
    remixButton->imageMarginPercent = 32;
    remixButton->setComponentID (KXParametersIDs::generateRemixes);
    remixButton->setTooltip (KXToolTips::textFor (KXParametersIDs::generateRemixes));
    remixButton->setLookAndFeel (&drawableButtonLAF);
    // Every library change from these buttons goes through one action, so a single undo reverses
    // it.
    remixButton->onClick = [this] { runAsOneUndoStep ([this] { library.generateRemixes(); }); };

    addDrawableButton (clearAllButton, "library_clear_on", "library_clear_off");
    clearAllButton->imageMarginPercent = 28;
    clearAllButton->setComponentID (KXParametersIDs::clearAllQuickPresets);
    clearAllButton->setTooltip (KXToolTips::textFor (KXParametersIDs::clearAllQuickPresets));
    clearAllButton->setLookAndFeel (&drawableButtonLAF);
    clearAllButton->onClick = [this] { runAsOneUndoStep ([this] { library.clearAllQuickPresets(); }); };

    remixAnimator.numSteps = remixSweepSteps;
    remixAnimator.frequencyHz = animationHz;
    rangeLabelAnimator.numSteps = rangeLabelFadeSteps;
    rangeLabelAnimator.frequencyHz = animationHz;
    holdFlashAnimator.numSteps = holdFlashSteps;
    holdFlashAnimator.frequencyHz = animationHz;

    // The sweep value maps to slots: 3.4 rounds to 3, which is slot 2. lastRevealedSlot stops the
    // same slot being shown again on each tick that rounds to it.
    remixAnimator.onValue = [this] (float value)
    {
        const int slot = juce::roundToInt (value) - 1;

        if (slot == lastRevealedSlot || !juce::isPositiveAndBelow (slot, numSlots))
            return;

        showSlotState (slot, library.getQuickPresetStates()[static_cast<size_t> (slot)]);
        lastRevealedSlot = slot;
    };

    // Clamped because the animator's value goes straight into an alpha.
    rangeLabelAnimator.onValue = [this] (float value)
    { randomRangeLabel->setAlpha (juce::jlimit (0.0f, 1.0f, value)); };

    // Writes the current brightness into the flashed button's property; drawButtonBackground turns
    // it into a lighter colour.
    holdFlashAnimator.onValue = [this] (float value)
    {
        if (!juce::isPositiveAndBelow (flashedSlot, numSlots))
            return;

        auto& button = *quickPresetButtons[static_cast<size_t> (flashedSlot)];
        button.getProperties().set (holdFlashProperty, static_cast<double> (value));
        button.repaint();
    };

    // The flash ends at the slot's own colour, not at a last step a hair above it.
    holdFlashAnimator.onFinished = [this]
    {
        if (!juce::isPositiveAndBelow (flashedSlot, numSlots))
            return;

        auto& button = *quickPresetButtons[static_cast<size_t> (flashedSlot)];
        button.getProperties().remove (holdFlashProperty);
        button.repaint();
    };

    // Starts fully transparent and only shows when randomRangeChanged fades it in.
    randomRangeLabel = std::make_unique<juce::Label>();
    randomRangeLabel->setJustificationType (juce::Justification::centred);
    randomRangeLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*randomRangeLabel);
    randomRangeLabel->setAlpha (0.0f);

    padsSwitch = std::make_unique<KXDrawableButtonSwitch> ("quick_load_off", "quick_load_on", "piano_off", "piano_on");
    padsSwitch->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    padsSwitch->setClickingTogglesState (true);
    padsSwitch->setComponentID (KXParametersIDs::showDensityTriggerPads);
    padsSwitch->setTooltip (KXToolTips::textFor (KXParametersIDs::showDensityTriggerPads));
    // Only the manager's flag is set here; the view is updated in showDensityMomentaryPadsChanged.
    padsSwitch->onClick = [this] { manager.setShowDensityTriggerPads (padsSwitch->getToggleState()); };
    addAndMakeVisible (*padsSwitch);

    // The view is synced with the current state before listeners are added, so no callback arrives
    // while it is half built.
    showDensityMomentaryPadsChanged (manager.showDensityTriggerPads);
    triggerRootNoteChanged (manager.sequencer->triggerRootNoteIndex.get());
    quickPresetChanged();

    manager.sequencer->listeners.add (this);
    library.listeners.add (this);
    manager.listeners.add (this);
}

KXBottomPanel::~KXBottomPanel()
{
    // Unregisters first so that no listener callback reaches a panel whose children are being
    // destroyed.
    manager.sequencer->listeners.remove (this);
    library.listeners.remove (this);
    manager.listeners.remove (this);

    // A window closed during a press must not leave the sequence forced to the pad's count.
    releaseHeldPad();

    // The animator callbacks touch the label and the slot buttons, so the timers stop before any
    // of them are reset.
    holdFlashAnimator.stopTimer();
    rangeLabelAnimator.stopTimer();
    remixAnimator.stopTimer();

    padsSwitch.reset();
    randomRangeLabel.reset();
    remixButton.reset();
    clearAllButton.reset();

    // Slot buttons are destroyed last, from the last slot to the first.
    for (auto it = quickPresetButtons.rbegin(); it != quickPresetButtons.rend(); ++it)
        it->reset();
}

void KXBottomPanel::addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImageName,
                                       const juce::String& offImageName)
{
    button = std::make_unique<KXDrawableButton>();
    // The off image is passed first and the on image third, as the image for the pressed state.
    button->setImages (KXImages::get (offImageName), nullptr, KXImages::get (onImageName));
    button->setClickingTogglesState (false);
    button->setLookAndFeel (&quickPresetLAF);
    addAndMakeVisible (*button);
}

//==============================================================================
void KXBottomPanel::runAsOneUndoStep (const std::function<void()>& change)
{
    // Everything done between startAction and finishAction counts as one undo step.
    manager.actionManager.startAction();
    change();
    manager.actionManager.finishAction();
}

void KXBottomPanel::slotPressed (int slot)
{
    // In preset mode a press does nothing; the slot acts on release or long press.
    if (!padsShown)
        return;

    // One mouse holds one pad; a press that never ended lets its pad go first.
    if (heldPad >= 0 && heldPad != slot)
        releaseHeldPad();

    heldPad = slot;
    // The sequencer is told which pad went down; releaseHeldPad sends the matching release.
    manager.sequencer->momentaryDensity (slot, true);
}

void KXBottomPanel::slotReleased (int slot)
{
    // In pad mode a release only lets go of the pad actually held and never reaches the library.
    if (padsShown)
    {
        if (heldPad == slot)
            releaseHeldPad();

        return;
    }

    // In preset mode a release is the click that loads or stores the slot, as one undo step.
    runAsOneUndoStep ([this, slot] { library.quickPresetClicked (static_cast<std::uint8_t> (slot)); });
}

void KXBottomPanel::slotLongPressed (int slot)
{
    // Long press only stores in preset mode; in pad mode it is ignored.
    if (padsShown)
        return;

    // Emptied first, the click stores the current sequence in the slot.
    library.clearQuickPreset (static_cast<std::uint8_t> (slot));
    library.quickPresetClicked (static_cast<std::uint8_t> (slot));
    flashSlot (slot);
}

void KXBottomPanel::flashSlot (int slot)
{
    // A slot left behind by a new long press goes back to its own colour.
    if (flashedSlot != slot && juce::isPositiveAndBelow (flashedSlot, numSlots))
    {
        auto& previous = *quickPresetButtons[static_cast<size_t> (flashedSlot)];
        previous.getProperties().remove (holdFlashProperty);
        previous.repaint();
    }

    flashedSlot = slot;
    // The brightness runs from 0.5 down to 0, so the slot starts lighter and returns to its
    // colour.
    holdFlashAnimator.animate (0.5f, 0.0f);
}

void KXBottomPanel::releaseHeldPad()
{
    if (heldPad < 0)
        return;

    // heldPad is cleared before the sequencer call, so a call back into the panel sees no held
    // pad.
    const int pad = std::exchange (heldPad, -1);
    manager.sequencer->momentaryDensity (pad, false);

    // A press ended by an event the button ignored leaves the button drawn down.
    auto& button = *quickPresetButtons[static_cast<size_t> (pad)];

    // Only a button still drawn down is reset.
    if (button.getState() == juce::Button::buttonDown)
        button.setState (juce::Button::buttonNormal);
}

void KXBottomPanel::mouseUp (const juce::MouseEvent& e)
{
    // The panel hears every button's mouse events (added in the constructor); only a release whose
    // press began on the held pad's button lets it go.
    if (heldPad >= 0 && e.originalComponent == quickPresetButtons[static_cast<size_t> (heldPad)].get())
        releaseHeldPad();
}

void KXBottomPanel::visibilityChanged()
{
    // Hiding the panel lets go of a held pad, since its release may never arrive.
    if (!isVisible())
        releaseHeldPad();
}

//==============================================================================
void KXBottomPanel::showSlotState (int slot, const KXQuickPresetState& state)
{
    auto& button = *quickPresetButtons[static_cast<size_t> (slot)];
    // Painting reads these two flags to choose between the loaded, occupied and empty colours.
    button.getProperties().set (occupiedProperty, state.occupied);
    button.getProperties().set (loadedProperty, state.loaded);
    button.repaint();
}

void KXBottomPanel::quickPresetChanged()
{
    const auto states = library.getQuickPresetStates();

    for (int i = 0; i < numSlots; ++i)
        showSlotState (i, states[static_cast<size_t> (i)]);
}

void KXBottomPanel::generateRemixesChanged()
{
    // Every slot is first reset to a state holding only its index and two false flags; the sweep
    // then reveals the real states one slot at a time.
    for (int i = 0; i < numSlots; ++i)
        showSlotState (i, {static_cast<std::uint8_t> (i), false, false});

    lastRevealedSlot = -1;
    // A new sweep starts from slot 0, so lastRevealedSlot is reset first.
    remixAnimator.animate (0.0f, static_cast<float> (remixSweepSteps));
}

void KXBottomPanel::randomRangeChanged (std::uint8_t, KXSequencer::StepRange range, bool minMoved)
{
    // The label counts steps from 1, except that a range starting at the first step reads 0.
    const int shown = minMoved ? (range.getStart() == 0 ? 0 : range.getStart() + 1) : range.getEnd() + 2;
    randomRangeLabel->setText (juce::String (shown), juce::dontSendNotification);
    // The label appears fully opaque and then fades out.
    rangeLabelAnimator.animate (1.0f, 0.0f);
}

void KXBottomPanel::showDensityMomentaryPadsChanged (bool pads)
{
    padsShown = pads;

    // A pad held when the pads go away would stay held: its button will ignore the release.
    if (!pads)
        releaseHeldPad();

    clearAllButton->setVisible (!pads);
    remixButton->setVisible (!pads);

    // No notification, so the switch's onClick does not write the flag back to the manager.
    padsSwitch->setToggleState (pads, juce::dontSendNotification);
    padsSwitch->startTimer (switchSlideIntervalMs);

    // Tooltips and IDs follow the mode: density-pad IDs when the pads show, quick-preset IDs
    // otherwise.
    const auto& baseId = pads ? KXParametersIDs::momentaryDensity1 : KXParametersIDs::quickPreset1;
    const auto tooltip = KXToolTips::textFor (baseId);
    const bool padNotesMode = manager.showDensityTriggerPads;

    for (int i = 0; i < numSlots; ++i)
    {
        auto& button = *quickPresetButtons[static_cast<size_t> (i)];
        // In pad mode the last slot is hidden; every slot shows in preset mode.
        button.setVisible (!(pads && i == numSlots - 1));
        // The base ID's last character is dropped and the slot number appended, giving IDs
        // numbered from 1.
        button.setComponentID (baseId.dropLastCharacters (1) + juce::String (i + 1));
        button.setTooltip (tooltip);
        button.getProperties().set (padNotesModeProperty, padNotesMode);
        // Pads act on mouse down and cannot be long-pressed; presets act on release, and long
        // press stores a preset.
        button.setTriggeredOnMouseDown (pads);
        button.touchAndHoldEnabled = !pads;
        button.repaint();
    }
}

void KXBottomPanel::momentaryDensityChanged (int pad, bool pressed)
{
    for (int i = 0; i < numSlots; ++i)
    {
        auto& button = *quickPresetButtons[static_cast<size_t> (i)];
        // At most one button is flagged down; a release, or a pad matching no slot, clears every
        // flag.
        button.getProperties().set (momentaryDownProperty, i == pad && pressed);
        button.repaint();
    }
}

void KXBottomPanel::triggerRootNoteChanged (int rootIndex)
{
    for (auto& button : quickPresetButtons)
    {
        // Stored on every button because drawButtonText reads the octave from the button itself.
        button->getProperties().set (octaveNumberProperty, rootIndex);
        button->repaint();
    }
}

//==============================================================================
void KXBottomPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float x = rangeWordXOfWidth * static_cast<float> (w);
    const float y = rangeWordYOfHeight * static_cast<float> (h);
    const float boxHeight = rangeWordBoxOfHeight * static_cast<float> (h);

    g.setColour (KXColours::whiteActiveText);
    // Rotating by half pi about the box's corner turns the word so it runs downward from (x, y)
    // along the right edge.
    g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, x, y));
    g.setFont (KXFonts::bold (0.9f * boxHeight));
    g.drawText ("RANGE", juce::Rectangle<float> (x, y, rangeWordBoxOfWidth * static_cast<float> (w), boxHeight),
                juce::Justification::centredLeft, false);
}

void KXBottomPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Slot row example at 1000 x 200: width 751 and height 113, x0 = 249 / 2 + 5 = 129, y0 = 87 /
    // 2 - 9 = 34.
    const int slotsWidth = truncated (slotsOfWidth, w);
    const int slotsHeight = truncated (slotsOfHeight, h);
    const int slotWidth = slotsWidth / numSlots;
    const int x0 = (w - slotsWidth) / 2 + truncated (slotsShiftOfWidth, w);
    const int y0 = (h - slotsHeight) / 2 + truncated (slotsShiftOfHeight, h);

    for (int i = 0; i < numSlots; ++i)
        quickPresetButtons[static_cast<size_t> (i)]->setBounds (x0 + i * slotWidth, y0, std::max (slotWidth, 0),
                                                                slotsHeight);

    // The side buttons share the slots' top and are inset from the slots' height at both ends.
    const int buttonWidth = std::max (KXPixels::nearest (sideButtonOfWidth, w), 0);
    const int inset = KXPixels::nearest (sideButtonInsetOfHeight, h);
    const int buttonHeight = std::max (slotsHeight - 2 * inset, 0);
    const int sideLeft = KXPixels::nearest (sideButtonsLeftOfWidth, w);

    remixButton->setBounds (KXPixels::nearest (remixOffsetOfWidth, w) + sideLeft, y0 + inset, buttonWidth,
                            buttonHeight);
    clearAllButton->setBounds (KXPixels::nearest (clearAllOffsetOfWidth, w) + sideLeft, y0 + inset, buttonWidth,
                               buttonHeight);

    randomRangeLabel->setFont (KXFonts::bold (rangeLabelFontOfHeight * static_cast<float> (h)));
    // Placed by fixed fractions of the panel, next to the rotated RANGE word.
    randomRangeLabel->setBoundsRelative (0.963f, 0.569812f, 0.03f, 0.224019f);

    padsSwitch->setBounds (KXPixels::nearest (switchLeftOfWidth, w), y0 + inset,
                           std::max (buttonWidth + 2 * truncated (0.5f, buttonWidth), 0), buttonHeight);
}

//==============================================================================
void KXBottomPanel::KXQuickPresetButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour&, bool, bool down)
{
    // Only buttons that trigger on mouse down, the pads, take the loaded colour while pressed.
    const bool pressedPad = button.getTriggeredOnMouseDown() && down;
    juce::Colour colour;

    // Pad mode shows only pressed or unpressed. Preset mode ranks loaded (or a pressed pad) above
    // occupied, and occupied above empty.
    if (flag (button, padNotesModeProperty))
        colour = pressedPad || flag (button, momentaryDownProperty) ? KXColours::quickPresetButtonLoaded
                                                                    : KXColours::quickPresetButtonEmpty;
    else if (flag (button, loadedProperty) || pressedPad)
        colour = KXColours::quickPresetButtonLoaded;
    else if (flag (button, occupiedProperty))
        colour = KXColours::quickPresetButtonOcuppied;
    else
        colour = KXColours::quickPresetButtonEmpty;

    // Lightens toward white by 1 / (1 + f): at f = 0.5 a channel of 100 becomes 255 - 155 / 1.5,
    // about 151, and f = 0 leaves it unchanged.
    if (const auto* brightness = button.getProperties().getVarPointer (holdFlashProperty))
    {
        const float f = static_cast<float> (static_cast<double> (*brightness));
        const auto lighter = [f] (juce::uint8 c)
        { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (c)) / (1.0f + f)); };
        colour = juce::Colour (lighter (colour.getRed()), lighter (colour.getGreen()), lighter (colour.getBlue()),
                               colour.getAlpha());
    }

    paintSlotFace (g, button, shadow, false, colour, colour);
}

std::pair<juce::String, juce::String> KXBottomPanel::KXQuickPresetButtonLAF::padLines (int padNumber, int octaveNumber)
{
    // The hidden sixteenth slot and any other number name no pad and no note.
    if (padNumber < 1 || padNumber > static_cast<int> (KXGlobal::whiteKeys.size()))
        return {};

    const auto index = static_cast<size_t> (padNumber - 1);
    const int note = KXGlobal::whiteKeys[index];
    // The octave number is read as an unsigned byte, less 5, plus the note's own octave: octave
    // number 5 and note 14 give octave 1 and note name 2.
    const int octave = (static_cast<int> (static_cast<juce::uint8> (octaveNumber)) - 5) + note / 12;

    return {juce::String (KXGlobal::momentaryDensities[index]), KXGlobal::noteNames[note % 12] + juce::String (octave)};
}

void KXBottomPanel::KXQuickPresetButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto h = static_cast<float> (button.getHeight());
    g.setColour (KXColours::whiteActiveText);

    if (flag (button, padNotesModeProperty))
    {
        const auto* octaveValue = button.getProperties().getVarPointer (octaveNumberProperty);
        // Without the property the octave number is taken as 3.
        const int octaveNumber = octaveValue != nullptr ? juce::roundToInt (static_cast<double> (*octaveValue)) : 3;
        // The pad number comes from the digits at the end of the button text set in the
        // constructor.
        const auto [count, note] = padLines (button.getButtonText().getTrailingIntValue(), octaveNumber);

        g.setFont (KXFonts::bold (padFontOfHeight * h));
        g.drawText (count, juce::Rectangle<float> (0.0f, padFirstLineOfHeight * h, h, h), juce::Justification::centred,
                    false);
        g.drawText (note, juce::Rectangle<float> (0.0f, padSecondLineOfHeight * h, h, h), juce::Justification::centred,
                    false);
        return;
    }

    g.setFont (KXFonts::bold (slotFontOfHeight * h));
    // In preset mode an empty slot shows "+" instead of its number.
    g.drawText (flag (button, occupiedProperty) ? button.getButtonText() : juce::String ("+"),
                juce::Rectangle<float> (0.0f, 0.0f, h, h), juce::Justification::centred, false);
}

void KXBottomPanel::KXQuickPresetButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool,
                                                                bool down)
{
    // The face is drawn as on only when the button is down, the press was not an ignored right
    // click and the button triggers on mouse down.
    const bool active = down && !KXRightClick::wasIgnored (button) && button.getTriggeredOnMouseDown();
    paintSlotFace (g, button, shadow, active, KXColours::blueTextInactive, KXColours::quickPresetDrawableOff);
}
