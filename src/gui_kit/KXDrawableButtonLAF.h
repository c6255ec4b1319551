#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDropShadow.h"

/** The face behind an icon button: a soft shadow and a bevelled pill, lit while the button is
    pressed or on. The icon itself is the button's own drawable, painted over it. */
class KXDrawableButtonLAF : public juce::LookAndFeel_V4
{
public:
    KXDrawableButtonLAF();
    ~KXDrawableButtonLAF() override;

    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted, bool down) override;

    /** Corner radius in percent of the height of the shape. */
    float cornerPercent = 50.0f;
    /** Inset of the face in percent of the button height. */
    float marginPercent = 12.0f;
    juce::Colour onColour = KXColours::drawableButtonBackgroundActive;
    juce::Colour offColour = KXColours::drawableButtonBackgroundInactive;
    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};
};
