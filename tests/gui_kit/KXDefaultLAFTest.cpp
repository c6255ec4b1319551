/*
 * Pins down the product's window-wide look-and-feel: which colour ids it sets itself, the absence
 * of framework shadows, how buttons, menus, combo boxes, resizers, title bars, scrollbars and text
 * fields paint, and what happens when it is destroyed while it is the desktop default. Most tests
 * paint a single look-and-feel method into a fresh transparent image through paintImage. They then
 * probe single pixels, count pixels of an exact colour or measure the painted area. closeTo allows
 * for blended or antialiased colours. Tests that attach the look-and-feel to a component detach it
 * again before the test ends.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "gui_kit/KXDefaultLAF.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXImageChecks.h"

using KXTest::closeTo;
using KXTest::countPixels;
using KXTest::paintedArea;
using KXTest::paintImage;
using KXTest::samePixels;

namespace
{
// Widths are rounded up to whole pixels because the item-size calls return integers.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

TEST (KXDefaultLAF, SetsTheProductColoursAndSwitchesOffTheFrameworksOutlines)
{
    const auto transparent = juce::Colour (0x00000000);
    // Each entry pairs a colour id with the colour the look-and-feel must set itself. Most are
    // transparent, which hides the framework's outlines and backgrounds.
    const struct
    {
        int id;
        juce::Colour colour;
    } expected[] = {
        {0x1004012, transparent},                // icon buttons' background when on
        {0x1000204, KXColours::whiteActiveText}, // text cursor
        {0x1001700, transparent},                // slider text box outline
        {0x1000a00, transparent},                // combo box label text
        {0x1000700, transparent},                // popup menu background
        {0x1000b00, transparent},                // combo box background
        {0x1000285, transparent},                // label outline while editing
        {0x1000282, transparent},                // label outline
        {0x1000205, transparent},                // text editor outline
        {0x1000206, transparent},                // text editor outline with focus
    };

    KXDefaultLAF lookAndFeel;

    for (const auto& entry : expected)
    {
        // The trace prints the failing id in hex, the same form as the table.
        SCOPED_TRACE (juce::String::toHexString (entry.id).toStdString());
        // isColourSpecified is true only for colours set on this look-and-feel, not for ones it
        // falls back to.
        EXPECT_TRUE (lookAndFeel.isColourSpecified (entry.id));
        EXPECT_EQ (lookAndFeel.findColour (entry.id), entry.colour);
    }

    // Ties the raw ids in the table to the framework's named constants, so a change of id values
    // fails here instead of quietly checking another colour.
    EXPECT_EQ (juce::ComboBox::textColourId, 0x1000a00);
    EXPECT_EQ (juce::PopupMenu::backgroundColourId, 0x1000700);
    EXPECT_EQ (juce::DrawableButton::backgroundOnColourId, 0x1004012);
}

TEST (KXDefaultLAF, MenusAndWindowsGetNoFrameworkShadow)
{
    KXDefaultLAF lookAndFeel;
    juce::Component window;
    // A null shadower means the framework attaches no drop shadow of its own to menus or windows.
    EXPECT_EQ (lookAndFeel.createDropShadowerForComponent (window), nullptr);
}

TEST (KXDefaultLAF, ButtonsPaintOnWhenPressedOrToggledButNotWhenARightClickIsIgnored)
{
    KXDefaultLAF lookAndFeel;
    juce::TextButton button ("SAVE");
    button.setSize (200, 60);

    // The third argument of paintTextButton is whether the button is pressed, so off and pressed
    // are the two reference faces.
    const auto off = KXTest::paintTextButton (lookAndFeel, button, false);
    const auto pressed = KXTest::paintTextButton (lookAndFeel, button, true);

    // With this property set, a press paints exactly like no press at all.
    button.getProperties().set ("isRightMouseButtonAndIgnore", true);
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, true), off));

    // A toggled button paints the lit face whether pressed or not, even while the right-click mark
    // is still set.
    button.setToggleState (true, juce::dontSendNotification);
    const auto toggled = KXTest::paintTextButton (lookAndFeel, button, false);
    EXPECT_TRUE (samePixels (toggled, pressed));
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, true), pressed));

    button.getProperties().set ("isRightMouseButtonAndIgnore", false);
    // Clearing the mark leaves a pressed toggled button lit, as before.
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, true), pressed));

    // Away from the text and the light rim along the top, the face shows its colour; the text
    // is white when on and pale when off.
    EXPECT_EQ (off.getPixelAt (30, 40), KXColours::textButtonBackgroundInactive);
    // Pixel (30, 40) lies on the face, away from the text and the rim along the top.
    EXPECT_EQ (pressed.getPixelAt (30, 40), KXColours::textButtonBackgroundActive);
    EXPECT_GT (countPixels (pressed, KXColours::whiteActiveText), 0);
    // Off buttons use only the pale text colour, never the white one.
    EXPECT_EQ (countPixels (off, KXColours::whiteActiveText), 0);
    EXPECT_GT (countPixels (off, KXColours::whiteInactiveText), 0);
}

TEST (KXDefaultLAF, ButtonTextIsBoldAtAFifthOfTheButtonsOwnHeight)
{
    KXDefaultLAF lookAndFeel;
    juce::TextButton button ("OK");
    button.setSize (100, 40);

    // The height argument 999 is ignored: the font follows the button's own 40-pixel height,
    // giving 8.4, which is 0.21 of it.
    const auto font = lookAndFeel.getTextButtonFont (button, 999);
    EXPECT_FLOAT_EQ (font.getHeight(), 8.4f);
    // The face must be the product's bold typeface, not just any font of that height.
    EXPECT_EQ (font.getTypefacePtr(), KXFonts::bold (8.4f).getTypefacePtr());
}

TEST (KXDefaultLAF, MenuItemsMeasureTheirTextInTheFrameworksMenuFont)
{
    KXDefaultLAF lookAndFeel;
    const juce::String text ("Learn MIDI CC");
    // The framework's menu font is 17 pixels high, so item widths are measured in that font, not
    // the product's bold face.
    const juce::Font menuFont (17.0f);

    int width = 77, height = 0;
    // A separator gets height 1 and keeps the width it came in with, 77.
    lookAndFeel.getIdealPopupMenuItemSize (text, true, 0, width, height);
    EXPECT_EQ (height, 1);
    EXPECT_EQ (width, 77);

    // Each width adds the item height plus 20 to the text: 22 + 20 = 42 here, 30 + 20 = 50 next,
    // and 13 + 20 = 33 after that.
    lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, width, height);
    EXPECT_EQ (height, 22);
    EXPECT_EQ (width, textWidth (menuFont, text) + 42);

    lookAndFeel.getIdealPopupMenuItemSize (text, false, 30, width, height);
    EXPECT_EQ (height, 30);
    EXPECT_EQ (width, textWidth (menuFont, text) + 50);

    // A small standard height shrinks the font to 1/1.3 of it.
    lookAndFeel.getIdealPopupMenuItemSize (text, false, 13, width, height);
    // 13 / 1.3 gives the 10-pixel font used to measure the text.
    EXPECT_EQ (height, 13);
    EXPECT_EQ (width, textWidth (menuFont.withHeight (10.0f), text) + 33);

    // Both border queries give 0, so a menu is as high as its items alone.
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 0);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options()), 0);
}

TEST (KXDefaultLAF, MenuItemTextFollowsTickAndHighlightWhileOnlyActiveItemsGetTheBar)
{
    KXDefaultLAF lookAndFeel;
    const juce::Rectangle<int> area (0, 0, 240, 80);

    // Paints one plain item: no separator, no sub-menu and no icon, so only active, highlighted
    // and ticked vary.
    const auto item = [&] (bool active, bool highlighted, bool ticked)
    {
        return paintImage (240, 80,
                           [&] (juce::Graphics& g) {
                               lookAndFeel.drawPopupMenuItem (g, area, false, active, highlighted, ticked, false,
                                                              "Item", {}, nullptr, nullptr);
                           });
    };

    // Text is white when the item is ticked or highlighted, even if inactive. The half-opaque bar
    // appears only for an item that is both active and highlighted.
    const struct
    {
        bool active, highlighted, ticked;
        juce::Colour text;
        juce::Colour bar;
    } cases[] = {
        {true, false, false, KXColours::whiteInactiveText, juce::Colour (0x00000000)},
        {true, false, true, KXColours::whiteActiveText, juce::Colour (0x00000000)},
        {true, true, false, KXColours::whiteActiveText, KXColours::buttonActive.withAlpha ((juce::uint8) 0x80)},
        {false, true, false, KXColours::whiteActiveText, juce::Colour (0x00000000)},
        {false, false, false, KXColours::whiteInactiveText, juce::Colour (0x00000000)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.active << c.highlighted << c.ticked);
        const auto image = item (c.active, c.highlighted, c.ticked);
        // Pixel (20, 40) is inside where the bar is drawn. It must be transparent whenever no bar
        // is expected.
        EXPECT_TRUE (closeTo (image.getPixelAt (20, 40), c.bar)) << image.getPixelAt (20, 40).toString();
        // Column 2 stays clear even with a bar, so the bar is inset and rounded.
        EXPECT_EQ (image.getPixelAt (2, 40).getAlpha(), 0); // outside the rounded bar
        const auto otherText =
            c.text == KXColours::whiteActiveText ? KXColours::whiteInactiveText : KXColours::whiteActiveText;
        // The other text colour must be absent, so the text is drawn in exactly one of the two
        // colours.
        EXPECT_EQ (countPixels (image, otherText), 0);
    }

    // These two counts make sure the text is drawn at all, since the loop checks only for the
    // absent colour.
    EXPECT_GT (countPixels (item (true, false, true), KXColours::whiteActiveText), 0);
    EXPECT_GT (countPixels (item (true, false, false), KXColours::whiteInactiveText), 0);
}

TEST (KXDefaultLAF, SeparatorsAreAHalfPixelLineAndMissingIconsAreSkipped)
{
    KXDefaultLAF lookAndFeel;

    // An 11-pixel separator item draws its line on row 5 only, across the whole width. Partial
    // alpha is why the colour is compared at full opacity.
    const auto separator = paintImage (100, 11,
                                       [&] (juce::Graphics& g) {
                                           lookAndFeel.drawPopupMenuItem (g, {0, 0, 100, 11}, true, true, false, false,
                                                                          false, {}, {}, nullptr, nullptr);
                                       });
    EXPECT_TRUE (closeTo (separator.getPixelAt (50, 5).withAlpha ((juce::uint8) 0xFF), KXColours::blueTextInactive));
    EXPECT_GT (separator.getPixelAt (0, 5).getAlpha(), 0);
    EXPECT_GT (separator.getPixelAt (99, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (50, 4).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (50, 6).getAlpha(), 0);

    // No menu of the product has sub-menus and the resources hold no sub-menu arrow: the item
    // is drawn as if it had none.
    const auto plain = paintImage (200, 45,
                                   [&] (juce::Graphics& g) {
                                       lookAndFeel.drawPopupMenuItem (g, {0, 0, 200, 45}, false, true, true, false,
                                                                      false, "A", {}, nullptr, nullptr);
                                   });
    // hasSubMenu is the only argument that differs from the plain item, and the two images must
    // match.
    const auto withSubMenu = paintImage (200, 45,
                                         [&] (juce::Graphics& g) {
                                             lookAndFeel.drawPopupMenuItem (g, {0, 0, 200, 45}, false, true, true,
                                                                            false, true, "A", {}, nullptr, nullptr);
                                         });
    EXPECT_TRUE (samePixels (plain, withSubMenu));
}

TEST (KXDefaultLAF, MenuBackgroundIsARoundedPanelWithALightOutline)
{
    KXDefaultLAF lookAndFeel;
    const auto image =
        paintImage (200, 100, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 200, 100); });

    // The centre shows the fill colour. The corners stay transparent, and the top edge is greener
    // than the fill, where the lighter outline lies.
    EXPECT_EQ (image.getPixelAt (100, 50), KXColours::sliderInactive);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // the rounded corner shows what lies beneath
    EXPECT_EQ (image.getPixelAt (199, 99).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (100, 0).getGreen(), KXColours::sliderInactive.getGreen()); // lit by the outline
}

TEST (KXDefaultLAF, ComboBoxIsAlwaysLitAndItsTextIsDrawnOnce)
{
    KXDefaultLAF lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("C3", 1);
    box.addItem ("C4", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setBounds (0, 0, 240, 50);

    // The whole component, label included, paints exactly what the look-and-feel draws alone:
    // the framework's own label text is invisible.
    const auto whole = KXTest::snapshot (box);
    const auto drawn =
        paintImage (240, 50, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 1, 1, true, 0, 0, 1, 1, box); });
    EXPECT_TRUE (samePixels (whole, drawn));
    EXPECT_GT (countPixels (drawn, KXColours::whiteActiveText), 0);

    const auto withoutText = paintImage (240, 50,
                                         [&] (juce::Graphics& g)
                                         {
                                             // Clearing the selection inside the painting lambda
                                             // removes the text before drawComboBox runs. The
                                             // image must then differ from the one with text.
                                             box.setSelectedId (0, juce::dontSendNotification);
                                             lookAndFeel.drawComboBox (g, 1, 1, false, 0, 0, 1, 1, box);
                                         });
    EXPECT_FALSE (samePixels (drawn, withoutText));

    // Pixel (40, 35) lies on the box's own background, below the text.
    EXPECT_EQ (drawn.getPixelAt (40, 35), KXColours::comboBoxBackground);
    box.setLookAndFeel (nullptr);
}

TEST (KXDefaultLAF, CornerResizerDrawsDiagonalStrokesInsideItsInset)
{
    KXDefaultLAF lookAndFeel;
    // In a 40-pixel corner an inset of 7 on each side leaves 40 - 14 = 26 pixels for the strokes.
    const auto image =
        paintImage (40, 40, [&] (juce::Graphics& g) { lookAndFeel.drawCornerResizer (g, 40, 40, true, true); });

    // inset = 7: nothing outside (7, 7, 26, 26)
    const auto area = paintedArea (image);
    EXPECT_FALSE (area.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (7, 7, 26, 26).contains (area)) << area.toString();
    // The centre pixel lies on a stroke. It is compared at full opacity because antialiasing
    // lowers its alpha.
    EXPECT_TRUE (closeTo (image.getPixelAt (20, 20).withAlpha ((juce::uint8) 0xFF), KXColours::blueTextInactive));
}

TEST (KXDefaultLAF, TitleBarKeepsItsNameInsideTheTitleSpace)
{
    KXDefaultLAF lookAndFeel;
    // The final false keeps the window off the desktop. Only its name is used for painting.
    juce::DocumentWindow window ("Vellip", juce::Colours::black, juce::DocumentWindow::allButtons, false);

    // A column counts as part of the name if any pixel in it differs from the title bar
    // background.
    const auto nameColumns = [] (const juce::Image& image)
    { return KXTest::columnsWhere (image, [] (juce::Colour c) { return c != KXColours::background; }); };

    // The title space runs from 40 to 540. Its centre would give start + end of about 580, while
    // the near-600 sum shows the name is centred on the whole 600-pixel bar.
    const auto centred =
        paintImage (600, 30,
                    [&] (juce::Graphics& g)
                    { lookAndFeel.drawDocumentWindowTitleBar (window, g, 600, 30, 40, 500, nullptr, false); });
    const auto columns = nameColumns (centred);
    EXPECT_EQ (centred.getPixelAt (2, 2), KXColours::background);
    EXPECT_NEAR (columns.getStart() + columns.getEnd(), 600, 4);

    // A name far wider than the 150-pixel space from 40 to 190 must start at its left edge and be
    // cut off within it.
    window.setName ("A window name that is far wider than the little space for its title");
    const auto shortened =
        paintImage (600, 30,
                    [&] (juce::Graphics& g)
                    { lookAndFeel.drawDocumentWindowTitleBar (window, g, 600, 30, 40, 150, nullptr, false); });
    const auto shortenedColumns = nameColumns (shortened);
    EXPECT_GE (shortenedColumns.getStart(), 40);
    EXPECT_LE (shortenedColumns.getEnd(), 190);
    EXPECT_LE (shortenedColumns.getStart(), 42);

    const auto nothing =
        paintImage (600, 30,
                    [&] (juce::Graphics& g)
                    {
                        // A bar of zero width or zero height draws nothing at all.
                        lookAndFeel.drawDocumentWindowTitleBar (window, g, 0, 30, 40, 150, nullptr, false);
                        lookAndFeel.drawDocumentWindowTitleBar (window, g, 600, 0, 40, 150, nullptr, false);
                    });
    EXPECT_TRUE (paintedArea (nothing).isEmpty());
}

TEST (KXDefaultLAF, StopsBeingTheDesktopDefaultBeforeItIsDestroyed)
{
    // Counts lookAndFeelChanged calls, so the test can see when the window is told that its look
    // changed.
    struct Window : KXTest::HeadlessWindow
    {
        void lookAndFeelChanged() override { ++changes; }
        int changes = 0;
    };

    auto& desktop = juce::Desktop::getInstance();
    Window window;
    window.setSize (100, 100);
    window.show();

    auto lookAndFeel = std::make_unique<KXDefaultLAF>();
    // The window has no look-and-feel of its own, so it follows the desktop default.
    desktop.setDefaultLookAndFeel (lookAndFeel.get());
    EXPECT_EQ (&window.getLookAndFeel(), lookAndFeel.get());
    const int changesWhileInstalled = window.changes;

    // Destroying the look-and-feel must hand the desktop back to another default and notify the
    // window, so nothing keeps pointing at the freed object.
    lookAndFeel.reset();

    EXPECT_GT (window.changes, changesWhileInstalled);
    EXPECT_EQ (dynamic_cast<KXDefaultLAF*> (&desktop.getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (&window.getLookAndFeel(), &desktop.getDefaultLookAndFeel());
}

TEST (KXDefaultLAF, ScrollbarThumbsAreCapsulesWithoutATrack)
{
    KXDefaultLAF lookAndFeel;
    juce::ScrollBar bar (true);

    const auto vertical = paintImage (
        10, 100,
        [&] (juce::Graphics& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 50, false, false); });
    // Thumb at 20 with length 50 and the mouse not over it: only a 4-pixel-wide strip at the left
    // edge is painted, with no track around it.
    EXPECT_EQ (paintedArea (vertical), juce::Rectangle<int> (0, 20, 4, 50));
    EXPECT_EQ (vertical.getPixelAt (2, 45), KXColours::sliderActive);

    const auto horizontal = paintImage (
        100, 10,
        [&] (juce::Graphics& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 100, 10, false, 30, 40, true, false); });
    // A horizontal thumb at 30 of length 40 fills the full 10-pixel height, and the mouse being
    // over it brightens it by 0.1.
    EXPECT_EQ (paintedArea (horizontal), juce::Rectangle<int> (30, 0, 40, 10));
    EXPECT_EQ (horizontal.getPixelAt (50, 5), KXColours::sliderActive.brighter (0.1f));
}

TEST (KXDefaultLAF, TextFieldsAreRoundedInTheirOwnColourWithoutOutline)
{
    KXDefaultLAF lookAndFeel;
    juce::TextEditor editor;
    // The fill must come from the editor's own background colour, not from one fixed in the
    // look-and-feel.
    editor.setColour (juce::TextEditor::backgroundColourId, KXColours::warningWindowBackground);

    const auto image = paintImage (200, 40,
                                   [&] (juce::Graphics& g)
                                   {
                                       lookAndFeel.fillTextEditorBackground (g, 200, 40, editor);
                                       lookAndFeel.drawTextEditorOutline (g, 200, 40, editor);
                                   });

    EXPECT_EQ (image.getPixelAt (100, 20), KXColours::warningWindowBackground);
    // Transparent corners show the rounding, and no outline is drawn over them.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (199, 39).getAlpha(), 0);
}
