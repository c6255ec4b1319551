#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDropShadow.h"

/** The complexity slider: a track of two pictures, the lit one left of the thumb and the dark one
    right of it, and a round thumb with a soft shadow. */
class KXComplexitySliderLAF : public juce::LookAndFeel_V4
{
public:
    ~KXComplexitySliderLAF() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Inset of the picture track from the top and bottom of the track, in percent of the slider height. */
    float trackInsetPercent = 7.5f;
    KXDropShadow shadow{juce::Colour (0x40000000), 5, {0, 1}};
};
