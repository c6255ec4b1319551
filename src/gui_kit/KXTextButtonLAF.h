#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDropShadow.h"

/** Draws text buttons as bevelled capsules with a soft shadow, in colours and a text size the
    owner chooses. The window-wide look-and-feel draws its buttons with the same painters. */
class KXTextButtonLAF : public juce::LookAndFeel_V4
{
public:
    ~KXTextButtonLAF() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Bold, fontPercent of the button's own height. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** Whether a button paints as on: pressed (unless the press is a right-click the button
        ignores) or toggled on. */
    static bool paintsOn (juce::Button& button, bool shouldDrawButtonAsDown);

    /** The shadow and the bevelled face of a button, in onColour or offColour. */
    static void paintBackground (juce::Graphics& g, juce::Button& button, bool on, KXDropShadow& shadow,
                                 juce::Colour onColour, juce::Colour offColour);

    /** The button's text on one line, squeezed to fit and centred in the whole button. */
    static void paintText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font, juce::Colour colour);

    float fontPercent = 22.0f;
    juce::Colour onColour = KXColours::textButtonBackgroundActive;
    juce::Colour offColour = KXColours::textButtonBackgroundInactive;
    juce::Colour textOnColour = KXColours::whiteActiveText;
    juce::Colour textOffColour = KXColours::whiteInactiveText;
    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};
};
