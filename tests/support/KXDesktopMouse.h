#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/KXDisplay.h"
#include "support/KXHeadlessWindow.h"

namespace KXTest
{
/** Drives the desktop's main mouse source as the X event handler does: the modifier keys carry
    the held buttons, and every move, press and release goes through the window's peer, so the
    components get real mouse events (enter, down, drag, up) with real positions and clicks.
    The system pointer is moved along, since the framework asks it whether a button is still
    under the mouse at the release; that needs a display (see KXDisplay.h). The window has no
    system window, so no real pointer event can interfere. */
class DesktopMouse
{
public:
    explicit DesktopMouse (HeadlessWindow& windowToUse) : window (windowToUse)
    {
        // The framework shows the mouse cursor in the peer's system window, which the headless
        // window does not have; the display's refusal must not end the program.
        hasDisplay();
    }

    ~DesktopMouse()
    {
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            release();
    }

    /** Moves the mouse to a point of the component, dragging if a button is held. */
    void moveTo (juce::Component& component, juce::Point<float> localPosition)
    {
        position = component.localPointToGlobal (localPosition);
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (position);
        send();
    }

    /** Moves the mouse to the centre of the component. */
    void moveTo (juce::Component& component) { moveTo (component, component.getLocalBounds().getCentre().toFloat()); }

    /** Moves by a distance in pixels from where the mouse is. */
    void moveBy (juce::Point<float> distance)
    {
        position += distance;
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (position);
        send();
    }

    void press (juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (button);
        send();
    }

    /** Lets go of one button; the others stay held. */
    void release (juce::ModifierKeys::Flags button)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutFlags (button);
        send();
    }

    void release()
    {
        juce::ModifierKeys::currentModifiers =
            juce::ModifierKeys::currentModifiers.withoutFlags (juce::ModifierKeys::allMouseButtonModifiers);
        send();
    }

    /** Moves to the centre of the component, presses and releases there. */
    void click (juce::Component& component, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        moveTo (component);
        press (button);
        release();
    }

    /** Milliseconds between the events' time stamps: far apart by default, so that presses are
        not taken as double-clicks of one another by accident of the clock. */
    void setEventSpacing (int milliseconds) { spacingMs = milliseconds; }

private:
    void send()
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr); // the window must be shown first

        time += spacingMs;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (position),
                                juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    HeadlessWindow& window;
    juce::Point<float> position;
    juce::int64 time = juce::Time::currentTimeMillis();
    int spacingMs = 1000;
};
} // namespace KXTest
