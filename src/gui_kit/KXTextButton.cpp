/*
 * Adds a long press and the panel's hooks to a JUCE text button. A press that
 * KXRightClick::recordPress claims goes no further. Otherwise a press may start the KXTouchAndHold
 * timer, and a drag past holdCancelDistance stops it. With long press enabled, a release clicks
 * only while that timer still runs. onMouseDown and onMouseUp run after the base class has handled
 * the event.
 */
#include "gui_kit/KXTextButton.h"

#include "gui_kit/KXRightClick.h"

KXTextButton::KXTextButton() : touchAndHold (std::make_unique<KXTouchAndHold>())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // touchAndHoldEnabled is read when the hold fires, so turning it off during a press suppresses
    // onLongPress.
    touchAndHold->onHold = [this] (const juce::MouseEvent*)
    {
        if (onLongPress && touchAndHoldEnabled)
            onLongPress();
    };
}

KXTextButton::~KXTextButton() = default;

void KXTextButton::mouseDown (const juce::MouseEvent& e)
{
    // When recordPress returns true, no hold starts, the base class never sees the press and
    // onMouseDown is not called.
    if (KXRightClick::recordPress (*this, e, ignoreRightClick))
        return;

    if (!getTriggeredOnMouseDown() && touchAndHoldEnabled && e.eventComponent != nullptr &&
        e.eventComponent->getComponentID().isNotEmpty())
        touchAndHold->start (e);

    juce::TextButton::mouseDown (e);

    if (onMouseDown)
        onMouseDown();
}

void KXTextButton::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoreRightClick && e.mods.isRightButtonDown())
        return;

    // The distance is rounded: a drag of 8.4 px rounds to 8 and keeps the hold running, while 8.6
    // px rounds to 9 and cancels it.
    if (touchAndHoldEnabled && touchAndHold->isTimerRunning() &&
        juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > holdCancelDistance)
        touchAndHold->stopTimer();

    if (e.mods.isPopupMenu())
        return;

    juce::TextButton::mouseDrag (e);
}

void KXTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (touchAndHoldEnabled)
    {
        // A hold that has fired, was dragged away or never started ends the press without a click.
        if (!touchAndHold->isTimerRunning())
            return;

        touchAndHold->stopTimer();
    }

    // This check comes after the hold logic, so an ignored right-button release still stops the
    // timer.
    if (ignoreRightClick && e.mods.isRightButtonDown())
        return;

    juce::TextButton::mouseUp (e);

    if (onMouseUp)
        onMouseUp();
}
