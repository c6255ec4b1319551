#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDropShadow.h"

/** What the two-position switches share: a pill split into two halves and a knob that slides
    into the half of the current state. The owner sets the toggle state from its model and starts
    the timer (10 ms); the timer slides the knob in numSteps ticks and stops itself. */
class KXSwitch : public juce::Button, public juce::Timer
{
public:
    ~KXSwitch() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void timerCallback() override;

    /** Where the parts of a switch of this size lie, in its own coordinates. */
    struct Geometry
    {
        Geometry (float width, float height);

        juce::Rectangle<float> pill() const { return {marginX, marginY, pillWidth, pillHeight}; }
        float cornerSize() const { return 0.18f * pillHeight; }
        juce::Rectangle<float> leftHalf() const { return {marginX, marginY, half, pillHeight}; }
        juce::Rectangle<float> rightHalf() const { return {marginX + half, marginY, half, pillHeight}; }
        /** The centre of the knob at rest in the half of that state. */
        float knobTarget (bool on) const { return marginX + (on ? half : 0.0f) + half / 2.0f; }
        juce::Rectangle<float> knob (float centreX) const;

        float marginX, marginY, pillWidth, pillHeight, half;
    };

    Geometry geometry() const;

    bool ignoreRightClick = true;
    float knobX = 0.0f;
    float knobTargetX = 0.0f;
    int stepsLeft = 0;
    float increment = 0.0f;
    int numSteps = 10;
    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};

protected:
    KXSwitch();

    /** Clips to the pill, fills it and paints the knob's shadow and face; the clip stays. */
    void paintPillAndKnob (juce::Graphics& g, juce::Colour pillColour, juce::Colour knobColour);
};
