/*
 * An icon button that gates mouse handling on right-clicks and fits its drawable into a
 * proportional square. Each mouse handler first decides whether the event reaches the base
 * DrawableButton at all, and only when it does runs the panel's onMouseDown or onMouseUp hook
 * afterwards. setImageNames maps KXImages names onto the base's image slots. getImageBounds places
 * the icon from imageMarginPercent and imageOffsetPercent, so icons scale with the button.
 */
#include "gui_kit/KXDrawableButton.h"

#include <algorithm>

#include "foundation/KXImages.h"
#include "gui_kit/KXRightClick.h"

KXDrawableButton::KXDrawableButton() : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KXDrawableButton::~KXDrawableButton() = default;

void KXDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    // When recordPress reports the press as ignored, neither the base handling nor onMouseDown
    // runs, so the button neither arms nor fires.
    if (KXRightClick::recordPress (*this, e, ignoreRightClick))
        return;

    juce::DrawableButton::mouseDown (e);

    if (onMouseDown)
        onMouseDown();
}

void KXDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    // Drags with the popup-menu modifier never reach the base, so a right-drag cannot re-arm the
    // button.
    if (e.mods.isPopupMenu())
        return;

    juce::DrawableButton::mouseDrag (e);
}

void KXDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    // This mirrors mouseDown: a right release with ignoreRightClick set skips both the base
    // release (no click) and the onMouseUp hook.
    if (ignoreRightClick && e.mods.isRightButtonDown())
        return;

    juce::DrawableButton::mouseUp (e);

    if (onMouseUp)
        onMouseUp();
}

void KXDrawableButton::setImageNames (const juce::String& offImage, const juce::String& onImage, bool toggle)
{
    auto* normal = KXImages::get (offImage);

    // Without an off-image the call returns before setImages, so the button keeps whatever images
    // it had.
    if (normal == nullptr)
        return;

    auto* second = KXImages::get (onImage);
    // The slots are normal, over, down, disabled, normalOn. A push button puts the second image in
    // the down slot, and a toggle puts it in the normalOn slot.
    setImages (normal, nullptr, toggle ? nullptr : second, nullptr, toggle ? second : nullptr);
}

juce::Rectangle<float> KXDrawableButton::getImageBounds() const
{
    const int width = getWidth();
    const int height = getHeight();
    // Example: a 100x50 button with the default 36 percent margin gets margin 18 and side 50 - 36
    // = 14, at x = 25 + 18 = 43, y = 18 with no offset. A margin of half the height or more leaves
    // side 0.
    const float margin = (float) imageMarginPercent * 0.01f * (float) height;
    const float side = std::max ((float) height - 2.0f * margin, 0.0f);

    // The integer half of the extra width centres the square on a wide button, as it always has.
    const float x = (float) ((width - height) / 2) + margin + (float) imageOffsetPercent.x * 0.01f * (float) width;
    const float y = margin + (float) imageOffsetPercent.y * 0.01f * (float) height;

    return {x, y, side, side};
}
