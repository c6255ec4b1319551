#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"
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
} // namespace KXTest
