/*
 * Tests the text-button look and feel: its default colours and shadow, a font sized as a
 * percentage of the button's own height, the face and text colour it picks for off, pressed,
 * toggled, ignored-right-click and disabled buttons, and the margin around the face. Images come
 * from KXTest::paintTextButton, whose last argument the tests use for the pressed state.
 */
#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "gui_kit/KXDefaultLAF.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "support/KXImageChecks.h"

using KXTest::countPixels;
using KXTest::paintImage;
using KXTest::samePixels;

// Every new look and feel starts with these values; the shadow is black at alpha 0x40, blurred by
// 1 and moved 1 down.
TEST (KXTextButtonLAF, StartsWithTheDefaultsEveryOwnerGets)
{
    KXTextButtonLAF lookAndFeel;
    EXPECT_FLOAT_EQ (lookAndFeel.fontPercent, 22.0f);
    EXPECT_EQ (lookAndFeel.onColour, KXColours::textButtonBackgroundActive);
    EXPECT_EQ (lookAndFeel.offColour, KXColours::textButtonBackgroundInactive);
    EXPECT_EQ (lookAndFeel.textOnColour, KXColours::whiteActiveText);
    EXPECT_EQ (lookAndFeel.textOffColour, KXColours::whiteInactiveText);
    EXPECT_EQ (lookAndFeel.shadow.colour, juce::Colour (0x40000000));
    EXPECT_EQ (lookAndFeel.shadow.radius, 1);
    EXPECT_EQ (lookAndFeel.shadow.offset, juce::Point<int> (0, 1));
}

TEST (KXTextButtonLAF, TextSizeIsAPercentOfTheButtonsOwnHeight)
{
    KXTextButtonLAF lookAndFeel;
    lookAndFeel.fontPercent = 25.0f;
    juce::TextButton button ("SAVE");
    button.setSize (120, 40);

    // The button is 40 high and 25 percent gives 10. The 7 passed as the height does not decide
    // the size, because the button's own height is used.
    const auto font = lookAndFeel.getTextButtonFont (button, 7);
    EXPECT_FLOAT_EQ (font.getHeight(), 10.0f);
    EXPECT_EQ (font.getTypefacePtr(), KXFonts::bold (10.0f).getTypefacePtr());

    KXDefaultLAF defaultLookAndFeel;
    // The default look and feel gives 8.4 for the same 40-high button, which is 21 percent.
    EXPECT_FLOAT_EQ (defaultLookAndFeel.getTextButtonFont (button, 7).getHeight(), 8.4f);
}

TEST (KXTextButtonLAF, PaintsInTheOwnersColours)
{
    KXTextButtonLAF lookAndFeel;
    lookAndFeel.onColour = KXColours::buttonActive;
    lookAndFeel.offColour = KXColours::selectedItem;
    lookAndFeel.textOnColour = KXColours::background;
    lookAndFeel.textOffColour = KXColours::complexityThumbColour;

    juce::TextButton button ("IMPORT");
    button.setSize (200, 60);

    // Each state is checked for the presence of one text colour and the absence of the other, to
    // prove only one pair is used. The pixel at (25, 40) lies on the face, left of and below the
    // text.
    const auto off = KXTest::paintTextButton (lookAndFeel, button, false);
    EXPECT_EQ (off.getPixelAt (25, 40), KXColours::selectedItem);
    EXPECT_GT (countPixels (off, KXColours::complexityThumbColour), 0);
    EXPECT_EQ (countPixels (off, KXColours::background), 0);

    const auto pressed = KXTest::paintTextButton (lookAndFeel, button, true);
    EXPECT_EQ (pressed.getPixelAt (25, 40), KXColours::buttonActive);
    EXPECT_GT (countPixels (pressed, KXColours::background), 0);
    EXPECT_EQ (countPixels (pressed, KXColours::complexityThumbColour), 0);

    // An ignored right-click leaves an untoggled button off; a toggled one stays on.
    button.getProperties().set ("isRightMouseButtonAndIgnore", true);
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, true), off));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, true), pressed));
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, false), pressed));

    // Disabled buttons look the same.
    button.setEnabled (false);
    EXPECT_TRUE (samePixels (KXTest::paintTextButton (lookAndFeel, button, false), pressed));
}

// Height 50 gives a margin of 6 (an eighth is 6.25). Pixels at y 1 and x 1 stay transparent, x 191
// is on the face, and x 195 is past its right end at 193.
TEST (KXTextButtonLAF, ShadowAndFaceLeaveAMarginOfAnEighthOfTheHeight)
{
    KXTextButtonLAF lookAndFeel;
    juce::TextButton button;
    button.setSize (200, 50);

    const auto image = KXTest::paintTextButton (lookAndFeel, button, false);

    // margin 6: the face runs from 7 to 193 across and from 6.5 to 42.5 down; the shadow
    // reaches a little beyond it.
    EXPECT_EQ (image.getPixelAt (100, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 30), KXColours::textButtonBackgroundInactive);
    EXPECT_EQ (image.getPixelAt (191, 30), KXColours::textButtonBackgroundInactive);
    EXPECT_NE (image.getPixelAt (195, 30), KXColours::textButtonBackgroundInactive);
}
