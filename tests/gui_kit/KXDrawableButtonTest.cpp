/*
 * Tests the icon button and its look-and-feel: the order of its mouse hooks, how a right click is
 * let through and marked, how the icon square follows the margin and offset percentages, loading
 * images by name, and the colour of the face. The fixture places the button at a known spot in a
 * headless window and records each hook call in events. DesktopMouse then drives real mouse events
 * at it. The geometry, image and face tests need no display and build their buttons directly.
 */
#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXImages.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDrawableButtonLAF.h"
#include "gui_kit/KXRightClick.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"

namespace
{
class DrawableButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Real mouse events need a display. Skipping in SetUp skips every test that uses this
        // fixture.
        KX_SKIP_WITHOUT_DISPLAY();

        window.setBounds (200, 150, 300, 200);
        button.setBounds (40, 40, 120, 60);
        window.addAndMakeVisible (button);
        window.show();

        // Each hook appends its name, so the order of the entries is the order of the calls.
        button.onClick = [this] { events.add ("click"); };
        button.onMouseDown = [this] { events.add ("down"); };
        button.onMouseUp = [this] { events.add ("up"); };
    }

    KXTest::HeadlessWindow window;
    KXDrawableButton button;
    KXTest::DesktopMouse mouse{window};
    juce::StringArray events;
};

/** The colour in the middle of the face that the look-and-feel paints for this button. */
juce::Colour faceColour (KXDrawableButtonLAF& lookAndFeel, KXDrawableButton& button, bool down)
{
    // The image starts fully transparent, so the sampled pixel shows only what the look-and-feel
    // painted.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    // The highlight argument is always false, so only the pressed state varies.
    lookAndFeel.drawDrawableButton (g, button, false, down);
    return image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
}
} // namespace

TEST_F (DrawableButtonFixture, AClickRunsTheHooksAroundTheButtonsOwnHandling)
{
    // A left click gives down, then click, then up: the down hook runs before the button's own
    // handling and the up hook after the click fires.
    mouse.click (button);
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
    EXPECT_FALSE (KXRightClick::wasIgnored (button));
}

TEST_F (DrawableButtonFixture, ARightClickIsLetThroughAndMarked)
{
    mouse.moveTo (button);
    // With ignoreRightClick at its default, a right press marks the button while held and runs no
    // hooks, not even the down hook.
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (KXRightClick::wasIgnored (button));
    mouse.release();
    EXPECT_TRUE (events.isEmpty());

    // With ignoring switched off, a right click runs the same hooks as a left click and leaves no
    // mark.
    button.ignoreRightClick = false;
    mouse.click (button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (KXRightClick::wasIgnored (button));
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

TEST (KXDrawableButton, TheIconSquareFollowsTheMarginAndTheOffset)
{
    struct Case
    {
        int width, height, margin;
        juce::Point<int> offset;
        juce::Rectangle<float> expected;
    };

    // The square starts as a height-sided square centred across the width, so x = (w - h) / 2,
    // then shrinks by the margin percent of the height on each side. For 40 x 100 at 36: x = -30 +
    // 36 = 6, y = 36, side 100 - 72 = 28. Past 50 the side stops at 0. The last case: x = 25 + 18
    // + 10, where the x offset is 10 % of the width and the y offset -10 % of the height, -5; side
    // 50 - 36 = 14.
    const Case cases[] = {
        {40, 100, 36, {}, {6.0f, 36.0f, 28.0f, 28.0f}},
        {40, 100, 50, {}, {-30.0f + 50.0f, 50.0f, 0.0f, 0.0f}},
        {40, 100, 60, {}, {-30.0f + 60.0f, 60.0f, 0.0f, 0.0f}},
        // The extra width is halved as a whole number: 15 / 2 is 7.
        {45, 30, 0, {}, {7.0f, 0.0f, 30.0f, 30.0f}},
        {100, 50, 36, {10, -10}, {25.0f + 18.0f + 10.0f, 18.0f - 5.0f, 14.0f, 14.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " margin " + juce::String (c.margin));
        KXDrawableButton button;
        button.setSize (c.width, c.height);
        button.imageMarginPercent = c.margin;
        button.imageOffsetPercent = c.offset;

        const auto bounds = button.getImageBounds();
        EXPECT_FLOAT_EQ (bounds.getX(), c.expected.getX());
        EXPECT_FLOAT_EQ (bounds.getY(), c.expected.getY());
        EXPECT_FLOAT_EQ (bounds.getWidth(), c.expected.getWidth());
        EXPECT_FLOAT_EQ (bounds.getHeight(), c.expected.getHeight());
    }
}

TEST (KXDrawableButton, IsAnImageFittedButtonWithThePointingHand)
{
    KXDrawableButton button;
    // The style must be ImageFitted so the framework fits the icon inside the square.
    EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The icon is fitted into the square, centred.
    button.setImages (KXImages::get ("dice_on"));
    button.setSize (100, 50);
    auto* icon = button.getCurrentImage();
    ASSERT_NE (icon, nullptr);
    const auto drawn = icon->getDrawableBounds().transformedBy (icon->getTransform());
    // The icon's drawn bounds are centred on the 100 x 50 button and no wider than the 14-pixel
    // square the previous test computes for this size.
    EXPECT_NEAR (drawn.getCentreX(), 50.0f, 0.01f);
    EXPECT_NEAR (drawn.getCentreY(), 25.0f, 0.01f);
    EXPECT_LE (drawn.getWidth(), 14.01f);
}

TEST (KXDrawableButton, ImagesByNameForTogglesAndPushButtons)
{
    // A toggle shows its second image while on; a push button while pressed.
    KXDrawableButton toggle;
    // For a toggle, the down image is the same as the normal one while off. Switching it on
    // replaces the normal image with the second one.
    toggle.setImageNames ("fav_off", "fav_on", true);
    auto* off = toggle.getNormalImage();
    ASSERT_NE (off, nullptr);
    EXPECT_EQ (toggle.getDownImage(), off);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_NE (toggle.getNormalImage(), off);
    EXPECT_NE (toggle.getNormalImage(), nullptr);

    KXDrawableButton push;
    // For a push button the second image appears only while down; hovering keeps the normal image.
    push.setImageNames ("undo_off", "undo_on", false);
    ASSERT_NE (push.getNormalImage(), nullptr);
    EXPECT_NE (push.getDownImage(), push.getNormalImage());
    EXPECT_EQ (push.getOverImage(), push.getNormalImage());

    // Unknown names leave out the images they would have given.
    KXDrawableButton unknownSecond;
    // An unknown second name leaves the down image as the normal one.
    unknownSecond.setImageNames ("undo_off", "no_such_image", false);
    EXPECT_EQ (unknownSecond.getDownImage(), unknownSecond.getNormalImage());

    KXDrawableButton unknown;
    // An unknown first name leaves the button with no images, even though the second name is
    // valid.
    unknown.setImageNames ("no_such_image", "undo_on", false);
    EXPECT_EQ (unknown.getNormalImage(), nullptr);
    EXPECT_EQ (unknown.getDownImage(), nullptr);
}

TEST (KXDrawableButtonLAF, TheFaceIsLitWhilePressedOrOnButNotByAnIgnoredRightClick)
{
    KXDrawableButtonLAF lookAndFeel;
    KXDrawableButton button;
    button.setSize (120, 60);

    // The middle of the face shows the off colour when up and the on colour when pressed.
    EXPECT_EQ (faceColour (lookAndFeel, button, false), KXColours::drawableButtonBackgroundInactive);
    EXPECT_EQ (faceColour (lookAndFeel, button, true), KXColours::drawableButtonBackgroundActive);

    // The right-click mark makes a press paint as up, but a toggled-on button stays lit either
    // way.
    button.getProperties().set (KXRightClick::ignoredProperty, true);
    EXPECT_EQ (faceColour (lookAndFeel, button, true), KXColours::drawableButtonBackgroundInactive);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (faceColour (lookAndFeel, button, true), KXColours::drawableButtonBackgroundActive);
    EXPECT_EQ (faceColour (lookAndFeel, button, false), KXColours::drawableButtonBackgroundActive);

    // onColour replaces the lit colour, so the face takes whatever colour it is set to.
    lookAndFeel.onColour = juce::Colours::red;
    EXPECT_EQ (faceColour (lookAndFeel, button, false), juce::Colours::red);
}

TEST (KXDrawableButtonLAF, PaintsAPillInsetByTheMarginWithAShadowBelow)
{
    KXDrawableButtonLAF lookAndFeel;
    // The framework's own on-state fill is transparent here, so only the pill this look-and-feel
    // paints shows.
    EXPECT_EQ (lookAndFeel.findColour (juce::DrawableButton::backgroundOnColourId), juce::Colours::transparentBlack);

    KXDrawableButton button;
    button.setSize (200, 100);
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawDrawableButton (g, button, false, false);
    }

    // 12 % of the height around the face, with round ends; the corners stay clear.
    EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (16, 16).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 50), KXColours::drawableButtonBackgroundInactive);
    EXPECT_EQ (image.getPixelAt (20, 50), KXColours::drawableButtonBackgroundInactive);
    // The shadow shows under the face, not above it.
    EXPECT_GT (image.getPixelAt (100, 88).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 9).getAlpha(), 0);
}
