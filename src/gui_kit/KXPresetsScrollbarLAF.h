#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The presets list's scroll bar: a slim vertical track fading out downward with a white
    capsule for the thumb, whatever orientation the framework asks for. */
class KXPresetsScrollbarLAF : public juce::LookAndFeel_V4
{
public:
    ~KXPresetsScrollbarLAF() override = default;

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
};
