/*
 * Paints the presets scroll bar as a capsule track placed by fractions of the bar's own width,
 * ignoring the rectangle and orientation passed in. The track clip is set first, so the fading
 * gradient and the thumb both stay inside its rounded outline.
 */
#include "gui_kit/KXPresetsScrollbarLAF.h"

#include <algorithm>

#include "foundation/KXColours.h"

namespace
{
// For a bar 100 pixels wide the track starts at x 56.3 and is 15.4 wide, which gives a corner
// radius of 7.7.
constexpr float trackLeftOfWidth = 0.563f;
constexpr float trackWidthOfWidth = 0.154f;
constexpr juce::uint8 trackBottomAlpha = 0x1a;
constexpr float thumbHighlight = 0.1f;
} // namespace

void KXPresetsScrollbarLAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int, int, int, int, bool,
                                           int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    const float width = static_cast<float> (scrollbar.getWidth());
    const float height = static_cast<float> (scrollbar.getHeight());
    const float left = trackLeftOfWidth * width;
    const float trackWidth = trackWidthOfWidth * width;
    const float corner = 0.5f * trackWidth;

    juce::Path track;
    track.addRoundedRectangle (left, 0.0f, trackWidth, height, corner);
    g.reduceClipRegion (track);

    g.setGradientFill ({KXColours::verticalRangeActiveBar, left, 0.0f,
                        KXColours::verticalRangeActiveBar.withAlpha (trackBottomAlpha), left, height, false});
    g.fillAll();

    g.setColour (isMouseOver || isMouseDown ? KXColours::whiteActiveText.brighter (thumbHighlight)
                                            : KXColours::whiteActiveText);
    // A negative thumb size is drawn as zero height.
    g.fillRoundedRectangle (left, static_cast<float> (thumbStartPosition), trackWidth,
                            static_cast<float> (std::max (0, thumbSize)), corner);
}
