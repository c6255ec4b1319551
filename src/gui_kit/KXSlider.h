#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that lets right-clicks through to the window's MIDI-learn menu: a right press
    changes nothing. With a double-click value, the press that completes a double-click starts no
    drag of its own: the double-click that follows at its release sets the value. */
class KXSlider : public juce::Slider
{
public:
    ~KXSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** True while a double-click sets the double-click value, so that the owner can take back
        what the double-click's first press did before the value changes. */
    bool isApplyingDoubleClick() const noexcept { return applyingDoubleClick; }

private:
    bool applyingDoubleClick = false;
};
