#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's controls let a right-click pass through them to the window's MIDI-learn menu.
    Each press records in the component whether it was such an ignored right-click, so that the
    look-and-feels do not paint the control as pressed while the framework reports it as down. */
struct KXRightClick
{
    /** The component property written by every press of the product's buttons. */
    static inline const juce::Identifier ignoredProperty{"isRightMouseButtonAndIgnore"};

    /** Records whether this press is a right-click that the control ignores, and returns it. */
    static bool recordPress (juce::Component& control, const juce::MouseEvent& press, bool ignoreRightClick)
    {
        const bool ignored = ignoreRightClick && press.mods.isRightButtonDown();
        control.getProperties().set (ignoredProperty, ignored);
        return ignored;
    }

    /** Whether the last press of the control was an ignored right-click; false before any press. */
    static bool wasIgnored (const juce::Component& control)
    {
        return static_cast<bool> (control.getProperties().getWithDefault (ignoredProperty, false));
    }
};
