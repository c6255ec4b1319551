#include "gui_kit/KXTouchAndHold.h"

#include <algorithm>

KXTouchAndHold::~KXTouchAndHold()
{
    stopTimer();
}

void KXTouchAndHold::start (const juce::MouseEvent& press)
{
    mouseDownCopy = std::make_unique<juce::MouseEvent> (press);
    startTimer (std::max (1, holdTimeMs));
}

void KXTouchAndHold::timerCallback()
{
    // Stopped first, so that a hold fires at most once per press.
    stopTimer();

    if (onHold)
        onHold (mouseDownCopy.get());
}
