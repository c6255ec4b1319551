/*
 * Tests the tooltip window and its look and feel. getTooltipBounds sizes the box from the text's
 * width in the regular 15-pixel font plus 20 of padding, capped at 300 wide, with 20 pixels per
 * wrapped line plus 10. It places the box 20 right of and 40 above the mouse, and keeps it inside
 * the display's right and top edges. drawTooltip paints a dark outlined box with white text.
 * KXTooltipWindow is shared through juce::SharedResourcePointer, so all holders see one window and
 * one toolTipsActive switch until the last holder goes. Tests that show real tips need a display
 * and pump the message loop.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "gui_kit/KXTooltipWindow.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestHelpers.h"

using KXTest::countPixels;
using KXTest::paintImage;

namespace
{
const juce::String shortTip ("Undo the last action.");
const juce::String longTip ("Determines the complexity of the sequence. Higher values will result in sequences with "
                            "more varied steps, and lower values will produce sequences with less variation, making "
                            "the sound we are processing undergo fewer changes.");
const juce::Rectangle<int> screen (0, 0, 1920, 1080);

// Rounds the text width up to whole pixels, the measure the box widths are checked against.
int widthOf (const juce::String& text)
{
    return static_cast<int> (std::ceil (KXFonts::regular (15.0f).getStringWidthFloat (text)));
}

/** A real window on the display with one button that has a tooltip. */
struct WindowWithTip : juce::Component
{
    // A real, opaque, black desktop window at (400, 300), made with no style flags and holding one
    // button with the short tip.
    WindowWithTip()
    {
        button.setTooltip (shortTip);
        addAndMakeVisible (button);
        button.setBounds (50, 50, 200, 100);
        setBounds (400, 300, 300, 200);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::TextButton button{"UNDO"};
};
} // namespace

TEST (KXTooltipWindow, AShortTipGetsAOneLineBoxRightOfAndAboveTheMouse)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;
    const int textW = widthOf (shortTip);
    // Below the 280 cap, so the short tip fits on one line.
    ASSERT_LT (textW, 280);

    const auto bounds = lookAndFeel.getTooltipBounds (shortTip, {500, 400}, screen);
    // x = 500 + 20. y = 400 − 30 − 10 = 360, so the 30-high box ends 10 above the mouse.
    EXPECT_EQ (bounds, juce::Rectangle<int> (520, 400 - 30 - 10, textW + 20, 30));
}

TEST (KXTooltipWindow, ALongTipIsThreeHundredWideAndTwentyHigherPerLine)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;

    // Words of a known width: each "MMMMMMMMMM" with its leading space.
    const auto word = juce::String ("MMMMMMMMMM");
    // Each word is measured with its leading space, so wordsPerLine words fill at most 300.
    const int wordsPerLine = 300 / widthOf (" " + word);
    ASSERT_GE (wordsPerLine, 1);

    for (const int lines : {1, 2, 3, 5})
    {
        juce::StringArray words;
        for (int i = 0; i < lines * wordsPerLine; ++i)
            words.add (word);

        const auto text = words.joinIntoString (" ");
        const auto bounds = lookAndFeel.getTooltipBounds (text, {500, 600}, screen);
        // For example, three lines give 20 × 3 + 10 = 70, and the width is the text's width capped
        // at 280, plus 20.
        EXPECT_EQ (bounds.getHeight(), 20 * lines + 10) << lines;
        EXPECT_EQ (bounds.getWidth(), std::min (widthOf (text), 280) + 20) << lines;
    }

    // The long tip wraps to at least three lines at the full width of 300.
    const auto bounds = lookAndFeel.getTooltipBounds (longTip, {500, 600}, screen);
    EXPECT_EQ (bounds.getWidth(), 300);
    EXPECT_GE (bounds.getHeight(), 70);
    EXPECT_EQ ((bounds.getHeight() - 10) % 20, 0);
}

TEST (KXTooltipWindow, AFirstWordWiderThanALineCountsALineOfItsOwn)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;
    const auto hugeWord = juce::String::repeatedString ("W", 40);
    ASSERT_GT (widthOf (" " + hugeWord), 300);

    // Height 50 is two lines: the oversized first word takes a line to itself.
    EXPECT_EQ (lookAndFeel.getTooltipBounds (hugeWord, {500, 600}, screen).getHeight(), 50);

    // Separators in a row give empty words, which still take a space each.
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("A\n\n\tB", {500, 600}, screen).getHeight(), 30);
}

// The display's right edge is 1100 and its top is 50. A box may touch the right edge when it fits;
// a box that would pass it is pulled left to end 10 short. A box that would start above the top is
// placed 10 below it.
TEST (KXTooltipWindow, TheBoxStaysInsideTheDisplayAtItsRightAndTopEdges)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;
    const int textW = widthOf (shortTip);
    const juce::Rectangle<int> display (100, 50, 1000, 700);

    const struct
    {
        juce::Point<int> mouse;
        int x, y;
    } cases[] = {
        {{600, 400}, 620, 360},                             // room everywhere
        {{1100 - textW - 40, 400}, 1100 - textW - 20, 360}, // just fits on the right
        {{1100 - textW - 39, 400}, 1100 - textW - 30, 360}, // one pixel too far: moved left
        {{1095, 400}, 1100 - textW - 30, 360},
        {{600, 50 + 40}, 620, 50},           // just fits above
        {{600, 50 + 39}, 620, 60},           // one pixel too high: placed below the top
        {{1095, 60}, 1100 - textW - 30, 60}, // top right corner
    };

    for (const auto& c : cases)
    {
        const auto bounds = lookAndFeel.getTooltipBounds (shortTip, c.mouse, display);
        EXPECT_EQ (bounds.getPosition(), juce::Point<int> (c.x, c.y)) << c.mouse.toString();
        EXPECT_EQ (bounds.getWidth(), textW + 20);

        // Only a box that was moved left is checked for the 10-pixel gap on the right.
        if (c.x != c.mouse.x + 20)
        {
            EXPECT_EQ (bounds.getRight(), display.getRight() - 10);
        }
    }
}

TEST (KXTooltipWindow, DrawsADarkBoxWithAnOutlineAndWhiteText)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;
    const auto bounds = lookAndFeel.getTooltipBounds (shortTip, {500, 400}, screen);
    const auto image = paintImage (bounds.getWidth(), bounds.getHeight(),
                                   [&] (juce::Graphics& g)
                                   { lookAndFeel.drawTooltip (g, shortTip, bounds.getWidth(), bounds.getHeight()); });

    // (3, 3) lies inside the outline on the dark face; the top row at mid-width is the outline,
    // greener than the face.
    EXPECT_EQ (image.getPixelAt (3, 3), KXColours::background);
    EXPECT_GT (image.getPixelAt (bounds.getWidth() / 2, 0).getGreen(), KXColours::background.getGreen());
    EXPECT_GT (countPixels (image, KXColours::whiteActiveText), 0);
}

TEST (KXTooltipWindow, OneWindowIsSharedUntilTheLastHolderGoes)
{
    {
        // The first holder creates the window. It starts with tips on, uses its own tooltipLAF,
        // and has no parent.
        juce::SharedResourcePointer<KXTooltipWindow> first;
        EXPECT_TRUE (first->toolTipsActive);
        EXPECT_EQ (&first->getLookAndFeel(), &first->tooltipLAF);
        EXPECT_EQ (first->getParentComponent(), nullptr);
        first->toolTipsActive = false;

        {
            // The second holder gets the same object and sees the flag the first one cleared.
            juce::SharedResourcePointer<KXTooltipWindow> second;
            EXPECT_EQ (&second.getObject(), &first.getObject());
            EXPECT_EQ (first.getReferenceCount(), 2);
            EXPECT_FALSE (second->toolTipsActive);
        }

        EXPECT_EQ (first.getReferenceCount(), 1);
    }

    // Once every holder is gone, the next one gets a new window with tips on again.
    juce::SharedResourcePointer<KXTooltipWindow> later;
    EXPECT_EQ (later.getReferenceCount(), 1);
    EXPECT_TRUE (later->toolTipsActive);
}

TEST (KXTooltipWindow, FindsNoTipWhileTipsAreSwitchedOff)
{
    juce::SharedResourcePointer<KXTooltipWindow> tooltips;
    juce::TextButton button;
    button.setTooltip (shortTip);
    juce::Component plain;

    // With tips off, getTipFor returns nothing, even for a component that has a tip.
    tooltips->toolTipsActive = false;
    EXPECT_EQ (tooltips->getTipFor (button), juce::String());
    EXPECT_EQ (tooltips->getTipFor (plain), juce::String());
}

// displayTip places the box by the same rules against the primary display's user area: 20 right of
// and 40 above the mouse, pulled left to end 10 short of the right edge, or put 10 below the top.
TEST (KXTooltipWindow, ShownTipsKeepInsideTheDisplay)
{
    KX_SKIP_WITHOUT_DISPLAY();

    juce::SharedResourcePointer<KXTooltipWindow> tooltips;
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const int textW = widthOf (shortTip);

    const struct
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> expected;
    } cases[] = {
        {area.getCentre(), {area.getCentreX() + 20, area.getCentreY() - 40, textW + 20, 30}},
        {{area.getRight() - 5, area.getCentreY()},
         {area.getRight() - textW - 30, area.getCentreY() - 40, textW + 20, 30}},
        {{area.getCentreX(), area.getY() + 5}, {area.getCentreX() + 20, area.getY() + 10, textW + 20, 30}},
    };

    for (const auto& c : cases)
    {
        tooltips->displayTip (c.mouse, shortTip);
        EXPECT_TRUE (tooltips->isOnDesktop());
        EXPECT_TRUE (tooltips->isVisible());
        EXPECT_EQ (tooltips->getScreenBounds(), c.expected) << c.mouse.toString();
        EXPECT_TRUE (area.contains (tooltips->getScreenBounds()));
        tooltips->hideTip();
        EXPECT_FALSE (tooltips->isVisible());
    }
}

TEST (KXTooltipWindow, TheMouseRestingOnAControlShowsItsTipUnlessTipsAreOff)
{
    KX_SKIP_WITHOUT_DISPLAY();

    juce::SharedResourcePointer<KXTooltipWindow> tooltips;
    WindowWithTip window;
    window.toFront (true);
    // Waits until the process is in front and the window has focus before moving the mouse.
    ASSERT_TRUE (KXTest::pumpUntil (
        [&] { return juce::Process::isForegroundProcess() && window.hasKeyboardFocus (true); }, 20000));

    // The pointer is put over the button, and the window's peer is told of the move as X would
    // tell it. JUCE 7.0.5 leaves the pointer move in Xlib's output buffer and may leave the
    // resulting events in Xlib's queue, where its message loop does not look, so the event is
    // not left to the server.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto overButton = window.button.getScreenBounds().getCentre();
    mouse.setScreenPosition (overButton.toFloat());
    ASSERT_EQ (mouse.getScreenPosition().roundToInt(), overButton); // asking sends the move
    // Empty modifiers make this a plain move, delivered straight to the peer at the button's
    // centre.
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                        window.getLocalPoint (nullptr, overButton).toFloat(), {},
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    // Confirms the move reached the button before waiting for its tip.
    ASSERT_EQ (mouse.getComponentUnderMouse(), &window.button);

    ASSERT_TRUE (KXTest::pumpUntil ([&] { return tooltips->isVisible(); }, 20000));
    EXPECT_EQ (tooltips->getTipFor (window.button), shortTip);
    // The tip appears 20 right of and 40 above the pointer.
    EXPECT_EQ (tooltips->getScreenBounds().getPosition(), overButton + juce::Point<int> (20, -40));

    // While the mouse rests there, a hidden tip comes back after the delay...
    tooltips->hideTip();
    EXPECT_FALSE (tooltips->isVisible());
    ASSERT_TRUE (KXTest::pumpUntil ([&] { return tooltips->isVisible(); }, 20000));

    // ...but not once tips are switched off.
    tooltips->toolTipsActive = false;
    tooltips->hideTip();
    EXPECT_FALSE (tooltips->isVisible());
    EXPECT_EQ (tooltips->getTipFor (window.button), juce::String());
    // This wait is expected to time out after 2 s, so its result is ignored and only the hidden
    // state is checked.
    KXTest::pumpUntil ([&] { return tooltips->isVisible(); }, 2000);
    EXPECT_FALSE (tooltips->isVisible());
}
