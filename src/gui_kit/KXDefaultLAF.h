#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDropShadow.h"

/** The window-wide look-and-feel, inherited by every control that sets none of its own: the
    product's palette on the framework's buttons, combo boxes, text fields, menus, scroll bars,
    resizer and title bar, without the framework's outlines and drop shadows. */
class KXDefaultLAF : public juce::LookAndFeel_V4
{
public:
    KXDefaultLAF();

    /** Stops being the desktop's default first, so no window is left drawing with a dead object. */
    ~KXDefaultLAF() override;

    /** A slim capsule for the thumb, along the left edge of a vertical bar; no track. */
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** None: menus and windows have no framework shadow. */
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component& component) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** A rounded field in the editor's own background colour. */
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** Text fields have no outline. */
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Items reach the menu's edges. */
    int getPopupMenuBorderSize() override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;

    /** Always in its light face; draws the text itself (the box's own label text is invisible). */
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

    /** The menu item shared with the combo boxes' menus: a rounded highlight bar, regular text
        lit when ticked or highlighted, a thin full-width line for separators. */
    static void paintMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text);

    /** The size of a menu item whose text is set in font: a separator is 1 pixel high; a text
        item is standardHeight high (the font shrunk to fit heightPerFont) or heightPerFont times
        the font's height, and as wide as its text plus extraWidth. */
    static void measureMenuItem (juce::Font font, const juce::String& text, bool isSeparator, int standardHeight,
                                 float heightPerFont, int extraWidth, int& idealWidth, int& idealHeight);

    /** The shadow and always-on face of a combo box, its arrow icon (when the icon exists) and its
        text, drawn once in font into textArea. */
    static void paintComboBox (juce::Graphics& g, juce::ComboBox& box, KXDropShadow& shadow, juce::Colour faceColour,
                               const juce::String& arrowIconName, const juce::Font& font, juce::Rectangle<int> textArea,
                               juce::Justification justification);

    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};
};
