/*
 * Checks that the combo box look-and-feel sizes popup items from a bold font, draws menu items
 * exactly as the window-wide default look does, paints the closed box lit with its text on the
 * left and a pointer on the right, and opens its menu inside the owning window below the box. The
 * pixel tests compare what the look-and-feel draws on its own with a snapshot of the whole
 * component. If the framework's own label painted anything visible, the two images would differ.
 * The last test needs a display, and it closes the menu before the look-and-feel is detached.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "KXMenuWindow.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXDefaultLAF.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"

using KXTest::countPixels;
using KXTest::paintImage;
using KXTest::samePixels;

TEST (KXComboBoxLAF, ItemsAreAsWideAsTheirTextAndOneAndSevenTenthsOfTheFontHigh)
{
    KXComboBoxLAF lookAndFeel;
    const juce::String text ("C-1 (MIDI note 0)");
    const auto font = KXFonts::bold (22.0f);

    int width = 55, height = 0;
    // A separator asks for a height of 1 and leaves the width it was given untouched, which is why
    // the width starts at 55 and must still be 55.
    lookAndFeel.getIdealPopupMenuItemSize (text, true, 0, width, height);
    EXPECT_EQ (height, 1);
    EXPECT_EQ (width, 55);

    // With no standard height the item is 1.7 times the 22-pixel font: 37.4, truncated to 37. The
    // width is the text's width in that bold font, rounded up.
    lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, width, height);
    EXPECT_EQ (height, 37);
    EXPECT_EQ (width, static_cast<int> (std::ceil (font.getStringWidthFloat (text))));

    // A standard height of 17 becomes the item height, while the text is measured in the same bold
    // face at height 10.
    lookAndFeel.getIdealPopupMenuItemSize (text, false, 17, width, height);
    EXPECT_EQ (height, 17);
    EXPECT_EQ (width, static_cast<int> (std::ceil (font.withHeight (10.0f).getStringWidthFloat (text))));

    // Its own label text is invisible; everything else of the menu comes from the popup look.
    EXPECT_EQ (lookAndFeel.findColour (0x1000a00), juce::Colour (0x00000000));
    // Beyond its colours, the look-and-feel carries its own item height and shadow as public
    // members that the menu code reads.
    EXPECT_EQ (lookAndFeel.itemHeight, 45);
    EXPECT_EQ (lookAndFeel.shadow.colour, juce::Colour (0x40000000));
}

TEST (KXComboBoxLAF, MenuItemsAreDrawnAsTheWindowWideLookDrawsThem)
{
    KXComboBoxLAF lookAndFeel;
    KXDefaultLAF defaultLookAndFeel;

    // The four low bits of flags give all 16 combinations of separator, active, highlighted and
    // ticked, so every item state is compared.
    for (int flags = 0; flags < 16; ++flags)
    {
        const bool separator = flags & 1, active = flags & 2, highlighted = flags & 4, ticked = flags & 8;
        // Both looks get the same item: text "C3", no sub-menu, no icon and no custom colour, so
        // only the four flags vary.
        const auto draw = [&] (juce::LookAndFeel& laf)
        {
            return paintImage (200, 45,
                               [&] (juce::Graphics& g)
                               {
                                   laf.drawPopupMenuItem (g, {0, 0, 200, 45}, separator, active, highlighted, ticked,
                                                          false, "C3", {}, nullptr, nullptr);
                               });
        };
        EXPECT_TRUE (samePixels (draw (lookAndFeel), draw (defaultLookAndFeel))) << flags;
    }
}

TEST (KXComboBoxLAF, BoxIsAlwaysLitWithItsTextOnTheLeftDrawnOnce)
{
    KXComboBoxLAF lookAndFeel;
    juce::ComboBox box;
    // The look-and-feel is attached for painting and detached again at the end of the test.
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("C3", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 300, 60);

    // The snapshot includes the box's label. Equal pixels mean the label adds nothing on top of
    // drawComboBox.
    const auto whole = KXTest::snapshot (box);
    // The box is drawn as not pressed, so a lit face at (20, 40) below can only come from the box
    // always being lit.
    const auto drawn =
        paintImage (300, 60, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 5, 5, false, 0, 0, 5, 5, box); });
    EXPECT_TRUE (samePixels (whole, drawn));

    EXPECT_EQ (drawn.getPixelAt (20, 40), KXColours::buttonActive);

    // Left of the pointer, the text starts at 0.633 of the height (38 pixels) and stays in the
    // left half.
    const auto textColumns = KXTest::columnsWhere (drawn.getClippedImage ({0, 0, 250, 60}),
                                                   [] (juce::Colour c) { return c == KXColours::whiteActiveText; });

    // 0.633 of the 60-pixel height is 38. The upper bound of 42 leaves room for the first glyph's
    // side bearing.
    EXPECT_GE (textColumns.getStart(), 38);
    EXPECT_LE (textColumns.getStart(), 42);
    // Ending before column 150 keeps the text within the left half of the 300-pixel box.
    EXPECT_LT (textColumns.getEnd(), 150);

    // The pointer on the right: (300 - 27.96 - 12, 24, 12, 12).
    EXPECT_GT (countPixels (drawn.getClippedImage ({259, 23, 15, 15}), KXColours::buttonActive), 0);
    // The pointer's square holds some lit pixels but is not a solid lit block, so a shaped pointer
    // is drawn there.
    EXPECT_FALSE (samePixels (drawn.getClippedImage ({259, 23, 15, 15}),
                              paintImage (15, 15, [] (juce::Graphics& g) { g.fillAll (KXColours::buttonActive); })));
    box.setLookAndFeel (nullptr);
}

TEST (KXComboBoxLAF, ItsMenuOpensBelowTheBoxInsideTheWindowAndAtLeastAsWide)
{
    // Opening a real popup menu needs a display, so the test is skipped without one.
    KX_SKIP_WITHOUT_DISPLAY();

    KXComboBoxLAF lookAndFeel;
    KXTest::MenuWindow window;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    window.addAndMakeVisible (box);
    box.setBounds (200, 100, 260, 40);
    box.addItemList ({"C-1", "C0", "C1"}, 1);
    box.setSelectedId (2, juce::dontSendNotification);

    box.showPopup();
    // openMenu gives the menu component shown inside the window. Null means no menu appeared, and
    // the ASSERT stops the test before it dereferences it.
    auto* shown = window.openMenu();
    ASSERT_NE (shown, nullptr);

    EXPECT_GE (shown->getY(), box.getBottom());
    EXPECT_GE (shown->getWidth(), box.getWidth());
    // Three items at 37 pixels each, the same height as the first test, with no border added.
    EXPECT_EQ (shown->getHeight(), 3 * 37);
    EXPECT_TRUE (window.getLocalBounds().contains (shown->getBounds())) << shown->getBounds().toString();
    EXPECT_FALSE (shown->isOnDesktop());

    // The menu is dismissed and the test waits until the window shows none, so no open menu
    // outlives the box.
    juce::PopupMenu::dismissAllActiveMenus();
    KXTest::pumpUntil ([&] { return window.menuShowing() == nullptr; });
    box.setLookAndFeel (nullptr);
}
