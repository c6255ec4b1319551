#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one tooltip window of the process, shared by every open editor through a
    juce::SharedResourcePointer: a small dark box to the right of and above the mouse. While
    toolTipsActive is false it finds no tip for any component. */
class KXTooltipWindow : public juce::TooltipWindow
{
public:
    /** Wraps the tip into lines of at most 300 pixels and keeps the box inside the display. */
    class KXTooltipLAF : public juce::LookAndFeel_V4
    {
    public:
        ~KXTooltipLAF() override = default;

        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    };

    /** A window of its own on the desktop, showing a tip after the mouse rests for 700 ms. */
    KXTooltipWindow();
    ~KXTooltipWindow() override;

    /** Nothing while tips are switched off; otherwise the framework's answer. */
    juce::String getTipFor (juce::Component& component) override;

    bool toolTipsActive = true;
    KXTooltipLAF tooltipLAF;
};
