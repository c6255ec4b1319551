#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXTouchAndHold.h"

/** A text button that lets right-clicks through, calls the panel's hooks after its own handling
    of a press and a release, and can report a long press. */
class KXTextButton : public juce::TextButton
{
public:
    KXTextButton();
    ~KXTextButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** A drag further than this from the press cancels the long press. */
    static constexpr int holdCancelDistance = 8;

    bool ignoreRightClick = true;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    std::function<void()> onLongPress;
    /** Arms the long press; a press held that long then ends without a click. Needs a component ID. */
    bool touchAndHoldEnabled = false;
    std::unique_ptr<KXTouchAndHold> touchAndHold;
};
