/*
 * Paints text buttons for KXTextButtonLAF. The background is a drop shadow inset from every edge
 * by a fraction of the height, with a bevelled face drawn inside it. The text is one bold line
 * sized from fontPercent of the button height. drawButtonBackground and drawButtonText both decide
 * on or off through paintsOn, so the face and the text switch colour together. The static painters
 * take colours and shadow as arguments, so other look-and-feels can reuse them.
 */
#include "gui_kit/KXTextButtonLAF.h"

#include <algorithm>

#include "foundation/KXFonts.h"
#include "foundation/KXPaint.h"
#include "gui_kit/KXRightClick.h"

namespace
{
// The inset on each side as a share of the height: a 50 px tall button gets a 6 px margin.
constexpr float shadowMarginOfHeight = 0.12f;
constexpr float buttonCornerPercent = 18.4f;
} // namespace

void KXTextButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                            bool shouldDrawButtonAsDown)
{
    paintBackground (g, button, paintsOn (button, shouldDrawButtonAsDown), shadow, onColour, offColour);
}

juce::Font KXTextButtonLAF::getTextButtonFont (juce::TextButton& button, int)
{
    // Uses the button's own height and ignores the height argument: with the default 22 percent, a
    // 50 px button gets an 11 px font.
    return KXFonts::bold (fontPercent * 0.01f * static_cast<float> (button.getHeight()));
}

void KXTextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    const bool on = paintsOn (button, shouldDrawButtonAsDown);
    paintText (g, button, getTextButtonFont (button, button.getHeight()), on ? textOnColour : textOffColour);
}

bool KXTextButtonLAF::paintsOn (juce::Button& button, bool shouldDrawButtonAsDown)
{
    // A right-click that the button ignores still reaches it as a press; it must not light it up.
    const bool rightIgnored = button.getProperties().getWithDefault ("isRightMouseButtonAndIgnore", false);
    return (shouldDrawButtonAsDown && !rightIgnored) || button.getToggleState();
}

void KXTextButtonLAF::paintBackground (juce::Graphics& g, juce::Button& button, bool on, KXDropShadow& shadow,
                                       juce::Colour onColour, juce::Colour offColour)
{
    const float width = static_cast<float> (button.getWidth());
    const float height = static_cast<float> (button.getHeight());
    const float margin = shadowMarginOfHeight * height;

    // Sizes are clamped at zero, so a button narrower or shorter than twice the margin gets an
    // empty area rather than a negative one.
    const juce::Rectangle<float> shadowArea (margin, margin, std::max (0.0f, width - 2.0f * margin),
                                             std::max (0.0f, height - 2.0f * margin));
    KXPaint::realShadow (g, shadow, shadowArea, buttonCornerPercent);

    // The face is shifted 1 px right and 0.5 px down and is 2 px narrower and shorter than the
    // shadow area, so it sits inside the shadow.
    const juce::Rectangle<float> bevelArea (margin + 1.0f, margin + 0.5f, std::max (0.0f, width - 2.0f * margin - 2.0f),
                                            std::max (0.0f, height - 2.0f * margin - 2.0f));
    KXPaint::bevel (g, bevelArea, on, buttonCornerPercent, onColour, offColour);
}

void KXTextButtonLAF::paintText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font,
                                 juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                      1, 0.0f);
}
