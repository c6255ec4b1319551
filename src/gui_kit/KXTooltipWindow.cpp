/*
 * Gives the tooltip window its own look-and-feel. getTooltipBounds counts the wrapped lines of a
 * tip to size a box, then places it right of and above the mouse, inside the parent area.
 * drawTooltip fills that box with a rounded dark panel, a thin outline and centred text. The
 * window installs the look-and-feel on itself at construction and removes it at destruction.
 * getTipFor returns nothing while toolTipsActive is false.
 */
#include "gui_kit/KXTooltipWindow.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"

namespace
{
constexpr int delayBeforeTipMilliseconds = 700;
constexpr float fontHeight = 15.0f;
constexpr int widestLine = 300;
constexpr int widestText = 280;
constexpr int padding = 10;
constexpr int lineSpacing = 5;
constexpr int distanceFromMouse = 20;
constexpr int distanceFromEdge = 10;
constexpr float corner = 2.5f;
constexpr int mostLines = 10;

int roundedUp (float width)
{
    return static_cast<int> (std::ceil (width));
}
} // namespace

juce::Rectangle<int> KXTooltipWindow::KXTooltipLAF::getTooltipBounds (const juce::String& tipText,
                                                                      juce::Point<int> screenPos,
                                                                      juce::Rectangle<int> parentArea)
{
    const auto font = KXFonts::regular (fontHeight);

    // Counts the lines the box needs: a word starts a new line when the current one, with it,
    // would be wider than widestLine. Every line is measured with a leading space.
    int lines = 1;
    juce::String line;

    for (const auto& word : juce::StringArray::fromTokens (tipText, " \n\r\t", ""))
    {
        // Widths are rounded up, so a line measuring 300.2 px counts as 301 and the word moves to
        // a new line.
        if (roundedUp (font.getStringWidthFloat (line + " " + word)) > widestLine)
        {
            line.clear();
            ++lines;
        }

        line << " " << word;
    }

    // The width comes from the unwrapped text capped at 280: a short tip's box fits its text, and
    // a long tip's box is 280 + 2 × 10 = 300 px wide.
    const int textW = std::min (roundedUp (font.getStringWidthFloat (tipText)), widestText);
    const int width = textW + 2 * padding;
    // Each line takes the truncated font height plus 5 px, with 10 px added once: at 15 px per
    // font, 3 lines give 20 × 3 + 10 = 70 px.
    const int height = (static_cast<int> (font.getHeight()) + lineSpacing) * lines + padding;

    // Example: with the area's right edge at 1000, textW 280 and the mouse at x 700, 700 + 280 +
    // 40 = 1020 overshoots, so x becomes 1000 − 280 − 30 = 690.
    const int x = screenPos.x + textW + 2 * distanceFromMouse <= parentArea.getRight()
                      ? screenPos.x + distanceFromMouse
                      : parentArea.getRight() - textW - 3 * distanceFromEdge;

    const int above = screenPos.y - height - distanceFromEdge;
    // When there is no room above the mouse, the box moves to 10 px below the top of the area.
    const int y = above >= parentArea.getY() ? above : parentArea.getY() + distanceFromEdge;

    return {x, y, width, height};
}

void KXTooltipWindow::KXTooltipLAF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));

    g.setColour (KXColours::background);
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (KXColours::blueTextInactive);
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::regular (fontHeight));
    // The text is inset by 5 px on each side and may wrap to at most ten lines.
    g.drawFittedText (text, padding / 2, padding / 2, std::max (0, width - padding), std::max (0, height - padding),
                      juce::Justification::centred, mostLines, 0.0f);
}

KXTooltipWindow::KXTooltipWindow() : juce::TooltipWindow (nullptr, delayBeforeTipMilliseconds)
{
    setLookAndFeel (&tooltipLAF);
}

KXTooltipWindow::~KXTooltipWindow()
{
    // Detaches the look-and-feel before the tooltipLAF member it points to is destroyed.
    setLookAndFeel (nullptr);
}

juce::String KXTooltipWindow::getTipFor (juce::Component& component)
{
    if (!toolTipsActive)
        return {};

    return juce::TooltipWindow::getTipFor (component);
}
