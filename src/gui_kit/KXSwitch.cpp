/*
 * Implements the sliding-knob switch base. Geometry turns the current size into pill, halves and
 * knob rectangles, and resized and timerCallback both take the knob's rest centre from it. knobX
 * is the drawn centre: resized snaps it, and each timer tick compares a freshly computed target
 * with knobTargetX to decide whether a new slide starts, then advances one step. With
 * ignoreRightClick set, right-button presses and releases never reach Button, so they cannot
 * toggle the state.
 */
#include "gui_kit/KXSwitch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/KXPaint.h"

namespace
{
constexpr float marginXPerHeight = 0.17f;
constexpr float marginYPerHeight = 0.1379f;
constexpr float knobInsetPerPillHeight = 0.04f;
constexpr float knobCornerPercent = 18.0f;

// Equal up to float precision: a target computed again for the same size and state is the same
// target, and must not start the slide over.
bool nearlyEqual (float a, float b)
{
    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b)) ||
           difference < std::numeric_limits<float>::min();
}
} // namespace

// Both margins scale with the height. A 60 by 29 switch gets margins of 4.93 and 4.0, a 50.14 by
// 21.0 pill, and halves 25.07 wide.
KXSwitch::Geometry::Geometry (float width, float height)
    : marginX (marginXPerHeight * height), marginY (marginYPerHeight * height),
      pillWidth (std::max (width - 2.0f * marginX, 0.0f)), pillHeight (std::max (height - 2.0f * marginY, 0.0f)),
      half (pillWidth / 2.0f)
{
}

juce::Rectangle<float> KXSwitch::Geometry::knob (float centreX) const
{
    // For that pill the knob is 23.39 by 19.32, inset 0.84 inside its half, and sits 0.25 pixels
    // lower.
    const float inset = knobInsetPerPillHeight * pillHeight;
    const float width = std::max (half - 2.0f * inset, 0.0f);
    const float height = std::max (pillHeight - 2.0f * inset, 0.0f);
    return {centreX - width / 2.0f, marginY + inset + 0.25f, width, height};
}

KXSwitch::KXSwitch() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setClickingTogglesState (true);
}

KXSwitch::~KXSwitch()
{
    stopTimer();
}

KXSwitch::Geometry KXSwitch::geometry() const
{
    return {(float) getWidth(), (float) getHeight()};
}

void KXSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (ignoreRightClick && e.mods.isRightButtonDown())
        return;

    juce::Button::mouseDown (e);
}

void KXSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (ignoreRightClick && e.mods.isRightButtonDown())
        return;

    juce::Button::mouseUp (e);
}

void KXSwitch::resized()
{
    // A new size moves the rest positions, so the knob snaps there and any slide is cancelled. A
    // running timer then finds nothing to do and stops on its next tick.
    knobX = knobTargetX = geometry().knobTarget (getToggleState());
    stepsLeft = 0;
}

void KXSwitch::timerCallback()
{
    const float target = geometry().knobTarget (getToggleState());

    // With 10 steps, a slide from 17.465 to 42.535 moves 2.507 per tick: nine ticks add the
    // increment and the tenth sets the target. A state change mid-slide starts a new slide from
    // wherever the knob is.
    if (!nearlyEqual (target, knobTargetX))
    {
        if (numSteps > 0)
        {
            knobTargetX = target;
            stepsLeft = numSteps;
            increment = (target - knobX) / (float) numSteps;
        }
        else
        {
            knobX = knobTargetX = target;
            stepsLeft = 0;
        }
    }

    if (stepsLeft > 0)
    {
        --stepsLeft;

        if (stepsLeft == 0)
        {
            // The last step lands exactly, whatever the sum of the increments came to.
            knobX = knobTargetX;
            stopTimer();
        }
        else
        {
            knobX += increment;
        }
    }
    else
    {
        stopTimer();
    }

    repaint();
}

void KXSwitch::paintPillAndKnob (juce::Graphics& g, juce::Colour pillColour, juce::Colour knobColour)
{
    const auto parts = geometry();

    juce::Path pill;
    pill.addRoundedRectangle (parts.pill(), parts.cornerSize());
    g.reduceClipRegion (pill);
    g.setColour (pillColour);
    g.fillPath (pill);

    const auto knob = parts.knob (knobX);
    KXPaint::realShadow (g, shadow, knob, knobCornerPercent);
    KXPaint::bevel (g, knob.reduced (1.0f).translated (0.0f, -0.5f), true, knobCornerPercent, knobColour,
                    KXColours::textButtonBackgroundInactive);
}
