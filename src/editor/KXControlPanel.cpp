/*
 * Builds the middle control panel, lays it out as fractions of its own size, and keeps it and the
 * sequencer in step both ways. The constructor creates every widget through the add helpers, shows
 * the sequencer's current values by calling the panel's own listener callbacks, and only then
 * registers with the sequencer. Gestures run from buttonClicked, comboBoxChanged and the slider
 * callbacks into the sequencer's setters, bracketed by startAction and finishAction on the
 * manager's actionManager. A slider drag keeps one step open from sliderDragStarted to
 * sliderDragEnded. The sequencer callbacks set widgets with dontSendNotification, so a change
 * shown is never sent back.
 */
#include "editor/KXControlPanel.h"

#include <algorithm>

#include "editor/KXWidgetSetup.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXImages.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"

using KXWidgetSetup::trunc;

namespace
{
// Radio group IDs; the two groups must differ, or picking a filter type would switch off the lit
// random-type button.
constexpr int randomTypeGroup = 17;
constexpr int filterTypeGroup = 18;

// Double-click (or Alt-click) values of the sliders.
constexpr double wetReset = 1.0;
// Reset values in each slider's own units: the frequency reset is in hertz, and the others lie in
// the 0 to 1 or 1 to 15 ranges set below.
constexpr double gateReset = 1.0;
constexpr double smoothReset = 0.5;
constexpr double frequencyResetHertz = 17000.0;
constexpr double resonanceReset = 1.0;
constexpr double complexityReset = 0.4;

// With the skew set from the midpoint, 3500 Hz sits at the middle of the bar, so the left half
// covers 20 to 3500 Hz and the right half 3500 to 20000 Hz.
constexpr double minimumFrequencyHertz = 20.0;
constexpr double maximumFrequencyHertz = 20000.0;
constexpr double middleFrequencyHertz = 3500.0;
constexpr double minimumResonance = 1.0;
constexpr double maximumResonance = 15.0;
// Step size shared by every slider, both in addSlider's 0 to 1 range and in the filter ranges.
constexpr double sliderInterval = 0.001;

// Fractions of the panel's width and height. At 1000 pixels wide the margin is about 35 pixels on
// each side, which leaves a row of about 930.
constexpr float rowMarginPerWidth = 0.035f;
constexpr float rowHeightPerHeight = 0.185f;
constexpr float quantizationIndentPerRow = 0.005f;
} // namespace

KXControlPanel::KXControlPanel (KXManager& instanceManager)
    : manager (instanceManager), sequencer (*instanceManager.sequencer)
{
    // The dice is handled as a button: its clicks reach buttonClicked, which generates a random
    // sequence.
    dice = std::make_unique<KXDiceComponent> (manager);
    KXWidgetSetup::identify (*dice, KXParametersIDs::random);
    dice->addListener (this);
    addAndMakeVisible (*dice);

    // The switch's toggle state is read as stereo on; buttonClicked passes it straight to
    // setStereoSequencerActive.
    stereoSwitch = std::make_unique<KXTextButtonSwitch> (juce::StringArray{"MONO", "STEREO"});
    KXWidgetSetup::identify (*stereoSwitch, KXParametersIDs::stereoSequencers);
    stereoSwitch->addListener (this);
    addAndMakeVisible (*stereoSwitch);

    addTextButton (linkButton, KXParametersIDs::linkStereoSequencers);

    // Lock, shift, infinity and motion receive the manager, and the panel does not listen to them.
    lock = std::make_unique<KXLockComponent> (manager);
    addAndMakeVisible (*lock);

    addSlider (wetSlider, KXParametersIDs::dryWet);
    wetSlider->setDoubleClickReturnValue (true, wetReset);
    addSlider (gateSlider, KXParametersIDs::sliceLength);
    gateSlider->setDoubleClickReturnValue (true, gateReset);
    addSlider (smoothSlider, KXParametersIDs::sliceFade);
    smoothSlider->setDoubleClickReturnValue (true, smoothReset);

    // This look is shared only by the two filter sliders, so hiding the value there leaves the
    // other sliders unchanged.
    filterSliderLAF.showValue = false;

    addSlider (filterFrequencySlider, KXParametersIDs::frequencyFilter);
    filterFrequencySlider->setLookAndFeel (&filterSliderLAF);
    // Replaces the 0 to 1 range set in addSlider. It must come before the skew call, because the
    // skew from a midpoint is worked out from the current range.
    filterFrequencySlider->setRange (minimumFrequencyHertz, maximumFrequencyHertz, sliderInterval);
    filterFrequencySlider->setSkewFactorFromMidPoint (middleFrequencyHertz);
    filterFrequencySlider->setDoubleClickReturnValue (true, frequencyResetHertz);

    addSlider (filterResonanceSlider, KXParametersIDs::resonance);
    filterResonanceSlider->setLookAndFeel (&filterSliderLAF);
    filterResonanceSlider->setRange (minimumResonance, maximumResonance, sliderInterval);
    filterResonanceSlider->setDoubleClickReturnValue (true, resonanceReset);

    addSlider (complexitySlider, KXParametersIDs::complexity);
    // Overrides the bar style set in addSlider and draws with its own look-and-feel.
    complexitySlider->setSliderStyle (juce::Slider::LinearHorizontal);
    complexitySlider->setLookAndFeel (&complexitySliderLAF);
    complexitySlider->setDoubleClickReturnValue (true, complexityReset);

    // Item IDs start at 1, so ID = index + 1; comboBoxChanged and the sequencer callbacks both
    // rely on this mapping.
    addComboBox (lengthBox, KXParametersIDs::sequenceLength, KXGlobal::numOfStepsStrings);
    addComboBox (quantizationBox, KXParametersIDs::sequenceQuantization, KXGlobal::QUANTIZATION_STRINGS);

    shift = std::make_unique<KXShiftComponent> (manager);
    addAndMakeVisible (*shift);
    infinity = std::make_unique<KXInfinityComponent> (manager);
    addAndMakeVisible (*infinity);

    addTextButton (bypassButton, KXParametersIDs::bypass);

    motion = std::make_unique<KXMotionComponent> (manager);
    addAndMakeVisible (*motion);

    addDrawableButton (randomTypeRandomButton, "dice3_on", "dice3_off", true);
    KXWidgetSetup::identify (*randomTypeRandomButton, KXParametersIDs::randomTypeRandom);
    randomTypeRandomButton->setRadioGroupId (randomTypeGroup);
    // The image margins are set per icon.
    randomTypeRandomButton->imageMarginPercent = 41;

    addDrawableButton (randomTypeRemixButton, "remix_on", "remix_off", true);
    KXWidgetSetup::identify (*randomTypeRemixButton, KXParametersIDs::randomTypeRemix);
    randomTypeRemixButton->setRadioGroupId (randomTypeGroup);
    randomTypeRemixButton->imageMarginPercent = 39;

    // Held, the momentary remix plays; released, the sequence comes back. Not an edit to undo.
    addDrawableButton (momentaryButton, "momentary_on", "momentary_off", false);
    // A click on this button still reaches buttonClicked, which finds no match and returns without
    // opening a step.
    momentaryButton->onMouseDown = [this] { sequencer.momentaryRemix (true); };
    momentaryButton->onMouseUp = [this] { sequencer.momentaryRemix (false); };
    KXWidgetSetup::identify (*momentaryButton, KXParametersIDs::momentary);

    // Not a toggle; each click calls sequencer.reset() inside its own undo step.
    addDrawableButton (resetSequencerButton, "reset_sequence_on", "reset_sequence_off", false);
    resetSequencerButton->imageMarginPercent = 37;
    KXWidgetSetup::identify (*resetSequencerButton, KXParametersIDs::resetSequencer);

    addDrawableButton (filterActiveButton, "ONOFF_on", "ONOFF_off", true);
    KXWidgetSetup::identify (*filterActiveButton, KXParametersIDs::filterActive);
    addDrawableButton (lowPassButton, "LP_on", "LP_off", true);
    addDrawableButton (bandPassButton, "BP_on", "BP_off", true);
    addDrawableButton (highPassButton, "HP_on", "HP_off", true);

    // The on/off and filter-type buttons drop drawableButtonLAF and fall back to the panel's
    // look-and-feel. The destructor therefore does not need to detach them.
    filterActiveButton->setLookAndFeel (nullptr);

    for (auto* button : {lowPassButton.get(), bandPassButton.get(), highPassButton.get()})
    {
        // All three filter-type buttons share the same identity and radio group.
        KXWidgetSetup::identify (*button, KXParametersIDs::filterType);
        button->setLookAndFeel (nullptr);
        button->setRadioGroupId (filterTypeGroup);
        button->imageMarginPercent = 26;
    }

    // Shows the sequencer's current state before listening. Each callback sets its widget without
    // a notification, so this seeding records no undo step and calls no setter.
    numOfStepsIndexChanged (sequencer.numOfStepsIndex, false);
    dryWetChanged (sequencer.dryWet);
    slicedDurationChanged (sequencer.slicedDuration);
    quantizationChanged (sequencer.quantization);
    stereoSequencerActiveChanged (sequencer.stereoSequencerActive);
    linkSequencersActiveChanged (sequencer.linkSequencersActive);
    fadesBetweenSlicesChanged (sequencer.fadesBetweenSlices);
    complexityChanged (sequencer.complexity);
    randomTypeChanged (sequencer.randomType);
    baypassChanged (sequencer.bypassActive);
    filterFrequencyChanged (sequencer.filterFrequency);
    filterResonanceChanged (sequencer.filterResonance);
    filterTypeChanged (sequencer.filterType);
    filterActiveChanged (sequencer.filterActive);

    // Registered last, so no change arrives while widgets are still being built.
    sequencer.listeners.add (this);
}

KXControlPanel::~KXControlPanel()
{
    // Removed first, so no sequencer callback can reach widgets during teardown. The look-and-feel
    // pointers are then cleared on every widget that was given one of the panel's own looks.
    sequencer.listeners.remove (this);

    for (auto* slider : {wetSlider.get(), gateSlider.get(), smoothSlider.get(), complexitySlider.get(),
                         filterFrequencySlider.get(), filterResonanceSlider.get()})
        slider->setLookAndFeel (nullptr);

    for (auto* button :
         {randomTypeRandomButton.get(), randomTypeRemixButton.get(), momentaryButton.get(), resetSequencerButton.get()})
        button->setLookAndFeel (nullptr);
}

//==============================================================================
void KXControlPanel::addTextButton (std::unique_ptr<KXTextButton>& button, const juce::String& id)
{
    // Each click flips the toggle state, and the click fires on mouse release rather than on mouse
    // press.
    button = std::make_unique<KXTextButton>();
    button->setClickingTogglesState (true);
    button->addListener (this);
    button->setTriggeredOnMouseDown (false);

    // An empty id leaves the button with no identity and no text.
    if (id.isNotEmpty())
    {
        KXWidgetSetup::identify (*button, id);
        // Underscores read as spaces, so "a_b" shows "a b".
        button->setButtonText (id.replace ("_", " "));
    }

    addAndMakeVisible (*button);
}

void KXControlPanel::addSlider (std::unique_ptr<KXSlider>& slider, const juce::String& id)
{
    slider = std::make_unique<KXSlider>();
    // Default range for the bar sliders; the filter sliders replace it.
    slider->setRange (0.0, 1.0, sliderInterval);
    slider->setSliderStyle (juce::Slider::LinearBar);
    slider->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    // Without a text box the framework outlines a bar slider in the text box's outline colour;
    // the look draws the whole slider itself.
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // Value changes and drag start and end all come back to this panel.
    slider->addListener (this);

    // The look-and-feel prints the name: "Filter" reads FILTER, "Res" reads RES.
    slider->setName (id.replace ("_", " ").toUpperCase());
    slider->setLookAndFeel (&sliderLAF);
    KXWidgetSetup::identify (*slider, id);
    addAndMakeVisible (*slider);
}

void KXControlPanel::addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                                        const juce::String& offImage, bool toggles)
{
    // The empty first argument gives the button no name; the toggles flag decides whether a click
    // latches.
    button = KXWidgetSetup::makeIconButton ({}, onImage, offImage, toggles, 36);
    button->setLookAndFeel (&drawableButtonLAF);
    button->addListener (this);
    addAndMakeVisible (*button);
}

void KXControlPanel::addComboBox (std::unique_ptr<juce::ComboBox>& box, const juce::String& id,
                                  const juce::StringArray& items)
{
    // Empty name; the identity comes from identify below.
    box = std::make_unique<juce::ComboBox> (juce::String());
    box->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    KXWidgetSetup::identify (*box, id);
    box->addItemList (items, 1);
    box->addListener (this);
    addAndMakeVisible (*box);
}

//==============================================================================
void KXControlPanel::paint (juce::Graphics& g)
{
    // The two icons share one size and top edge, both scaled from the height. Wet sits near the
    // right edge at 96.8% of the width and smooth near the left edge at 1.8%.
    const int size = KXPixels::nearest (0.0746f, getHeight());
    const int top = KXPixels::nearest (0.663f, getHeight());

    // A missing image is skipped rather than drawn.
    if (auto* wet = KXImages::get ("wet"))
        wet->drawWithin (g, juce::Rectangle<int> (KXPixels::nearest (0.968f, getWidth()), top, size, size).toFloat(),
                         juce::RectanglePlacement::fillDestination, 1.0f);

    if (auto* smooth = KXImages::get ("smooth"))
        smooth->drawWithin (g, juce::Rectangle<int> (KXPixels::nearest (0.018f, getWidth()), top, size, size).toFloat(),
                            juce::RectanglePlacement::fillDestination, 1.0f);
}

void KXControlPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Square, never larger than the panel's width or height. It is centred, then moved up by about
    // a fifth of the height; at 400 pixels high it is about 210 pixels and shifted about 78 pixels
    // up.
    const int diceSize = std::min ({KXPixels::nearest (0.524887f, h), w, h});
    dice->setBounds ((w - diceSize) / 2, (h - diceSize) / 2 + KXPixels::nearest (-0.196262f, h), diceSize, diceSize);

    const int complexityWidth = KXPixels::nearest (0.4118f, w);
    complexitySlider->setBounds ((w - complexityWidth) / 2, KXPixels::nearest (0.604f, h), complexityWidth,
                                 KXPixels::nearest (0.2053f, h));

    // The four random-type buttons share one size and top; only their left edges differ.
    const int buttonSize = std::max (0, KXPixels::nearest (0.241f, h));
    const int buttonTop = KXPixels::nearest (0.185f, h);
    randomTypeRandomButton->setBounds (KXPixels::nearest (0.333f, w), buttonTop, buttonSize, buttonSize);
    randomTypeRemixButton->setBounds (KXPixels::nearest (0.385f, w), buttonTop, buttonSize, buttonSize);
    momentaryButton->setBounds (KXPixels::nearest (0.566f, w), buttonTop, buttonSize, buttonSize);
    resetSequencerButton->setBounds (KXPixels::nearest (0.617f, w), buttonTop, buttonSize, buttonSize);

    // Turns fractions of width and height into a pixel rectangle.
    const auto relative = [w, h] (float x, float y, float width, float height)
    {
        return juce::Rectangle<int> (KXPixels::nearest (x, w), KXPixels::nearest (y, h), KXPixels::nearest (width, w),
                                     KXPixels::nearest (height, h));
    };
    // Gate sits above smooth in the left column; wet shares the smooth row in the right column,
    // under the filter sliders.
    gateSlider->setBounds (relative (0.0436729f, 0.356476f, 0.182589f, 0.2053f));
    smoothSlider->setBounds (relative (0.0436729f, 0.604f, 0.182589f, 0.2053f));
    wetSlider->setBounds (relative (0.774607f, 0.604f, 0.182589f, 0.2053f));

    layOutFilterSection();
    layOutBottomRow();
}

// Splits the right column's top row between the frequency and resonance sliders and puts the
// filter buttons directly above it.
void KXControlPanel::layOutFilterSection()
{
    const int w = getWidth();
    const int h = getHeight();

    const int x0 = KXPixels::nearest (0.774607f, w);
    const int y0 = KXPixels::nearest (0.356476f, h);
    const int track = std::max (0, KXPixels::nearest (0.182589f, w));
    // Frequency gets the left half less the gap, and resonance starts one gap past the half. With
    // a track of 180 and a gap of 6, each slider is 84 wide and resonance starts at x0 + 96.
    const int half = std::min (track, trunc (0.5f, track));
    const int gap = KXPixels::nearest (0.006f, w);
    const int sliderHeight = std::max (0, KXPixels::nearest (0.2053f, h));
    filterFrequencySlider->setBounds (x0, y0, std::max (0, half - gap), sliderHeight);
    filterResonanceSlider->setBounds (x0 + half + gap, y0, std::max (0, track - half - gap), sliderHeight);

    const int buttonsLeft = KXPixels::nearest (0.803579f, w);
    const int buttonHeight = std::max (0, KXPixels::nearest (0.17259f, h));
    // The buttons' bottom edge meets the sliders' top edge.
    const int buttonsTop = y0 - buttonHeight;
    const int buttonsWidth = std::max (0, KXPixels::nearest (0.173243f, w));
    // Each button gets a third of the width, capped so the last cannot pass the right end. At 173
    // pixels, each is 57 wide and 2 pixels stay empty on the right.
    const int each = buttonsWidth / 3;

    int x = buttonsLeft;
    for (auto* button : {highPassButton.get(), bandPassButton.get(), lowPassButton.get()})
    {
        const int width = std::min (each, buttonsLeft + buttonsWidth - x);
        button->setBounds (x, buttonsTop, width, buttonHeight);
        x += width;
    }

    // The on/off button copies the high-pass button's size and sits to its left, about 5% of the
    // width away.
    filterActiveButton->setBounds (highPassButton->getBounds().translated (KXPixels::nearest (-0.0523365f, w), 0));
}

void KXControlPanel::layOutBottomRow()
{
    const int w = getWidth();
    const int h = getHeight();

    const int margin = KXPixels::nearest (rowMarginPerWidth, w);
    const int rowWidth = std::max (0, w - 2 * margin);
    // The row runs along the bottom edge and is never taller than the panel.
    const int rowHeight = std::min (h, KXPixels::nearest (rowHeightPerHeight, h));
    juce::Rectangle<int> row{margin, h - rowHeight, rowWidth, rowHeight};

    // Cut from the left one after the other, each a fraction of the row's width; no control
    // leaves a gap.
    struct Piece
    {
        juce::Component* control;
        float fraction;
    };

    // The null entries are spacers. The fractions add up to just under 1, so the last piece still
    // fits in the row.
    const Piece pieces[]{
        {quantizationBox.get(), 0.105f},
        {lengthBox.get(), 0.102f},
        {stereoSwitch.get(), 0.154f},
        {linkButton.get(), 0.0727f},
        {motion.get(), 0.1268f},
        {shift.get(), 0.1171f},
        {nullptr, 0.0062f},
        {lock.get(), 0.0685f},
        {nullptr, 0.00626f},
        {infinity.get(), 0.1631f},
        {nullptr, 0.002523f},
        {bypassButton.get(), 0.0753f},
    };

    // Every fraction is taken of the full row, not of what remains.
    const int rowSize = rowWidth;
    for (const auto& piece : pieces)
    {
        // Clamped to what is left, so rounding can never make a piece run past the row's right
        // end.
        auto area = row.removeFromLeft (std::min (row.getWidth(), trunc (piece.fraction, rowSize)));

        if (piece.control != nullptr)
            piece.control->setBounds (area);
    }

    // The quantization box keeps a small indent from the row's left end.
    quantizationBox->setBounds (quantizationBox->getBounds().withTrimmedLeft (
        std::min (quantizationBox->getWidth(), trunc (quantizationIndentPerRow, rowSize))));
}

//==============================================================================
bool KXControlPanel::isPanelSlider (const juce::Slider* slider) const
{
    // The drag callbacks act only on these six sliders and ignore any other slider that reports to
    // this listener.
    for (const auto* own : {wetSlider.get(), gateSlider.get(), smoothSlider.get(), complexitySlider.get(),
                            filterFrequencySlider.get(), filterResonanceSlider.get()})
        if (slider == own)
            return true;

    return false;
}

void KXControlPanel::sliderDragStarted (juce::Slider* slider)
{
    if (!isPanelSlider (slider))
        return;

    auto& history = manager.actionManager;

    // A double-click is one step back to the value before it: its first press has jumped the bar
    // to the pointer in a step of its own, which the reset takes back first. A double-click begun
    // on another control has recorded that control's step since, which stays.
    const bool takesBackItsFirstPress = slider == sliderOfLastStep && history.getChangeCount() == historyAfterLastStep;

    // The cast holds because isPanelSlider has matched one of the panel's KXSliders.
    if (takesBackItsFirstPress && static_cast<KXSlider*> (slider)->isApplyingDoubleClick())
        history.undo();

    sliderOfLastStep = nullptr;
    // If a step is already open, this drag joins it rather than opening its own, and a later
    // double-click will not take that step back.
    sliderOpenedStep = !history.isActionOpen();
    history.startAction();
}

void KXControlPanel::sliderDragEnded (juce::Slider* slider)
{
    if (!isPanelSlider (slider))
        return;

    // Only a drag that opened its own step can be undone by a following double-click on the same
    // slider.
    sliderOfLastStep = sliderOpenedStep ? slider : nullptr;
    sliderOpenedStep = false;
    manager.actionManager.finishAction();
    // Read after finishAction, so the count includes this drag's step.
    historyAfterLastStep = manager.actionManager.getChangeCount();
}

void KXControlPanel::sliderValueChanged (juce::Slider* slider)
{
    const double value = slider->getValue();

    // Each slider maps to one setter; the filter values are narrowed to float. Any other slider is
    // ignored.
    if (slider == wetSlider.get())
        sequencer.setDryWet (value, false);
    else if (slider == gateSlider.get())
        sequencer.setSlicedDuration (value, false);
    else if (slider == smoothSlider.get())
        sequencer.setFadesBetweenSlices (value, false);
    else if (slider == complexitySlider.get())
        sequencer.setComplexity (value, false, true);
    else if (slider == filterFrequencySlider.get())
        sequencer.setFilterFrequency (static_cast<float> (value), false);
    else if (slider == filterResonanceSlider.get())
        sequencer.setFilterResonance (static_cast<float> (value), false);
}

void KXControlPanel::comboBoxChanged (juce::ComboBox* box)
{
    // No selection (ID 0) names no value.
    const int index = box->getSelectedId() - 1;

    // Ignores other boxes and an empty selection.
    if ((box != quantizationBox.get() && box != lengthBox.get()) || index < 0)
        return;

    manager.actionManager.startAction();

    // The length index is narrowed to 8 bits, and the quantization item's position is read as a
    // KXNoteLength value.
    if (box == lengthBox.get())
        sequencer.setNumOfStepsIndex (static_cast<std::uint8_t> (index), false);
    else
        sequencer.setQuantization (static_cast<KXNoteLength> (index), false);

    manager.actionManager.finishAction();
}

void KXControlPanel::buttonClicked (juce::Button* button)
{
    auto& history = manager.actionManager;
    // Read after the click, so toggling buttons report their new state.
    const bool on = button->getToggleState();

    // A radio button switched off by its neighbour reports a click too; its setter then meets an
    // unchanged value, and the step it records holds the unchanged state.
    if (button == dice.get())
    {
        history.startAction();
        // The dice does not read the toggle state.
        sequencer.generateRandomSequence();
    }
    else if (button == stereoSwitch.get())
    {
        history.startAction();
        sequencer.setStereoSequencerActive (on, false);
    }
    else if (button == linkButton.get())
    {
        history.startAction();
        sequencer.setLinkSequencersActive (on, false);
    }
    else if (button == bypassButton.get())
    {
        history.startAction();
        sequencer.setBypassActive (on, false);
    }
    else if (button == randomTypeRandomButton.get() || button == randomTypeRemixButton.get())
    {
        history.startAction();
        // The radio group switches off the other button, which reports a click too and sets its
        // own type. The type of the button clicked last ends up set.
        sequencer.setRandomType (button == randomTypeRandomButton.get() ? KXRandomType::random : KXRandomType::remix);
    }
    else if (button == resetSequencerButton.get())
    {
        history.startAction();
        sequencer.reset();
    }
    else if (button == filterActiveButton.get())
    {
        history.startAction();
        sequencer.setFilterActive (on, false);
    }
    else if (button == highPassButton.get() || button == bandPassButton.get() || button == lowPassButton.get())
    {
        history.startAction();
        sequencer.setFilterType (button == highPassButton.get()   ? KXFilterType::highPass
                                 : button == bandPassButton.get() ? KXFilterType::bandPass
                                                                  : KXFilterType::lowPass,
                                 false);
    }
    else
    {
        // Unlisted buttons, the momentary one included, leave before finishAction, so no step is
        // closed that was not opened.
        return;
    }

    history.finishAction();
}

//==============================================================================
void KXControlPanel::numOfStepsIndexChanged (std::uint8_t index, bool)
{
    // Index 0 selects item ID 1, matching addItemList's first ID.
    lengthBox->setSelectedId (index + 1, juce::dontSendNotification);
}

void KXControlPanel::dryWetChanged (double value)
{
    wetSlider->setValue (value, juce::dontSendNotification);
}

void KXControlPanel::slicedDurationChanged (double value)
{
    gateSlider->setValue (value, juce::dontSendNotification);
}

void KXControlPanel::fadesBetweenSlicesChanged (double value)
{
    smoothSlider->setValue (value, juce::dontSendNotification);
}

void KXControlPanel::quantizationChanged (KXNoteLength value)
{
    quantizationBox->setSelectedId (static_cast<int> (value) + 1, juce::dontSendNotification);
}

void KXControlPanel::stereoSequencerActiveChanged (bool active)
{
    stereoSwitch->setToggleState (active, juce::dontSendNotification);
    stereoSwitch->startTimer (10);
}

void KXControlPanel::linkSequencersActiveChanged (bool active)
{
    linkButton->setToggleState (active, juce::dontSendNotification);
}

void KXControlPanel::complexityChanged (double value)
{
    complexitySlider->setValue (value, juce::dontSendNotification);
}

void KXControlPanel::randomTypeChanged (KXRandomType type)
{
    // Both buttons are set, so the one not matching the type is cleared; a type that is neither
    // leaves both off.
    randomTypeRandomButton->setToggleState (type == KXRandomType::random, juce::dontSendNotification);
    randomTypeRemixButton->setToggleState (type == KXRandomType::remix, juce::dontSendNotification);
}

void KXControlPanel::baypassChanged (bool active)
{
    bypassButton->setToggleState (active, juce::dontSendNotification);
}

void KXControlPanel::filterFrequencyChanged (float hertz)
{
    filterFrequencySlider->setValue (static_cast<double> (hertz), juce::dontSendNotification);
}

void KXControlPanel::filterResonanceChanged (float value)
{
    filterResonanceSlider->setValue (static_cast<double> (value), juce::dontSendNotification);
}

void KXControlPanel::filterTypeChanged (KXFilterType type)
{
    highPassButton->setToggleState (type == KXFilterType::highPass, juce::dontSendNotification);
    bandPassButton->setToggleState (type == KXFilterType::bandPass, juce::dontSendNotification);
    // Each button is set by its own comparison, so only the matching one lights.
    lowPassButton->setToggleState (type == KXFilterType::lowPass, juce::dontSendNotification);
}

void KXControlPanel::filterActiveChanged (bool active)
{
    filterActiveButton->setToggleState (active, juce::dontSendNotification);

    // Dimmed, the filter's controls still take the mouse.
    const float alpha = active ? filterOnAlpha : filterOffAlpha;
    for (auto* button : {highPassButton.get(), bandPassButton.get(), lowPassButton.get()})
        button->setAlpha (alpha);

    filterFrequencySlider->setAlpha (alpha);
    filterResonanceSlider->setAlpha (alpha);
}
