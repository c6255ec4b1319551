#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"

/** Draws popup menus as a dark rounded panel with rounded highlight bars and bold centred
    texts, and opens combo-box menus downward inside the window that holds the box. */
class KXPopupLAF : public juce::LookAndFeel_V4
{
public:
    KXPopupLAF();
    ~KXPopupLAF() override = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    /** Bold, menuFontHeight pixels. */
    juce::Font getPopupMenuFont() override;

    /** The scroll areas of a long menu show an arrow only where the resources hold one. */
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;

    /** itemHeight for every item (5 more for the "Empty" placeholder); the width from the text
        only when sizeItemsToText is set. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Items reach the menu's edges. */
    int getPopupMenuBorderSize() override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;

    /** Drawn inside the box's top-level component, below the box and at least as wide. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    float fontPercent = 23.0f;
    float menuFontHeight = 22.0f;
    int itemHeight = 45;
    bool sizeItemsToText = false;
    juce::Colour tickedTextColour = KXColours::whiteActiveText;
    juce::Colour itemTextColour = KXColours::whiteInactiveText;
};
