/*
 * Combo-box look that hands the box face and the menu items to KXDefaultLAF's shared painters,
 * supplying its own face colour, pointer icon, bold font and text placement. The constructor hides
 * the box's own label text, so only the text drawComboBox paints shows.
 */
#include "gui_kit/KXComboBoxLAF.h"

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXDefaultLAF.h"

namespace
{
constexpr float itemHeightPerFont = 1.7f;
constexpr float fontOfHeight = 0.23f;
// Example: a 30-pixel-high box puts its text at about x = 19, in a bold font of 6.9 pixels.
constexpr float textLeftOfHeight = 0.6333670f;
} // namespace

KXComboBoxLAF::KXComboBoxLAF()
{
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
}

void KXComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String&, const juce::Drawable*,
                                       const juce::Colour*)
{
    KXDefaultLAF::paintMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text);
}

void KXComboBoxLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight)
{
    // With an extra width of 0, an item is exactly as wide as its text, rounded up.
    KXDefaultLAF::measureMenuItem (getPopupMenuFont(), text, isSeparator, standardMenuItemHeight, itemHeightPerFont, 0,
                                   idealWidth, idealHeight);
}

void KXComboBoxLAF::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const float width = static_cast<float> (box.getWidth());
    const float height = static_cast<float> (box.getHeight());
    const juce::Rectangle<int> textArea (KXPixels::nearest (textLeftOfHeight * height), 0, KXPixels::nearest (width),
                                         KXPixels::nearest (height));

    KXDefaultLAF::paintComboBox (g, box, shadow, KXColours::buttonActive, "pointer_down",
                                 KXFonts::bold (fontOfHeight * height), textArea, juce::Justification::centredLeft);
}
