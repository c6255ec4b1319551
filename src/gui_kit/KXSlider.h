#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that lets right-clicks through to the window's MIDI-learn menu: a right press
    changes nothing. */
class KXSlider : public juce::Slider
{
public:
    ~KXSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
};
