#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The percent sliders of the main controls: the name at the top left, the value as a
    percentage at the top right and a thin rounded track filled up to the value; no thumb. */
class KXSliderLAF : public juce::LookAndFeel_V4
{
public:
    ~KXSliderLAF() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Draw the value as a percentage. */
    bool showValue = true;
};
