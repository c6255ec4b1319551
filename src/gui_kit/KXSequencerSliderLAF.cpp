/*
 * Paints one sequencer step as a gradient bar whose look is chosen by boolean component properties
 * read afresh on every paint, and supplies the repeat-count label beneath it. The label paints its
 * own count instead of the Label default, and lifts both the painted text and its editor by the
 * same fraction of its height. getLabelFont and the label's paint both size text through
 * textHeightFor, so the font follows the label's width.
 */
#include "gui_kit/KXSequencerSliderLAF.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"

namespace
{
constexpr float footLinePerHeight = 0.005f;
constexpr float fadedBarAlpha = 0.2f;
constexpr float fadedMarkAlpha = 0.5f;
constexpr float largestLockSide = 25.0f;
constexpr float lockCornerPerSide = 0.11f;
constexpr float lockImageInsetPerSide = 0.35f;
constexpr float largestTextHeight = 12.0f;
constexpr float textLiftPerHeight = 0.02f;
constexpr juce::uint8 countTextAlpha = 0x4c;

// Missing properties read as false, so a slider the strip never marked draws faded, in
// left-channel colours, with no lock or beat mark.
bool flag (const juce::Component& component, const char* name)
{
    return static_cast<bool> (component.getProperties().getWithDefault (name, false));
}

// Half the label width, capped at 12: a 20-pixel label gets 10, and any label 24 or wider gets 12.
float textHeightFor (const juce::Label& label)
{
    return std::min (0.5f * (float) label.getWidth(), largestTextHeight);
}
} // namespace

KXSequencerSliderLAF::~KXSequencerSliderLAF() = default;

juce::Font KXSequencerSliderLAF::getLabelFont (juce::Label& label)
{
    return KXFonts::bold (textHeightFor (label));
}

void KXSequencerSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                             juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto sw = (float) slider.getWidth();
    const auto sh = (float) slider.getHeight();
    const bool inRange = flag (slider, "inRange");
    const float barAlpha = inRange ? 1.0f : fadedBarAlpha;
    const float markAlpha = inRange ? 1.0f : fadedMarkAlpha;
    const bool right = flag (slider, "isRight");

    const auto top = (right ? KXColours::sequencerRightSliderTop : KXColours::sequencerSliderTop).withAlpha (barAlpha);
    const auto bottom =
        (right ? KXColours::sequencerRightSliderBottom : KXColours::sequencerSliderBottom).withAlpha (barAlpha);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, sh, false));

    // The bar and the foot line keep one pixel clear at each side. The foot line is 1 pixel tall
    // on a 200-pixel slider.
    const float barWidth = std::max (sw - 2.0f, 0.0f);
    const float footLine = footLinePerHeight * sh;

    // A single repeat shows only the foot line.
    if (slider.getValue() <= 1.0)
        g.fillRect (juce::Rectangle<float> (1.0f, sh - footLine, barWidth, footLine));
    else
        g.fillRect (juce::Rectangle<float> (1.0f, sliderPos, barWidth, std::max (sh - sliderPos, 0.0f)));

    if (flag (slider, "lock"))
    {
        // The square is at most 25 pixels and at most half the width. A 40-wide slider gets a
        // 20-pixel square with 2.2-pixel corners, and a 6-pixel picture area after a 7-pixel inset
        // on each side.
        const float side = std::min (largestLockSide, 0.5f * sw);
        const juce::Rectangle<float> square ((sw - side) / 2.0f, (sh - side) / 2.0f, side, side);
        g.setColour (KXColours::whiteActiveText.withAlpha (markAlpha));
        g.drawRoundedRectangle (square, lockCornerPerSide * side, 1.0f);

        // A lock picture missing from the resources leaves the outline alone.
        if (auto* lock = KXImages::get ("lock_on"))
        {
            // The picture fills the middle of the square; what does not fit is cut off.
            const auto pictureArea = square.reduced (lockImageInsetPerSide * side);
            // The saved state drops the picture clip at the end of this block, so the beat mark
            // below is not clipped to the picture area.
            const juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addRectangle (pictureArea);
            g.reduceClipRegion (clip);
            lock->drawWithin (g, pictureArea,
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination, markAlpha);
        }
    }

    if (flag (slider, "paintBottomLine"))
    {
        // Drawn after the bar so the accent covers the bar's own foot; out of range it is at half
        // alpha.
        g.setColour (KXColours::sliderBottomLineAccent.withAlpha (markAlpha));
        g.fillRect (juce::Rectangle<float> (1.0f, sh - footLine, barWidth, footLine));
    }
}

juce::Label* KXSequencerSliderLAF::createSliderTextBox (juce::Slider&)
{
    auto* box = new StepperSliderTextBox();
    box->setJustificationType (juce::Justification::centredBottom);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    box->setMinimumHorizontalScale (1.0f);

    const auto countText = KXColours::whiteActiveText.withAlpha (countTextAlpha);
    box->setColour (juce::Label::textColourId, countText);
    // Every background, outline and shadow is transparent, so only the number shows under the bar.
    // The box's paint draws the count in full white rather than in this textColourId.
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::textColourId, countText);
    box->setColour (juce::TextEditor::highlightedTextColourId, KXColours::whiteActiveText);
    return box;
}

KXSequencerSliderLAF::StepperSliderTextBox::StepperSliderTextBox() : juce::Label ({}, {}) {}

KXSequencerSliderLAF::StepperSliderTextBox::~StepperSliderTextBox() = default;

// Empty, so a wheel over the count is consumed here instead of being handed to the parent as
// Component's default does.
void KXSequencerSliderLAF::StepperSliderTextBox::mouseWheelMove (const juce::MouseEvent&,
                                                                 const juce::MouseWheelDetails&)
{
}

void KXSequencerSliderLAF::StepperSliderTextBox::paint (juce::Graphics& g)
{
    const auto text = getText();

    // While editing, the text editor shows the value; a count of 1 is left blank.
    if (isBeingEdited() || text == "1")
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::regular (textHeightFor (*this)));
    // Lifted by 2% of the height: a 50-pixel label draws its text 1 pixel higher.
    g.drawText (text, juce::Rectangle<float> (0.0f, -textLiftPerHeight * height, width, height),
                juce::Justification::centredBottom, false);
}

void KXSequencerSliderLAF::StepperSliderTextBox::resized()
{
    // The editor gets the same lift, truncated to whole pixels: 1 pixel at a height of 50, and
    // none below 50.
    if (auto* textEditor = getCurrentTextEditor())
        textEditor->setBounds (0, -(int) (textLiftPerHeight * (float) getHeight()), getWidth(), getHeight());
}

juce::TextEditor* KXSequencerSliderLAF::StepperSliderTextBox::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setJustification (juce::Justification::centredBottom);
    textEditor->setPopupMenuEnabled (false);
    textEditor->setIndents (0, 0);
    // A transparent caret, no context menu and no indents keep the editing field looking like the
    // painted count.
    textEditor->setColour (juce::CaretComponent::caretColourId, juce::Colours::transparentBlack);
    return textEditor;
}
