/*
 * Paints the face of an icon button: a blurred shadow of a rounded shape, then a bevelled face
 * over it. The face is lit while the button is down or toggled on. A down state caused by a
 * let-through right-click is left unlit.
 */
#include "gui_kit/KXDrawableButtonLAF.h"

#include "foundation/KXPaint.h"
#include "gui_kit/KXRightClick.h"

KXDrawableButtonLAF::KXDrawableButtonLAF()
{
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

KXDrawableButtonLAF::~KXDrawableButtonLAF() = default;

void KXDrawableButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool down)
{
    // A right-click let through to the MIDI-learn menu must not light the button.
    const bool on = (down && !KXRightClick::wasIgnored (button)) || button.getToggleState();

    // Example: for a 100x40 button with 12 percent margin, margin is 4.8 and the shadow covers
    // 90.4x30.4 at (4.8, 5.05). The face is then 88.4x28.4 at (5.8, 5.55), so it sits slightly
    // high and the shadow shows mostly below it.
    const float margin = marginPercent * 0.01f * (float) button.getHeight();
    const auto shadowArea = button.getLocalBounds().toFloat().reduced (margin).translated (0.0f, 0.25f);
    KXPaint::realShadow (g, shadow, shadowArea, cornerPercent);

    const auto faceArea = shadowArea.reduced (1.0f).translated (0.0f, -0.5f);
    KXPaint::bevel (g, faceArea, on, cornerPercent, onColour, offColour);
}
