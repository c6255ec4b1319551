#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXPresetsScrollbarLAF.h"
#include "support/KXImageChecks.h"

using KXTest::closeTo;
using KXTest::paintedArea;
using KXTest::paintImage;
using KXTest::samePixels;

namespace
{
juce::Image paintBar (juce::LookAndFeel& lookAndFeel, juce::ScrollBar& bar, bool vertical, bool mouseOver)
{
    return paintImage (bar.getWidth(), bar.getHeight(),
                       [&] (juce::Graphics& g)
                       {
                           // The framework's own geometry arguments are ignored: the bar's size decides.
                           lookAndFeel.drawScrollbar (g, bar, 3, 7, 11, 13, vertical, 40, 60, mouseOver, false);
                       });
}
} // namespace

TEST (KXPresetsScrollbarLAF, DrawsASlimFadingTrackWithAWhiteCapsuleWhateverTheOrientation)
{
    KXPresetsScrollbarLAF lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setSize (100, 200);

    const auto vertical = paintBar (lookAndFeel, bar, true, false);
    EXPECT_TRUE (samePixels (paintBar (lookAndFeel, bar, false, false), vertical));

    // Track (56.3, 0, 15.4, 200): nothing left or right of it.
    const auto area = paintedArea (vertical);
    EXPECT_GE (area.getX(), 56);
    EXPECT_LE (area.getRight(), 72);
    EXPECT_EQ (vertical.getPixelAt (50, 100).getAlpha(), 0);
    EXPECT_EQ (vertical.getPixelAt (75, 100).getAlpha(), 0);

    // The thumb from 40 to 100 is white; the track fades from opaque at the top to nearly clear.
    EXPECT_EQ (vertical.getPixelAt (64, 70), KXColours::whiteActiveText);
    EXPECT_TRUE (closeTo (vertical.getPixelAt (64, 4), KXColours::verticalRangeActiveBar, 8));
    EXPECT_LT (vertical.getPixelAt (64, 190).getAlpha(), 0x30);
    EXPECT_GT (vertical.getPixelAt (64, 190).getAlpha(), 0);

    // White stays white under the mouse.
    EXPECT_TRUE (samePixels (paintBar (lookAndFeel, bar, true, true), vertical));
}
