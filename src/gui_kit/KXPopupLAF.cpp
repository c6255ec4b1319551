/*
 * The look-and-feel for popup menus and their combo boxes. It draws a rounded, outlined menu
 * background and items with a rounded highlight bar and centred single-line text, scaled from each
 * item's height. Borders are zero, so items reach the menu's edges. Combo-box menus open
 * downwards, at least as wide as the box.
 */
#include "gui_kit/KXPopupLAF.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXPixels.h"

namespace
{
// Constants ending in OfWidth are fractions of the item's or header's width; corners are in
// pixels.
constexpr float menuCorner = 7.0f;
constexpr juce::uint8 outlineAlpha = 0x80;
constexpr float separatorMarginOfWidth = 0.05f;
constexpr float barInsetOfWidth = 0.022f;
constexpr float barCorner = 4.0f;
constexpr juce::uint8 highlightAlpha = 0x33;
constexpr float textMarginOfWidth = 0.1f;
constexpr float smallestTextMargin = 5.0f;
constexpr float headerLineMarginOfWidth = 0.08f;
constexpr int placeholderExtraHeight = 5;
constexpr float downArrowOfWidth = 0.25f;
constexpr float upArrowOfWidth = 0.0825f;
} // namespace

KXPopupLAF::KXPopupLAF()
{
    // Transparent backgrounds leave filling to drawPopupMenuBackground's rounded shape, so nothing
    // is filled outside its corners.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
}

void KXPopupLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));

    g.setColour (KXColours::background);
    g.fillRoundedRectangle (bounds, menuCorner);
    g.setColour (KXColours::blueTextInactive.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (bounds, menuCorner, 1.0f);
}

void KXPopupLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                    const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto item = area.toFloat();
    const float x = item.getX(), y = item.getY(), w = item.getWidth(), h = item.getHeight();

    if (isSeparator)
    {
        g.setColour (KXColours::whiteActiveText);
        // Example: a 200x10 separator is a 180-wide, half-pixel line starting 10 in from the left,
        // at y + 4.75.
        g.fillRect (x + separatorMarginOfWidth * w, y + (h - 0.5f) / 2.0f, (1.0f - 2.0f * separatorMarginOfWidth) * w,
                    0.5f);
        return;
    }

    // The saved state restores the clip that reduceClipRegion narrows below, so later items are
    // not clipped to this bar.
    const juce::Graphics::ScopedSaveState saved (g);

    // Example: a 200-wide item has a 4.4 inset. The clip to the bar keeps both the highlight and
    // the text inside the rounded bar.
    const float inset = barInsetOfWidth * w;
    juce::Path bar;
    bar.addRoundedRectangle (x + inset, y + inset, std::max (0.0f, w - 2.0f * inset), std::max (0.0f, h - 2.0f * inset),
                             barCorner);
    g.reduceClipRegion (bar);

    // Inactive items are never highlighted.
    if (isActive && isHighlighted)
        g.fillAll (KXColours::blueTextInactive.withAlpha (highlightAlpha));

    g.setColour (isTicked ? tickedTextColour : itemTextColour);
    g.setFont (getPopupMenuFont().withHeight (fontPercent * 0.01f * h));

    // The margin is a tenth of the width but at least 5: 20 for a 200-wide item, 5 for a 40-wide
    // one.
    const float margin = std::max (textMarginOfWidth * w, smallestTextMargin);
    g.drawFittedText (text, KXPixels::nearest (x + margin), KXPixels::nearest (y),
                      KXPixels::nearest (std::max (0.0f, w - 2.0f * margin)), KXPixels::nearest (h),
                      juce::Justification::centred, 1);
}

void KXPopupLAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             const juce::String& sectionName)
{
    const auto header = area.toFloat();

    g.setColour (KXColours::whiteActiveText);
    g.setFont (getPopupMenuFont().withHeight (fontPercent * 0.01f * header.getHeight()));
    g.drawFittedText (sectionName, area, juce::Justification::centred, 1);

    // The underline is at most 1 pixel high and sits along the header's bottom edge, inset by 8
    // percent of its width on each side.
    const float lineHeight = std::min (header.getHeight(), 1.0f);
    const float margin = headerLineMarginOfWidth * header.getWidth();
    g.fillRect (header.getX() + margin, header.getBottom() - lineHeight,
                std::max (0.0f, header.getWidth() - 2.0f * margin), lineHeight);
}

juce::Font KXPopupLAF::getPopupMenuFont()
{
    // This fixed-height font measures item widths, while drawn items rescale it to fontPercent of
    // their height.
    return KXFonts::bold (menuFontHeight);
}

void KXPopupLAF::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int, bool isScrollUpArrow)
{
    g.setColour (KXColours::whiteActiveText);

    // The resources hold no icon of either name, so the scroll areas stay empty.
    auto* icon = KXImages::get (isScrollUpArrow ? "pointer_down_off" : "pointer_down_on");

    if (icon == nullptr)
        return;

    const float w = static_cast<float> (width);
    // The up arrow's area is 0.0825 of the width high and the down arrow's 0.25, both anchored at
    // the top-left corner.
    icon->drawWithin (g, {0.0f, 0.0f, w, std::max (0.0f, (isScrollUpArrow ? upArrowOfWidth : downArrowOfWidth) * w)},
                      juce::RectanglePlacement::centred, 1.0f);
}

void KXPopupLAF::getIdealPopupMenuItemSize (const juce::String& text, bool, int, int& idealWidth, int& idealHeight)
{
    // The framework's standard height is ignored. An item whose text is exactly "Empty" gets 5
    // extra pixels.
    idealHeight = itemHeight + (text == "Empty" ? placeholderExtraHeight : 0);

    if (sizeItemsToText)
        idealWidth = static_cast<int> (std::ceil (getPopupMenuFont().getStringWidthFloat (text))) + idealHeight;
}

int KXPopupLAF::getPopupMenuBorderSize()
{
    return 0;
}

int KXPopupLAF::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 0;
}

juce::PopupMenu::Options KXPopupLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The menu is attached to the box and kept inside the box's top-level component, and it opens
    // downwards when it can.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withParentComponent (box.getTopLevelComponent())
        .withMinimumWidth (box.getWidth())
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}
