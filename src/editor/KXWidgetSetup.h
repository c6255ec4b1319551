#pragma once

#include <algorithm>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXImages.h"
#include "foundation/KXPaint.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXToolTips.h"

/** What the control panel and its small widgets share when they build and paint their controls. */
namespace KXWidgetSetup
{
/** A fraction of a size cut to whole pixels toward zero. */
inline int trunc (float fraction, int size)
{
    return static_cast<int> (fraction * static_cast<float> (size));
}

/** The help text stored for a control's ID; empty for an ID without one. */
inline juce::String tooltipFor (const juce::String& id)
{
    const auto found = KXToolTips::toolTipsForIDs.find (id);
    return found != KXToolTips::toolTipsForIDs.end() ? found->second : juce::String();
}

/** Gives a control its ID and the help text stored for it. */
template <typename Control> void identify (Control& control, const juce::String& id)
{
    control.setComponentID (id);
    control.setTooltip (tooltipFor (id));
}

/** An icon button showing offImage while off (and not pressed). A toggling button shows onImage
    while its state is on, any other one while it is pressed. A missing image leaves its state
    without an icon. */
inline std::unique_ptr<KXDrawableButton> makeIconButton (const juce::String& id, const juce::String& onImage,
                                                         const juce::String& offImage, bool toggles, int marginPercent,
                                                         juce::Point<int> offsetPercent = {})
{
    auto button = std::make_unique<KXDrawableButton>();
    const auto* off = KXImages::get (offImage);
    const auto* on = KXImages::get (onImage);

    if (toggles)
        button->setImages (off, nullptr, nullptr, nullptr, on);
    else
        button->setImages (off, nullptr, on);

    button->setClickingTogglesState (toggles);
    button->imageMarginPercent = marginPercent;
    button->imageOffsetPercent = offsetPercent;
    identify (*button, id);
    return button;
}

/** A raised plate: its shadow around the rectangle, and the bevelled face a little inside it. */
inline void paintPlate (juce::Graphics& g, KXDropShadow& shadow, juce::Rectangle<float> plate, float cornerPercent,
                        juce::Colour onColour, juce::Colour offColour)
{
    KXPaint::realShadow (g, shadow, plate, cornerPercent);

    const juce::Rectangle<float> face{plate.getX() + 1.0f, plate.getY() + 0.5f,
                                      std::max (0.0f, plate.getWidth() - 2.0f),
                                      std::max (0.0f, plate.getHeight() - 2.0f)};
    KXPaint::bevel (g, face, true, cornerPercent, onColour, offColour);
}

/** The dark rounded panel behind a row of small buttons, 0.051 or 0.17 of the height in from the
    sides; fills it and leaves the clip on it. Returns the panel's rectangle. */
inline juce::Rectangle<float> paintPanel (juce::Graphics& g, juce::Component& widget, float sideMarginPerHeight)
{
    const auto w = static_cast<float> (widget.getWidth());
    const auto h = static_cast<float> (widget.getHeight());
    const juce::Rectangle<float> panel{sideMarginPerHeight * h, 0.1379f * h,
                                       std::max (0.0f, w - 2.0f * sideMarginPerHeight * h),
                                       std::max (0.0f, h - 0.2758f * h)};

    juce::Path outline;
    outline.addRoundedRectangle (panel, 0.18f * panel.getHeight());
    g.reduceClipRegion (outline);
    g.fillAll (KXColours::sliderInactive);
    return panel;
}
} // namespace KXWidgetSetup
