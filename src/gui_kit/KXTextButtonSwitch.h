#pragma once

#include "gui_kit/KXSwitch.h"

/** A two-position switch with a text label on each half; the label over the knob is lit. */
class KXTextButtonSwitch : public KXSwitch
{
public:
    /** labels: the left half's label, then the right half's. */
    explicit KXTextButtonSwitch (const juce::StringArray& labelsToShow);
    ~KXTextButtonSwitch() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::StringArray labels;
};
