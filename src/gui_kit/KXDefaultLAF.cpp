/*
 * Supplies the window-wide look: scrollbars, text buttons, text editors, popup menus, combo boxes,
 * the corner resizer and the document title bar. Menu items and combo faces are painted through
 * static helpers (paintMenuItem, measureMenuItem, paintComboBox), which other looks such as the
 * combo-box one call with their own sizes, colours and icons. Many framework outline and
 * background colours are made transparent so that these drawings are the only visible ones. Sizes
 * mostly scale with component height through the constants below.
 */
#include "gui_kit/KXDefaultLAF.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXPaint.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXTextButtonLAF.h"

namespace
{
constexpr float scrollThumbHighlight = 0.1f;
constexpr float verticalThumbOfWidth = 0.4f;
constexpr float thumbCornerOfThickness = 0.5f;
constexpr float textFieldCornerOfHeight = 0.185f;
constexpr float buttonFontOfHeight = 0.21f;

constexpr float menuCorner = 10.0f;
constexpr float menuItemInset = 5.0f;
constexpr float menuItemCorner = 5.0f;
constexpr juce::uint8 menuHighlightAlpha = 0x80;
constexpr float menuItemFontOfHeight = 0.27f;
constexpr float menuItemHeightPerFont = 1.3f;
constexpr int menuItemExtraWidth = 20;
constexpr float subMenuArrowOfHeight = 0.3f;
constexpr float subMenuArrowTopOfHeight = 0.35f;
constexpr float subMenuArrowMarginOfWidth = 0.08f;

constexpr float comboMarginOfHeight = 0.12f;
constexpr float comboCornerPercent = 18.5f;
constexpr float comboArrowOfHeight = 0.2f;
constexpr float comboArrowTopOfHeight = 0.4f;
constexpr float comboArrowMarginOfHeight = 0.466f;
constexpr float comboFontOfHeight = 0.24f;
constexpr float comboTextShiftOfHeight = -0.2609810f;

constexpr float resizerInsetOfHeight = 0.18f;
constexpr float resizerLineOfHeight = 0.07f;

constexpr float titleFontOfHeight = 0.6f;

void drawIconIfPresent (juce::Graphics& g, const juce::String& name, const juce::Rectangle<float>& area)
{
    // Icons are looked up by name at paint time; one that the resources lack is left out.
    if (auto* icon = KXImages::get (name))
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

KXDefaultLAF::KXDefaultLAF()
{
    // The popup-menu and combo-box backgrounds go transparent because drawPopupMenuBackground and
    // paintComboBox paint those shapes themselves.
    const auto transparent = juce::Colours::transparentBlack;
    setColour (juce::DrawableButton::backgroundOnColourId, transparent);
    setColour (juce::CaretComponent::caretColourId, KXColours::whiteActiveText);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::ComboBox::textColourId, transparent);
    setColour (juce::PopupMenu::backgroundColourId, transparent);
    setColour (juce::ComboBox::backgroundColourId, transparent);
    setColour (juce::Label::outlineWhenEditingColourId, transparent);
    setColour (juce::Label::outlineColourId, transparent);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, transparent);
}

KXDefaultLAF::~KXDefaultLAF()
{
    auto& desktop = juce::Desktop::getInstance();

    // Clearing the desktop default when it is this object keeps the desktop from holding a pointer
    // to a destroyed look.
    if (&desktop.getDefaultLookAndFeel() == this)
        desktop.setDefaultLookAndFeel (nullptr);
}

void KXDefaultLAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                  bool isMouseDown)
{
    const auto thumbColour =
        isMouseOver || isMouseDown ? KXColours::sliderActive.brighter (scrollThumbHighlight) : KXColours::sliderActive;
    g.setColour (thumbColour);

    // Only the thumb is painted. A vertical thumb sits at x and covers 0.4 of the bar's width; a
    // horizontal one takes the full height.
    if (isScrollbarVertical)
        g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (thumbStartPosition),
                                verticalThumbOfWidth * static_cast<float> (width), static_cast<float> (thumbSize),
                                thumbCornerOfThickness * static_cast<float> (width));
    else
        g.fillRoundedRectangle (static_cast<float> (thumbStartPosition), static_cast<float> (y),
                                static_cast<float> (thumbSize), static_cast<float> (height),
                                thumbCornerOfThickness * static_cast<float> (height));
}

std::unique_ptr<juce::DropShadower> KXDefaultLAF::createDropShadowerForComponent (juce::Component&)
{
    // No drop shadower is made, so components using this look get no framework shadow.
    return nullptr;
}

void KXDefaultLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                         bool shouldDrawButtonAsDown)
{
    // KXTextButtonLAF::paintsOn decides from the button and its pressed state whether the face is
    // lit. drawButtonText uses the same test, so face and text agree.
    KXTextButtonLAF::paintBackground (g, button, KXTextButtonLAF::paintsOn (button, shouldDrawButtonAsDown), shadow,
                                      KXColours::textButtonBackgroundActive, KXColours::textButtonBackgroundInactive);
}

juce::Font KXDefaultLAF::getTextButtonFont (juce::TextButton& button, int)
{
    return KXFonts::bold (buttonFontOfHeight * static_cast<float> (button.getHeight()));
}

void KXDefaultLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    const bool on = KXTextButtonLAF::paintsOn (button, shouldDrawButtonAsDown);
    KXTextButtonLAF::paintText (g, button, getTextButtonFont (button, button.getHeight()),
                                on ? KXColours::whiteActiveText : KXColours::whiteInactiveText);
}

void KXDefaultLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // Example: a 30-pixel-high editor gets corners of radius 5.55.
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height),
                            textFieldCornerOfHeight * static_cast<float> (height));
}

// Left empty, so editors have no outline, matching the transparent outline colours.
void KXDefaultLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void KXDefaultLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));

    juce::Path outline;
    outline.addRoundedRectangle (bounds, menuCorner);
    // Clipping to the rounded shape keeps the corners outside it unpainted; the 1-pixel border is
    // drawn on top of the fill.
    g.reduceClipRegion (outline);

    g.setColour (KXColours::sliderInactive);
    g.fillRoundedRectangle (bounds, menuCorner);
    g.setColour (KXColours::buttonActive);
    g.drawRoundedRectangle (bounds, menuCorner, 1.0f);
}

void KXDefaultLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                      bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String&, const juce::Drawable*,
                                      const juce::Colour*)
{
    paintMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text);
}

void KXDefaultLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight)
{
    measureMenuItem (getPopupMenuFont(), text, isSeparator, standardMenuItemHeight, menuItemHeightPerFont,
                     menuItemExtraWidth, idealWidth, idealHeight);

    // Example: with a 14-pixel font, a standard height of 0 and 50-pixel text, the height is about
    // 18 and the width 50 + 20 plus that height.
    if (!isSeparator)
        idealWidth += idealHeight;
}

int KXDefaultLAF::getPopupMenuBorderSize()
{
    // A zero border lets items reach the edge of the rounded background; paintMenuItem insets them
    // itself.
    return 0;
}

int KXDefaultLAF::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 0;
}

void KXDefaultLAF::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const float width = static_cast<float> (box.getWidth());
    const float height = static_cast<float> (box.getHeight());
    // Example: a 40-pixel-high box starts its text area at about x = -10 with the box's full
    // width, so centred text sits about 5 pixels left of the box's centre.
    const juce::Rectangle<int> textArea (KXPixels::nearest (comboTextShiftOfHeight * height), 0,
                                         KXPixels::nearest (width), KXPixels::nearest (height));

    paintComboBox (g, box, shadow, KXColours::comboBoxBackground, "arrow_down_on",
                   KXFonts::regular (comboFontOfHeight * height), textArea, juce::Justification::centred);
}

void KXDefaultLAF::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    // The inset comes from h alone and is used on all four sides; the clip size floors at zero for
    // tiny corners.
    const int inset = static_cast<int> (resizerInsetOfHeight * static_cast<float> (h));
    g.reduceClipRegion (inset, inset, std::max (0, w - 2 * inset), std::max (0, h - 2 * inset));

    const float width = static_cast<float> (w);
    const float height = static_cast<float> (h);
    g.setColour (KXColours::blueTextInactive);

    // Four parallel diagonals run from the bottom edge, at 0, 0.3, 0.6 and 0.9 of the width, to
    // the right edge at the same fractions of the height. The 0.1 overshoot carries each line just
    // past the edge, and the clip trims the ends.
    for (const float i : {0.0f, 0.3f, 0.6f, 0.9f})
        g.drawLine (width * i, height + 0.1f, width + 0.1f, height * i, resizerLineOfHeight * height);
}

void KXDefaultLAF::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                               int titleSpaceX, int titleSpaceW, const juce::Image*,
                                               bool drawTitleTextOnLeft)
{
    // A zero-sized bar paints nothing.
    if (w == 0 || h == 0)
        return;

    g.fillAll (KXColours::background);

    const auto font = KXFonts::bold (titleFontOfHeight * static_cast<float> (h));
    g.setFont (font);

    const auto name = window.getName();
    const int textW = std::min (static_cast<int> (std::ceil (font.getStringWidthFloat (name))), titleSpaceW);
    // Example: with w 400, title space from 10 to 310 and text 250 wide, centring gives 75, which
    // runs past 310, so the text moves back to 60. Text wider than the space is capped to it and
    // drawn with an ellipsis.
    int textX = drawTitleTextOnLeft ? titleSpaceX : std::max (titleSpaceX, (w - textW) / 2);

    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    g.setColour (KXColours::blueTextInactive);
    g.drawText (name, textX, 0, textW, h, juce::Justification::centredLeft, true);
}

void KXDefaultLAF::paintMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                  bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text)
{
    const auto item = area.toFloat();
    const float x = item.getX(), y = item.getY(), w = item.getWidth(), h = item.getHeight();

    if (isSeparator)
    {
        g.setColour (KXColours::blueTextInactive);
        // A separator is a half-pixel line at the vertical centre of its area, with no highlight
        // or text.
        g.fillRect (x, y + (h - 0.5f) / 2.0f, w, 0.5f);
        return;
    }

    // The saved state undoes the item's clip on return, so the next item is not clipped to this
    // one's bar.
    const juce::Graphics::ScopedSaveState saved (g);

    juce::Path bar;
    bar.addRoundedRectangle (x + menuItemInset, y + menuItemInset, std::max (0.0f, w - 2.0f * menuItemInset),
                             std::max (0.0f, h - 2.0f * menuItemInset), menuItemCorner);
    g.reduceClipRegion (bar);

    // Only active items get the highlight bar, but an inactive highlighted item still gets the
    // bright text colour. A ticked item shows no tick mark, only bright text.
    if (isActive && isHighlighted)
        g.fillAll (KXColours::buttonActive.withAlpha (menuHighlightAlpha));

    g.setColour (isTicked || isHighlighted ? KXColours::whiteActiveText : KXColours::whiteInactiveText);
    g.setFont (KXFonts::regular (menuItemFontOfHeight * h));
    // Text is centred in the full area but only shows within the inset bar.
    g.drawFittedText (text, area, juce::Justification::centred, 1);

    if (hasSubMenu)
    {
        // Example: a 30-pixel-high, 200-pixel-wide item gets a 9-pixel arrow at x + 175 and y +
        // 10.5.
        const float side = subMenuArrowOfHeight * h;
        drawIconIfPresent (g, "arrow_right_on",
                           {x + w - side - subMenuArrowMarginOfWidth * w, y + subMenuArrowTopOfHeight * h, side, side});
    }
}

void KXDefaultLAF::measureMenuItem (juce::Font font, const juce::String& text, bool isSeparator, int standardHeight,
                                    float heightPerFont, int extraWidth, int& idealWidth, int& idealHeight)
{
    // A separator sets only the height, leaving idealWidth as the caller passed it.
    if (isSeparator)
    {
        idealHeight = 1;
        return;
    }

    if (standardHeight > 0)
    {
        // The font is a copy and only ever shrinks: a standard height of 26 with heightPerFont 1.3
        // caps it at 20 pixels, and the height stays 26.
        const float largest = static_cast<float> (standardHeight) / heightPerFont;

        if (font.getHeight() > largest)
            font.setHeight (largest);

        idealHeight = standardHeight;
    }
    else
    {
        idealHeight = KXPixels::nearest (font.getHeight() * heightPerFont);
    }

    // The width is the text width rounded up, plus extraWidth.
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + extraWidth;
}

void KXDefaultLAF::paintComboBox (juce::Graphics& g, juce::ComboBox& box, KXDropShadow& shadow, juce::Colour faceColour,
                                  const juce::String& arrowIconName, const juce::Font& font,
                                  juce::Rectangle<int> textArea, juce::Justification justification)
{
    const float width = static_cast<float> (box.getWidth());
    const float height = static_cast<float> (box.getHeight());

    // Example: a 40-pixel-high box is inset by 4.8 on each side for the shadow. The bevel lies 1
    // pixel inside that and half a pixel higher.
    const auto shadowArea = box.getLocalBounds().toFloat().reduced (comboMarginOfHeight * height);
    KXPaint::realShadow (g, shadow, shadowArea, comboCornerPercent);

    const auto bevelArea = shadowArea.reduced (1.0f).translated (0.0f, -0.5f);
    KXPaint::bevel (g, bevelArea, true, comboCornerPercent, faceColour, KXColours::textButtonBackgroundInactive);

    const float arrowSide = comboArrowOfHeight * height;
    // The arrow is a square 0.2 of the height on a side, placed 0.466 of the height in from the
    // right and 0.4 of it down; a 40-pixel box gets 8 pixels at y 16. A missing icon is skipped.
    drawIconIfPresent (
        g, arrowIconName,
        {width - comboArrowMarginOfHeight * height - arrowSide, comboArrowTopOfHeight * height, arrowSide, arrowSide});

    g.setColour (KXColours::whiteActiveText);
    g.setFont (font);
    // The text is fitted to one line within the caller's area, while the box's own label stays
    // hidden by its transparent text colour.
    g.drawFittedText (box.getText(), textArea, justification, 1);
}
