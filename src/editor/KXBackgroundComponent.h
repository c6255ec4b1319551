#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDropShadow.h"

/** The backdrop behind every panel of the window: a dark fill, a soft shadow along the border
    and the rounded main panel with its vertical gradient. Opaque, cached to an image (the
    blurred shadow is the costly part of painting it) and transparent to the mouse. */
class KXBackgroundComponent : public juce::Component
{
public:
    KXBackgroundComponent();

    void paint (juce::Graphics& g) override;

    KXDropShadow shadow{juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x33)), 5, {0, 5}};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXBackgroundComponent)
};
