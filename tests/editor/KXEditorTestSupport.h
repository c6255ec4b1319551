#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXSnapshots.h"

namespace KXTest
{
/** A transparent component painted alone, as it would draw over the window's backdrop. */
inline juce::Image paintAlone (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** A panel painted over the window's panel gradient, as the window shows it. */
inline juce::Image paintOnBackdrop (juce::Component& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient::vertical (KXColours::mainPanelTopGradient, 0.0f,
                                                       KXColours::mainPanelBottomGradient,
                                                       static_cast<float> (panel.getHeight())));
    g.fillAll();
    panel.paintEntireComponent (g, true);
    return image;
}

/** A shown window holding one panel over its whole area, for the desktop's mouse to act on. */
class PanelWindow : public HeadlessWindow
{
public:
    PanelWindow (juce::Component& panelToShow, juce::Rectangle<int> bounds) : panel (panelToShow)
    {
        addAndMakeVisible (panel);
        setBounds (bounds);
        show();
    }

    ~PanelWindow() override { removeChildComponent (&panel); }

    void resized() override { panel.setBounds (getLocalBounds()); }

private:
    juce::Component& panel;
};
} // namespace KXTest
