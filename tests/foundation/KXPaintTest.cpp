/*
 * Draws into cleared ARGB images with KXPaint and reads pixels back to check bevelled faces and
 * drop shadows. The bevel tests check the fill for each state, the lighter top rim, and how the
 * corner percentage makes a plain rectangle or a pill. The shadow tests check the shadow's alpha
 * under the area, how far the blur reaches, the untouched middle of a tall area, and that
 * realShadow restores the clip.
 */
#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXPaint.h"

namespace
{
juce::Image canvas (int width, int height)
{
    // The final true clears the image to transparent, so an alpha of 0 means nothing was drawn
    // there.
    return juce::Image (juce::Image::ARGB, width, height, true);
}

/** Colours that differ by at most a rounding step per channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    // The tolerance is absolute and per channel, alpha included: with 2, a red of 100 matches 102
    // but not 103.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Black at alpha 0x40, which is the alpha expected wherever the shadow is fully covered in the
// tests below.
KXDropShadow popupShadow()
{
    return { juce::Colours::black.withAlpha ((juce::uint8) 0x40), 5, { 0, 1 } };
}
} // namespace

TEST (KXPaintBevel, FillsWithTheColourOfItsState)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 100.0f, 40.0f);

    for (const bool on : { false, true })
    {
        // A fresh image per state, so pixels from the other state cannot leak into the checks.
        auto image = canvas (120, 60);
        juce::Graphics g (image);
        KXPaint::bevel (g, area, on, 50.0f, KXColours::drawableButtonBackgroundActive,
                        KXColours::drawableButtonBackgroundInactive);

        const auto expected = on ? KXColours::drawableButtonBackgroundActive : KXColours::drawableButtonBackgroundInactive;
        // The area spans x 10..110 and y 10..50, so (60, 30) lies mid-face and (60, 48) two rows
        // above the bottom edge.
        EXPECT_EQ (image.getPixelAt (60, 30), expected) << "middle of the face, on = " << on;
        EXPECT_EQ (image.getPixelAt (60, 48), expected) << "bottom of the face, on = " << on;
        EXPECT_EQ (image.getPixelAt (5, 30).getAlpha(), 0) << "outside the face";

        // The top edge keeps the faint light fill: lighter than the face, by about 26/255 of white.
        const auto rim = image.getPixelAt (60, 10);
        // The rim is compared with the face colour moved 26/255 of the way to whiteActiveText,
        // allowing 3 per channel for rounding.
        EXPECT_TRUE (near (rim, expected.interpolatedWith (KXColours::whiteActiveText, 26.0f / 255.0f), 3))
            << rim.toString();
        EXPECT_GT (rim.getBrightness(), expected.getBrightness());
    }
}

TEST (KXPaintBevel, CornerPercentRoundsOrSquaresTheCorners)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 100.0f, 40.0f);

    auto square = canvas (120, 60);
    {
        juce::Graphics g (square);
        // 0 percent gives square corners.
        KXPaint::bevel (g, area, false, 0.0f, KXColours::buttonActive, KXColours::buttonInactive);
    }
    // (10, 49) is the bottom-left pixel inside the area and (109, 49) the bottom-right, so a
    // square fill covers both while (9, 49) and (10, 50) stay outside.
    EXPECT_EQ (square.getPixelAt (10, 49).getAlpha(), 255) << "corner pixel of a plain rectangle";
    EXPECT_EQ (square.getPixelAt (109, 49), KXColours::buttonInactive);
    EXPECT_EQ (square.getPixelAt (9, 49).getAlpha(), 0);
    EXPECT_EQ (square.getPixelAt (10, 50).getAlpha(), 0) << "the lowered copy stays inside the clip";

    auto pill = canvas (120, 60);
    {
        juce::Graphics g (pill);
        KXPaint::bevel (g, area, false, 50.0f, KXColours::buttonActive, KXColours::buttonInactive);
    }
    // With 50 percent, (11, 11) near the corner falls outside the curve, while (11, 30) at mid
    // height on the left end is filled.
    EXPECT_EQ (pill.getPixelAt (11, 11).getAlpha(), 0) << "corner of a pill";
    EXPECT_EQ (pill.getPixelAt (11, 30).getAlpha(), 255) << "middle of the pill's rounded end";
}

TEST (KXPaintRealShadow, WideAreaDrawsTheWholeShadow)
{
    // 100 x 40: the untouched middle would be 25 in from every side, which leaves no height.
    auto image = canvas (140, 80);
    auto shadow = popupShadow();
    {
        juce::Graphics g (image);
        KXPaint::realShadow (g, shadow, { 20.0f, 20.0f, 100.0f, 40.0f }, 20.0f);
    }

    // (70, 40) is mid-area; the shadow there carries the colour's full 0x40 alpha and stays black.
    EXPECT_NEAR (image.getPixelAt (70, 40).getAlpha(), 0x40, 1) << "under the middle";
    EXPECT_EQ (image.getPixelAt (70, 40).getRed(), 0);
    // The area ends at y 60; one row below is still blurred, 15 rows below is not.
    EXPECT_GT (image.getPixelAt (70, 61).getAlpha(), 0) << "the blur reaches past the lower edge";
    EXPECT_EQ (image.getPixelAt (70, 75).getAlpha(), 0) << "but not further than its radius";
    // 15 pixels left of the area is outside the blur.
    EXPECT_EQ (image.getPixelAt (5, 40).getAlpha(), 0);
}

TEST (KXPaintRealShadow, MiddleOfATallAreaIsLeftUntouched)
{
    auto image = canvas (140, 140);
    auto shadow = popupShadow();
    juce::Graphics g (image);
    // The clip is recorded first, because realShadow changes it while drawing and must put it
    // back.
    const auto clipBefore = g.getClipBounds();

    KXPaint::realShadow (g, shadow, { 20.0f, 20.0f, 100.0f, 100.0f }, 10.0f);

    EXPECT_EQ (g.getClipBounds(), clipBefore) << "the clip is restored";
    // The excluded middle spans x and y 45..95, so (70, 70) and (46, 94) lie inside it and stay
    // clear.
    EXPECT_EQ (image.getPixelAt (70, 70).getAlpha(), 0) << "inside the excluded middle (45, 45, 50, 50)";
    EXPECT_EQ (image.getPixelAt (46, 94).getAlpha(), 0);
    // (30, 70) lies between the area's left edge and the excluded middle, and (70, 100) between
    // the middle and the bottom edge at 120.
    EXPECT_NEAR (image.getPixelAt (30, 70).getAlpha(), 0x40, 1) << "the rim is shadowed";
    EXPECT_NEAR (image.getPixelAt (70, 100).getAlpha(), 0x40, 1);
    // One row below the area's bottom at y 120, the blur still shows.
    EXPECT_GT (image.getPixelAt (70, 121).getAlpha(), 0);
}
