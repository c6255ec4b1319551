#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window-wide look-and-feel, inherited by every control that sets none of its own: the
    product's palette on the framework's widgets, without the framework's outlines. */
class KXDefaultLAF : public juce::LookAndFeel_V4
{
public:
    KXDefaultLAF();

    /** A slim capsule for the thumb, along the left edge of a vertical bar; no track. */
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** A rounded field in the editor's own background colour. */
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** Text fields have no outline. */
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
