#pragma once

#include "gui_kit/KXDropShadow.h"
#include "gui_kit/KXPopupLAF.h"

/** Draws a combo box as a lit bevelled capsule with its text on the left and a pointer on the
    right, and its menu's items as the window-wide look does. */
class KXComboBoxLAF : public KXPopupLAF
{
public:
    KXComboBoxLAF();
    ~KXComboBoxLAF() override = default;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** Separators 1 pixel high; text items as wide as their text and 1.7 times the menu font high. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Draws the text itself: the box's own label text is invisible. */
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};
};
