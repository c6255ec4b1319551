#include "KXDefaultLAF.h"

#include "foundation/KXColours.h"

namespace
{
constexpr float scrollThumbHighlight = 0.1f;
constexpr float verticalThumbOfWidth = 0.4f;
constexpr float thumbCornerOfThickness = 0.5f;
constexpr float textFieldCornerOfHeight = 0.185f;
} // namespace

KXDefaultLAF::KXDefaultLAF()
{
    setColour (juce::CaretComponent::caretColourId, KXColours::whiteActiveText);
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

void KXDefaultLAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                  bool isMouseDown)
{
    const auto thumbColour = isMouseOver || isMouseDown ? KXColours::sliderActive.brighter (scrollThumbHighlight)
                                                        : KXColours::sliderActive;
    g.setColour (thumbColour);

    if (isScrollbarVertical)
        g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (thumbStartPosition),
                                verticalThumbOfWidth * static_cast<float> (width), static_cast<float> (thumbSize),
                                thumbCornerOfThickness * static_cast<float> (width));
    else
        g.fillRoundedRectangle (static_cast<float> (thumbStartPosition), static_cast<float> (y),
                                static_cast<float> (thumbSize), static_cast<float> (height),
                                thumbCornerOfThickness * static_cast<float> (height));
}

void KXDefaultLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height),
                            textFieldCornerOfHeight * static_cast<float> (height));
}

void KXDefaultLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}
