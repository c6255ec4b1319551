/*
 * Checks the popup-menu look-and-feel by reading its settings, asking it for item sizes and
 * combo-box menu options, and painting its drawing methods into offscreen images whose pixels are
 * then inspected. Most tests need no display: paintImage hands each drawing call a transparent
 * canvas, and countPixels, paintedArea and closeTo measure what landed on it. The last test opens
 * a real menu inside KXTest::MenuWindow, so it is skipped without a display. It relies on the same
 * item sizes the earlier tests pin down to predict the open menu's height.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "KXMenuWindow.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXPopupLAF.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"

using KXTest::closeTo;
using KXTest::countPixels;
using KXTest::paintedArea;
using KXTest::paintImage;

TEST (KXPopupLAF, StartsWithTheDefaultsEveryOwnerGetsAndTransparentMenus)
{
    KXPopupLAF lookAndFeel;
    EXPECT_FLOAT_EQ (lookAndFeel.fontPercent, 23.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.menuFontHeight, 22.0f);
    EXPECT_EQ (lookAndFeel.itemHeight, 45);
    EXPECT_FALSE (lookAndFeel.sizeItemsToText);
    EXPECT_EQ (lookAndFeel.tickedTextColour, KXColours::whiteActiveText);
    EXPECT_EQ (lookAndFeel.itemTextColour, KXColours::whiteInactiveText);

    // Two colour IDs, given here as raw numbers, both resolve to fully transparent black. The
    // border size is zero through both the plain overload and the one that takes options.
    EXPECT_EQ (lookAndFeel.findColour (0x1000700), juce::Colour (0x00000000));
    EXPECT_EQ (lookAndFeel.findColour (0x1000b00), juce::Colour (0x00000000));
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 0);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options()), 0);

    const auto font = lookAndFeel.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 22.0f);
    // The font is compared by typeface pointer, so it must be the very bold typeface KXFonts hands
    // out, not merely one of the same height.
    EXPECT_EQ (font.getTypefacePtr(), KXFonts::bold (22.0f).getTypefacePtr());
}

TEST (KXPopupLAF, EveryItemIsItemHeightHighAndThePlaceholderFiveMore)
{
    KXPopupLAF lookAndFeel;

    // Only the exact text "Empty" gets five extra pixels. Lowercase, trailing-space and uppercase
    // variants keep 45, so the match is case- and whitespace-sensitive. Separators are 45 high
    // too.
    const struct
    {
        const char* text;
        bool separator;
        int height;
    } cases[] = {
        {"Learn", false, 45}, {"", true, 45},        {"Empty", false, 50},
        {"empty", false, 45}, {"Empty ", false, 45}, {"EMPTY", false, 45},
    };

    for (const auto& c : cases)
    {
        // Width starts at 123 and must come back unchanged while sizeItemsToText is false. The 30
        // passed as the standard height does not override itemHeight.
        int width = 123, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.separator, 30, width, height);
        EXPECT_EQ (height, c.height) << c.text;
        EXPECT_EQ (width, 123) << c.text;
    }

    // The placeholder's extra is a fixed five added to itemHeight, whatever it is: 30 gives 35.
    lookAndFeel.itemHeight = 30;
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("Empty", false, 0, width, height);
    EXPECT_EQ (height, 35);
}

TEST (KXPopupLAF, ItemsSizedToTextAreTheirTextWidthPlusTheirHeightWide)
{
    KXPopupLAF lookAndFeel;
    lookAndFeel.sizeItemsToText = true;

    for (const juce::String text : {"Learn MIDI CC", "Remove MIDI mapping", "Empty", "W"})
    {
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, width, height);
        const auto textWidth = KXFonts::bold (22.0f).getStringWidthFloat (text);
        // Width is the bold 22-pixel text width rounded up, plus that item's own height. "Empty"
        // is 50 high, so it gets text width + 50; the other texts get text width + 45.
        EXPECT_EQ (width, static_cast<int> (std::ceil (textWidth)) + height) << text;
    }
}

TEST (KXPopupLAF, TickedItemsAreLitWhateverTheHighlight)
{
    KXPopupLAF lookAndFeel;
    lookAndFeel.tickedTextColour = KXColours::complexityThumbColour;
    lookAndFeel.itemTextColour = KXColours::sliderActive;

    // Paints one 300 by 90 item labelled "CC 74" with the given flags, with no separator, submenu
    // or icon.
    const auto item = [&] (bool active, bool highlighted, bool ticked)
    {
        return paintImage (300, 90,
                           [&] (juce::Graphics& g)
                           {
                               lookAndFeel.drawPopupMenuItem (g, {0, 0, 300, 90}, false, active, highlighted, ticked,
                                                              false, "CC 74", {}, nullptr, nullptr);
                           });
    };

    // The highlight bar is blueTextInactive at alpha 0x33; an empty Colour in the cases below
    // means transparent black, i.e. no bar.
    const auto bar = KXColours::blueTextInactive.withAlpha ((juce::uint8) 0x33);
    const struct
    {
        bool active, highlighted, ticked;
        juce::Colour text, otherText, fill;
    } cases[] = {
        {true, false, false, KXColours::sliderActive, KXColours::complexityThumbColour, {}},
        {true, true, false, KXColours::sliderActive, KXColours::complexityThumbColour, bar},
        {true, true, true, KXColours::complexityThumbColour, KXColours::sliderActive, bar},
        {true, false, true, KXColours::complexityThumbColour, KXColours::sliderActive, {}},
        {false, true, false, KXColours::sliderActive, KXColours::complexityThumbColour, {}},
    };

    for (const auto& c : cases)
    {
        // Failures are tagged with the three flags printed as 0/1 digits.
        SCOPED_TRACE (testing::Message() << c.active << c.highlighted << c.ticked);
        // The text colour follows the ticked flag alone: ticked items use tickedTextColour and
        // others use itemTextColour, and the other colour must not appear anywhere. The bar
        // appears only when the item is both active and highlighted, so the inactive highlighted
        // case has none.
        const auto image = item (c.active, c.highlighted, c.ticked);
        // Fonts are 23 % of the item: 20.7 pixels for 90, with solid strokes.
        EXPECT_GT (countPixels (image, c.text), 0);
        EXPECT_EQ (countPixels (image, c.otherText), 0);
        // Pixel (20, 45) lies inside the bar but left of the text, so it shows the bar fill or
        // nothing. The tolerance is 4 per channel.
        EXPECT_TRUE (closeTo (image.getPixelAt (20, 45), c.fill, 4)) << image.getPixelAt (20, 45).toString();
        // the bar is inset by 2.2 % of the width: 6.6 pixels
        EXPECT_EQ (image.getPixelAt (4, 45).getAlpha(), 0);
    }
}

TEST (KXPopupLAF, SeparatorsCoverTheMiddleNinetyPercent)
{
    KXPopupLAF lookAndFeel;
    const auto image = paintImage (
        200, 45,
        [&] (juce::Graphics& g) {
            // The separator flag is set together with every other flag, and the result must still
            // be just the line.
            lookAndFeel.drawPopupMenuItem (g, {0, 0, 200, 45}, true, true, true, true, false, {}, {}, nullptr, nullptr);
        });

    // (10, 22.25, 180, 0.5): half the pixels of row 22 from 10 to 189, nothing else.
    EXPECT_GT (image.getPixelAt (10, 22).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (189, 22).getAlpha(), 0);
    // Columns 9 and 190 being empty while 10 and 189 are painted pins the line at 180 pixels,
    // starting at 5 % of the 200-pixel width.
    EXPECT_EQ (image.getPixelAt (9, 22).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (190, 22).getAlpha(), 0);
    // Alpha is forced to full before comparing, because the half-pixel-high line only partly
    // covers row 22 and is blended there.
    EXPECT_TRUE (closeTo (image.getPixelAt (100, 22).withAlpha ((juce::uint8) 0xFF), KXColours::whiteActiveText));
}

TEST (KXPopupLAF, SectionHeadersAreUnderlinedAcrossTheMiddle)
{
    KXPopupLAF lookAndFeel;
    const auto image = paintImage (200, 40,
                                   [&] (juce::Graphics& g) {
                                       lookAndFeel.drawPopupMenuSectionHeader (g, {0, 0, 200, 40}, "DEVICES");
                                   });

    // The underline sits on the bottom row, from 16 to 183. That is 16 pixels (8 % of 200) in from
    // each side, and columns 15 and 184 stay empty.
    EXPECT_EQ (image.getPixelAt (16, 39), KXColours::whiteActiveText);
    EXPECT_EQ (image.getPixelAt (183, 39), KXColours::whiteActiveText);
    EXPECT_EQ (image.getPixelAt (15, 39).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (184, 39).getAlpha(), 0);
    // Clipping off the bottom two rows leaves only the title, which must be drawn in the same
    // white.
    EXPECT_GT (countPixels (image.getClippedImage ({0, 0, 200, 38}), KXColours::whiteActiveText), 0);
}

TEST (KXPopupLAF, BackgroundIsADarkRoundedPanelWithAFaintOutline)
{
    KXPopupLAF lookAndFeel;
    const auto image =
        paintImage (200, 100, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 200, 100); });

    // The centre is exactly the background colour. The corner is transparent because of the
    // rounding, and the top-centre pixel differs because the outline is drawn over the edge.
    EXPECT_EQ (image.getPixelAt (100, 50), KXColours::background);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_NE (image.getPixelAt (100, 0), KXColours::background);
}

TEST (KXPopupLAF, ScrollAreasStayEmptyBecauseTheResourcesHoldNoScrollArrows)
{
    KXPopupLAF lookAndFeel;

    for (const bool up : {true, false})
    {
        const auto image =
            paintImage (200, 30, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuUpDownArrow (g, 200, 30, up); });
        // Both directions paint nothing: no painted area, and every one of the 6,000 pixels is
        // still transparent black.
        EXPECT_TRUE (paintedArea (image).isEmpty());
        EXPECT_EQ (countPixels (image, juce::Colour (0x00000000)), 200 * 30);
    }
}

TEST (KXPopupLAF, ComboBoxMenusOpenDownwardInsideTheTopLevelComponent)
{
    KXPopupLAF lookAndFeel;
    juce::Component window, panel;
    juce::ComboBox box;
    juce::Label label;
    // The panel between window and box shows the parent is found by walking up to the component
    // with no parent, not by taking the box's direct parent.
    window.addAndMakeVisible (panel);
    panel.addAndMakeVisible (box);
    box.setBounds (10, 10, 230, 40);

    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getParentComponent(), &window);
    // The minimum width is copied from the box's 230-pixel width.
    EXPECT_EQ (options.getMinimumWidth(), 230);
    EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
    // The visible-item, selected-ID, column and item-height options are all left at zero.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
    EXPECT_EQ (options.getMaximumNumColumns(), 0);
    EXPECT_EQ (options.getStandardItemHeight(), 0);
}

TEST (KXPopupLAF, AnOpenMenuIsAsHighAsItsItems)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXPopupLAF lookAndFeel;
    lookAndFeel.sizeItemsToText = true;
    KXTest::MenuWindow window;
    // The name "anchor" is what MenuWindow::menuShowing skips, so the anchor is never mistaken for
    // the menu.
    juce::Component anchor ("anchor");
    window.addAndMakeVisible (anchor);
    anchor.setBounds (300, 100, 10, 10);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Learn MIDI CC");
    // The placeholder "Empty" is added disabled and still gets the 50-pixel height.
    menu.addItem (2, "Empty", false);
    menu.addSeparator();
    menu.addItem (3, "Remove");
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&window).withTargetComponent (&anchor));

    auto* shown = window.openMenu();
    ASSERT_NE (shown, nullptr);
    // 45 + 50 + 45 (separator) + 45 = 185, so the menu window adds no height beyond its items, in
    // line with the zero border size.
    EXPECT_EQ (shown->getHeight(), 45 + 50 + 45 + 45);

    int widest = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("Learn MIDI CC", false, 0, widest, height);
    // "Learn MIDI CC" is taken as the widest item, and the menu must be at least as wide as its
    // ideal width.
    EXPECT_GE (shown->getWidth(), widest);
    // With the window as parent component, the whole menu must open inside the window's own area.
    EXPECT_TRUE (window.getLocalBounds().contains (shown->getBounds()));
}
