/*
 * Shows the sequencer's direction of travel as three radio buttons over a rounded plate that
 * slides to the chosen one. A click runs setMotion inside one history action. The sequencer's
 * listener call motionChanged toggles the matching button and starts a timer. timerCallback then
 * moves the plate's centre, currentX, toward targetPosition in numSteps equal steps. resized snaps
 * the plate to its target without a slide, and paint draws the plate at currentX.
 */
#include "editor/KXMotionComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/KXWidgetSetup.h"
#include "foundation/KXColours.h"
#include "foundation/KXParametersIDs.h"

namespace
{
// Margins scale with the component's height, so resized, targetPosition and paint all agree on
// where the button row lies.
constexpr float sideMarginPerHeight = 0.17f;
constexpr float topMarginPerHeight = 0.1379f;
constexpr float plateInsetPerPanelHeight = 0.04f;
constexpr float plateCornerPercent = 18.0f;
constexpr int radioGroup = 18;
constexpr int numMotions = 3;

struct MotionButton
{
    const char* offImage;
    const char* onImage;
    int marginPercent;
};

// In the order of the directions' values: forward, backward, ping-pong.
constexpr MotionButton motionButtons[numMotions]{
    {"motion_right_off", "motion_right_on", 32},
    {"motion_left_off", "motion_left_on", 32},
    {"motion_pingpong_off", "motion_pingpong_on", 23},
};

bool isMotion (int value)
{
    return value >= 0 && value < numMotions;
}

// Relative comparison: two floats count as equal when their difference is within one epsilon of
// the larger magnitude, or below the smallest normal float, which covers values near zero.
bool nearlyEqual (float a, float b)
{
    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b)) ||
           difference < std::numeric_limits<float>::min();
}
} // namespace

KXMotionComponent::KXMotionComponent (KXManager& instanceManager) : manager (instanceManager)
{
    for (int index = 0; index < numMotions; ++index)
    {
        const auto& look = motionButtons[index];
        auto button = KXWidgetSetup::makeIconButton (KXParametersIDs::motion, look.onImage, look.offImage, true,
                                                     look.marginPercent);
        // Acting on the press, within one radio group, makes a choice at once and unselects the
        // other two buttons.
        button->setTriggeredOnMouseDown (true);
        button->setRadioGroupId (radioGroup);
        button->onClick = [this, index]
        {
            auto& history = manager.actionManager;
            // The start and finish bracket the change so it forms a single undo step.
            history.startAction();
            manager.sequencer->setMotion (static_cast<KXMotion> (index), false);
            history.finishAction();
        };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    // Shows the current motion before listening, so the first paint already matches the sequencer.
    motionChanged (manager.sequencer->motion);
    manager.sequencer->listeners.add (this);
}

KXMotionComponent::~KXMotionComponent()
{
    // Stops listening first, so no motionChanged can restart the timer while the component is torn
    // down.
    manager.sequencer->listeners.remove (this);
    stopTimer();
    buttons.clear();
}

float KXMotionComponent::targetPosition() const
{
    const auto h = static_cast<float> (getHeight());
    const float buttonWidth =
        std::max (0.0f, (static_cast<float> (getWidth()) - 2.0f * sideMarginPerHeight * h) / 3.0f);
    const int motion = static_cast<int> (manager.sequencer->motion.get());

    // A direction outside the three keeps the plate where it was heading.
    if (!isMotion (motion))
        return targetX;

    // For a 300 by 58 component, the margin is 0.17 × 58 = 9.86 and the button width is (300 −
    // 19.72) / 3 ≈ 93.43. Backward (1) therefore centres at 9.86 + 93.43 + 46.71 ≈ 150.
    return sideMarginPerHeight * h + static_cast<float> (motion) * buttonWidth + buttonWidth / 2.0f;
}

void KXMotionComponent::resized()
{
    const int marginX = KXWidgetSetup::trunc (sideMarginPerHeight, getHeight());
    const int marginY = KXWidgetSetup::trunc (topMarginPerHeight, getHeight());
    const int rowWidth = std::max (0, getWidth() - 2 * marginX);
    const int rowHeight = std::max (0, getHeight() - 2 * marginY);
    const int each = rowWidth / numMotions;

    int x = marginX;
    for (auto& button : buttons)
    {
        // Integer division can leave up to two pixels at the row's right end unfilled.
        const int width = std::min (each, marginX + rowWidth - x);
        button->setBounds (x, marginY, width, rowHeight);
        x += width;
    }

    // A resize jumps the plate to its new target and drops any slide in progress, whose positions
    // belonged to the old size.
    currentX = targetX = targetPosition();
    stepsLeft = 0;
}

void KXMotionComponent::paint (juce::Graphics& g)
{
    const auto panel = KXWidgetSetup::paintPanel (g, *this, sideMarginPerHeight);

    const float inset = plateInsetPerPanelHeight * panel.getHeight();
    const float plateWidth = std::max (0.0f, panel.getWidth() / 3.0f - 2.0f * inset);
    const float plateHeight = std::max (0.0f, panel.getHeight() - 2.0f * inset);
    const juce::Rectangle<float> plate{currentX - plateWidth / 2.0f, panel.getY() + inset + 0.25f, plateWidth,
                                       plateHeight};

    KXWidgetSetup::paintPlate (g, shadow, plate, plateCornerPercent, KXColours::textButtonBackgroundActive,
                               KXColours::textButtonBackgroundInactive);
}

void KXMotionComponent::motionChanged (KXMotion newMotion)
{
    const int index = static_cast<int> (newMotion);

    if (!isMotion (index))
        return;

    buttons[static_cast<size_t> (index)]->setToggleState (true, juce::dontSendNotification);
    startTimer (slideIntervalMs);
}

void KXMotionComponent::timerCallback()
{
    const float target = targetPosition();

    // A changed target restarts the slide from wherever the plate is now. With numSteps 10, a
    // 93-pixel move goes 9.3 per tick, 10 ms apart: nine ticks add the increment, and the tenth
    // lands.
    if (!nearlyEqual (target, targetX))
    {
        // A numSteps below 1 skips the animation and places the plate at once.
        if (numSteps < 1)
        {
            currentX = targetX = target;
            stepsLeft = 0;
        }
        else
        {
            targetX = target;
            stepsLeft = numSteps;
            increment = (target - currentX) / static_cast<float> (numSteps);
        }
    }

    if (stepsLeft > 0)
    {
        --stepsLeft;

        if (stepsLeft > 0)
        {
            currentX += increment;
            repaint();
            return;
        }

        // The last tick lands exactly, whatever the increments added up to.
        currentX = targetX;
    }

    // Reached once no slide is pending, so the timer stops and one final repaint shows the resting
    // plate.
    stopTimer();
    repaint();
}
