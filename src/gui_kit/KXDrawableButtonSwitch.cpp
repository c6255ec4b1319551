/*
 * Paints a two-position switch: the shared pill and knob from KXSwitch first, then one icon in
 * each half. The toggle state picks which image of each pair is drawn. Each icon is inset from its
 * half by a fraction of the pill height.
 */
#include "gui_kit/KXDrawableButtonSwitch.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXImages.h"

namespace
{
void drawImage (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area)
{
    // An icon missing from the resources leaves its half empty rather than failing the paint.
    if (auto* image = KXImages::get (name))
        image->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

KXDrawableButtonSwitch::KXDrawableButtonSwitch (const juce::String& leftOff, const juce::String& leftOn,
                                                const juce::String& rightOff, const juce::String& rightOn)
    : sideImages{{{leftOff, leftOn}, {rightOff, rightOn}}}
{
}

KXDrawableButtonSwitch::~KXDrawableButtonSwitch() = default;

void KXDrawableButtonSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    // The pill and knob are painted first so the icons land on top of them.
    paintPillAndKnob (g, KXColours::switchButtonBackground, KXColours::textButtonBackgroundInactive);

    const auto parts = geometry();
    const bool on = getToggleState();
    // Example: a pill 30 high with 31 percent gives an inset of 9.3 on every side of each half. A
    // half narrower than 18.6 gets a zero-width icon area.
    const float inset = imagePercent * 0.01f * parts.pillHeight;
    const auto imageArea = [&] (juce::Rectangle<float> half)
    {
        return juce::Rectangle<float> (half.getX() + inset, half.getY() + inset,
                                       std::max (half.getWidth() - 2.0f * inset, 0.0f),
                                       std::max (half.getHeight() - 2.0f * inset, 0.0f));
    };

    // The pairs are used crosswise. Toggled off, the left half shows its on icon and the right its
    // off icon. Toggled on, the left shows off and the right shows on.
    drawImage (g, on ? sideImages[0].off : sideImages[0].on, imageArea (parts.leftHalf()));
    drawImage (g, on ? sideImages[1].on : sideImages[1].off, imageArea (parts.rightHalf()));
}
