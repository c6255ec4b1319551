#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDropShadow.h"
#include "manager/KXManager.h"

/** The big round button that generates a random sequence, ringed by meter bars showing the
    output levels: the half going clockwise from the top shows the left channel, the other half
    the right one. The control panel handles its click; a right-click does not press it, so that
    it reaches the window's MIDI-learn menu. */
class KXDiceComponent : public juce::Button, public juce::Timer
{
public:
    explicit KXDiceComponent (KXManager& instanceManager);
    ~KXDiceComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    /** Reads the output meters while the dice is showing. */
    void timerCallback() override;

    /** One meter bar as it stands before its rotation about the centre (bar 0 points up). */
    juce::Rectangle<float> barBounds() const;
    /** Degrees clockwise from the top of bar i. */
    float barAngle (int index) const;
    /** The level bar i shows, 0 to 1. */
    float barLevel (int index) const;

    /** A meter reading in dB as a linear gain; -100 dB or below is silence. */
    static float gainForDecibels (float decibels);

    static constexpr int refreshMs = 33;

    KXManager& manager;
    int count = 170;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    KXDropShadow shadow{juce::Colour (0x61000000), 15, {0, 0}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXDiceComponent)
};
