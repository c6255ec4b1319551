/*
 * Supplies steppers whose slider paints only an optional cycle counter taken from two component
 * properties, while a custom text-box label shows and edits the value. Outside editing the box
 * paints as a plain Label; while editing it paints a background field behind a centred editor with
 * a white caret. fontPercent is read at every font request and editInsetPercent at every paint of
 * a box, so changes to either show on the next repaint.
 */
#include "gui_kit/KXStepperSliderLAF.h"

#include <algorithm>

#include "foundation/KXFonts.h"

namespace
{
constexpr float counterHeightPerHeight = 0.181f;
constexpr float counterShiftXPerWidth = -0.023f;
constexpr float counterShiftYPerHeight = 0.231f;
constexpr int editFieldInsetX = 5;
} // namespace

KXStepperSliderLAF::~KXStepperSliderLAF() = default;

juce::Font KXStepperSliderLAF::getLabelFont (juce::Label& label)
{
    // With the default 77 percent, a 30-pixel label gets a 23.1-pixel font.
    return KXFonts::bold (fontPercent * 0.01f * (float) label.getHeight());
}

void KXStepperSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& properties = slider.getProperties();
    const auto* counter = properties.getVarPointer ("infinityCounter");

    // Nothing is drawn unless the counter property exists and the active flag is true. The stored
    // value is truncated to an int.
    if (counter == nullptr || !static_cast<bool> (properties.getWithDefault ("infinityCounterActive", false)))
        return;

    const auto sw = (float) slider.getWidth();
    const auto sh = (float) slider.getHeight();
    g.setColour (KXColours::blueTextInactive);
    g.setFont (KXFonts::bold (counterHeightPerHeight * sh));
    // On a 100-pixel-high slider the counter is 18.1 pixels tall, 23.1 pixels down, and its right
    // edge is 2.3% of the width in from the slider's right edge.
    g.drawText (juce::String (static_cast<int> (*counter)),
                juce::Rectangle<float> (counterShiftXPerWidth * sw, counterShiftYPerHeight * sh, sw, sh),
                juce::Justification::topRight, false);
}

juce::Label* KXStepperSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    // The box keeps a reference to this look-and-feel, so this look-and-feel must outlive every
    // box it creates.
    auto* box = new StepperSliderTextBox (*this);
    box->setJustificationType (juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    box->setMinimumHorizontalScale (1.0f);

    box->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    // editorTextColour is read only here, so a later change reaches only boxes made afterwards.
    box->setColour (juce::TextEditor::textColourId, editorTextColour);
    box->setColour (juce::TextEditor::highlightedTextColourId, KXColours::whiteActiveText);
    return box;
}

KXStepperSliderLAF::StepperSliderTextBox::StepperSliderTextBox (KXStepperSliderLAF& owner)
    : juce::Label ({}, {}), lookAndFeel (owner)
{
}

KXStepperSliderLAF::StepperSliderTextBox::~StepperSliderTextBox() = default;

void KXStepperSliderLAF::StepperSliderTextBox::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}

void KXStepperSliderLAF::StepperSliderTextBox::paint (juce::Graphics& g)
{
    if (!isBeingEdited())
    {
        juce::Label::paint (g);
        return;
    }

    // While editing, a background field replaces the label's own painting. It sits 5 pixels in
    // from each side; at 25 percent, a 40-pixel box is inset 10 from top and bottom, leaving a
    // field 20 high.
    const int inset = (int) (lookAndFeel.editInsetPercent * 0.01f * (float) getHeight());
    g.setColour (KXColours::background);
    g.fillRect (editFieldInsetX, inset, std::max (getWidth() - 2 * editFieldInsetX, 0),
                std::max (getHeight() - 2 * inset, 0));
}

void KXStepperSliderLAF::StepperSliderTextBox::resized()
{
    if (auto* textEditor = getCurrentTextEditor())
        textEditor->setBounds (getLocalBounds());
}

juce::TextEditor* KXStepperSliderLAF::StepperSliderTextBox::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setPopupMenuEnabled (false);
    textEditor->setIndents (0, 0);
    // Unlike the sequencer count editor, this one shows its caret, in white.
    textEditor->setColour (juce::CaretComponent::caretColourId, KXColours::whiteActiveText);
    return textEditor;
}
