/*
 * Checks the embedded font faces. Each loads from memory with the expected family and style, draws
 * visible ink, and is reached through one shared fonts() object. The bold and regular helpers
 * return copies at the height and kerning asked for.
 */
#include <gtest/gtest.h>

#include "foundation/KXFonts.h"

namespace
{
/** How many pixels a text in that font darkens on a white image. */
int inkedPixels (const juce::Font& font, const juce::String& text)
{
    // Measures a face by its pixels: black text is drawn centred on a 200 by 60 white image, and
    // pixels darker than half brightness are counted.
    juce::Image image (juce::Image::RGB, 200, 60, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);

    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    return count;
}
} // namespace

TEST (KXFonts, FourEmbeddedFacesLoadFromMemory)
{
    const auto& fonts = KXFonts::fonts();
    const juce::Font* all[] = { &fonts.heavyFont, &fonts.boldFont, &fonts.regularFont, &fonts.bookFont };
    const char* styles[] = { "Black", "ExtraBold", "Regular", "Light" };

    for (size_t i = 0; i < 4; ++i)
    {
        const auto typeface = all[i]->getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "League Spartan");
        EXPECT_EQ (typeface->getStyle(), styles[i]);
        // More than 100 dark pixels at height 30 shows that the face really draws glyphs.
        EXPECT_GT (inkedPixels (all[i]->withHeight (30.0f), "VELLIP"), 100) << styles[i];
    }

    EXPECT_EQ (&KXFonts::fonts(), &fonts);
}

TEST (KXFonts, BoldAndRegularAtTheAskedHeight)
{
    const auto bold = KXFonts::bold (20.0f);
    EXPECT_FLOAT_EQ (bold.getHeight(), 20.0f);
    // bold called without a kerning argument uses 0.1.
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.1f);
    EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "ExtraBold");

    const auto regular = KXFonts::regular (13.5f, 0.25f);
    EXPECT_FLOAT_EQ (regular.getHeight(), 13.5f);
    EXPECT_FLOAT_EQ (regular.getExtraKerningFactor(), 0.25f);
    EXPECT_EQ (regular.getTypefacePtr()->getStyle(), "Regular");

    EXPECT_NE (bold.getTypefacePtr(), regular.getTypefacePtr());
    EXPECT_GT (inkedPixels (KXFonts::bold (30.0f), "WET"), inkedPixels (KXFonts::regular (30.0f), "WET"))
        << "the bold face draws heavier strokes";

    // The members keep their own height: every call starts from the stored font.
    EXPECT_FLOAT_EQ (KXFonts::bold (7.0f).getHeight(), 7.0f);
    // After bold (20) and bold (7), the stored face still has the default Font height, so the
    // helpers only change copies.
    EXPECT_FLOAT_EQ (KXFonts::fonts().boldFont.getHeight(), juce::Font().getHeight());
}
