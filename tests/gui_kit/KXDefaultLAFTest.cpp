#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDefaultLAF.h"

namespace
{
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0x80)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}
} // namespace

TEST (KXDefaultLAF, ScrollbarThumbsAreCapsulesWithoutATrack)
{
    KXDefaultLAF lookAndFeel;
    juce::ScrollBar bar (true);

    juce::Image vertical (juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g (vertical);
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 50, false, false);
    }
    EXPECT_EQ (paintedArea (vertical), juce::Rectangle<int> (0, 20, 4, 50));
    EXPECT_EQ (vertical.getPixelAt (2, 45), KXColours::sliderActive);

    juce::Image horizontal (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (horizontal);
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 100, 10, false, 30, 40, true, false);
    }
    EXPECT_EQ (paintedArea (horizontal), juce::Rectangle<int> (30, 0, 40, 10));
    EXPECT_EQ (horizontal.getPixelAt (50, 5), KXColours::sliderActive.brighter (0.1f));
}

TEST (KXDefaultLAF, TextFieldsAreRoundedInTheirOwnColourWithoutOutline)
{
    KXDefaultLAF lookAndFeel;
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::backgroundColourId, KXColours::warningWindowBackground);

    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        lookAndFeel.fillTextEditorBackground (g, 200, 40, editor);
        lookAndFeel.drawTextEditorOutline (g, 200, 40, editor);
    }

    EXPECT_EQ (image.getPixelAt (100, 20), KXColours::warningWindowBackground);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (199, 39).getAlpha(), 0);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.findColour (juce::CaretComponent::caretColourId), KXColours::whiteActiveText);
}
