#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The long press of a button: started by a press, it fires once after the hold time unless a
    drag or the release stops it first. */
class KXTouchAndHold : public juce::Timer
{
public:
    ~KXTouchAndHold() override;

    /** Restarts the hold from zero for this press. */
    void start (const juce::MouseEvent& press);

    void timerCallback() override;

    /** Called once per start when the hold time has passed, with the press that started it. */
    std::function<void (const juce::MouseEvent*)> onHold;
    int holdTimeMs = 800;
    std::unique_ptr<juce::MouseEvent> mouseDownCopy;
};
