#include "editor/KXBackgroundComponent.h"

#include <algorithm>
#include <array>

#include "foundation/KXColours.h"
#include "foundation/KXPixels.h"

namespace
{
// Insets and corners are fractions of the width.
constexpr float outerInsetOfWidth = 0.012999999f;
constexpr float shadowBandOfWidth = 0.03f;
constexpr float innerInsetOfWidth = 0.014672901f;
constexpr float innerCornerOfWidth = 0.009f;

juce::Path roundedRectangle (float inset, float corner, float w, float h)
{
    juce::Path path;
    path.addRoundedRectangle (inset, inset, std::max (0.0f, w - 2.0f * inset), std::max (0.0f, h - 2.0f * inset),
                              corner, corner, true, true, true, true);
    return path;
}

// The whole area less the inside, as four non-overlapping strips.
std::array<juce::Rectangle<int>, 4> borderBand (juce::Rectangle<int> whole, juce::Rectangle<int> inside)
{
    return {{whole.withBottom (inside.getY()), whole.withTop (inside.getBottom()),
             juce::Rectangle<int>::leftTopRightBottom (whole.getX(), inside.getY(), inside.getX(), inside.getBottom()),
             juce::Rectangle<int>::leftTopRightBottom (inside.getRight(), inside.getY(), whole.getRight(),
                                                       inside.getBottom())}};
}
} // namespace

KXBackgroundComponent::KXBackgroundComponent()
{
    setOpaque (true);
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void KXBackgroundComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.fillAll (KXColours::background);

    const float outerInset = w * outerInsetOfWidth;
    const auto outer = roundedRectangle (outerInset, outerInset, w, h);

    // Only a band along the border can show shadow; the inner panel covers the rest. The band is
    // drawn side by side so that the blur is computed for the band alone, not for the whole
    // window.
    const int band = KXPixels::nearest (shadowBandOfWidth, getWidth());
    const juce::Rectangle<int> inside{band, band, std::max (0, getWidth() - 2 * band),
                                      std::max (0, getHeight() - 2 * band)};

    for (const auto& side : borderBand (getLocalBounds(), inside))
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (side);
        shadow.drawForPath (g, outer);
    }

    const auto inner = roundedRectangle (w * innerInsetOfWidth, w * innerCornerOfWidth, w, h);
    g.setGradientFill (juce::ColourGradient (KXColours::mainPanelTopGradient, 0.0f, 0.0f,
                                             KXColours::mainPanelBottomGradient, 0.0f, h, false));
    g.fillPath (inner);
}
