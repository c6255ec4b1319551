/*
 * Paints a rounded-rectangle shadow inset from the area and shifted down by the shadow's vertical
 * offset, with a central part of the area clipped away.
 */
#include "foundation/KXPaint.h"

#include <algorithm>

#include "foundation/KXPixels.h"

namespace
{
constexpr float shadowInsetPerHeight = 0.014f;
constexpr float offsetScalePerHeight = 0.5f * 0.01f;
constexpr float untouchedInsetPerWidth = 0.25f;
} // namespace

void KXPaint::realShadow (juce::Graphics& g, KXDropShadow& shadow, const juce::Rectangle<float>& area,
                          float cornerPercent)
{
    const juce::Graphics::ScopedSaveState saved (g);

    const float height = area.getHeight();
    const float inset = shadowInsetPerHeight * height;

    juce::Path shape;
    // Height 100 with offset.y 4 gives an inset of 1.4 and a shift of 4 × 0.005 × 100 = 2, so the
    // shape's top is 3.4 below the area's.
    shape.addRoundedRectangle (area.getX() + inset,
                               area.getY() + inset + (float) shadow.offset.y * offsetScalePerHeight * height,
                               std::max (0.0f, area.getWidth() - 2.0f * inset),
                               std::max (0.0f, height - 2.0f * inset),
                               cornerPercent * 0.01f * height,
                               cornerPercent * 0.01f * height);

    // The area is shrunk by a quarter of its width on every side: a 200 × 100 area leaves a middle
    // 100 wide and 0 high, so nothing is excluded.
    const auto middle = area.reduced (untouchedInsetPerWidth * area.getWidth());
    g.excludeClipRegion ({KXPixels::nearest (middle.getX()), KXPixels::nearest (middle.getY()),
                          std::max (0, KXPixels::nearest (middle.getWidth())),
                          std::max (0, KXPixels::nearest (middle.getHeight()))});

    shadow.drawForPath (g, shape);
}
