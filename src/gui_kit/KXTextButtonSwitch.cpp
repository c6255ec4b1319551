/*
 * Draws a two-label switch on top of KXSwitch's pill and knob. The code writes labels[0] centred
 * over the left half and labels[1] over the right half. While the toggle is off the left label is
 * white and the right one blue; while it is on they swap.
 */
#include "gui_kit/KXTextButtonSwitch.h"

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"

KXTextButtonSwitch::KXTextButtonSwitch (const juce::StringArray& labelsToShow) : labels (labelsToShow) {}

KXTextButtonSwitch::~KXTextButtonSwitch() = default;

void KXTextButtonSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    paintPillAndKnob (g, KXColours::sliderInactive, KXColours::textButtonBackgroundActive);

    const auto parts = geometry();
    const bool on = getToggleState();
    // The font is 30 percent of the pill height, so a 20 px pill gets 6 px text.
    g.setFont (KXFonts::bold (0.3f * parts.pillHeight));

    g.setColour (on ? KXColours::blueTextInactive : KXColours::whiteActiveText);
    // juce::StringArray returns an empty string for an index out of range, so a switch built with
    // fewer than two labels draws blank halves.
    g.drawText (labels[0], parts.leftHalf(), juce::Justification::centred, false);

    g.setColour (on ? KXColours::whiteActiveText : KXColours::blueTextInactive);
    g.drawText (labels[1], parts.rightHalf(), juce::Justification::centred, false);
}
