/*
 * Builds the infinity row from left to right: a left arrow, the infinity switch, the pass stepper
 * and a right arrow. The arrows and the stepper change the sequencer's pass count, and the switch
 * changes its infinity state. Each change sits between a startAction and a finishAction call on
 * the action manager. Sequencer callbacks write back into the widgets without notifications, so no
 * change loops back to the sequencer. Playhead and sequencer callbacks both go through
 * setInfinityCycleCounterActive, which starts or stops a timer that copies the current pass into
 * the slider's properties and repaints.
 */
#include "editor/KXInfinityComponent.h"

#include <algorithm>

#include "editor/KXWidgetSetup.h"
#include "foundation/KXColours.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"

namespace
{
// These are fractions of the component width. The stepper gets whatever is left of the middle
// after the switch.
constexpr float leftArrowPerWidth = 0.2f;
constexpr float rightArrowPerWidth = 0.1735f;
constexpr float switchPerWidth = 0.425f;
constexpr float switchOverlapPerHeight = 0.04f;
constexpr float sideMarginPerHeight = 0.051f;
constexpr int arrowMarginPercent = 38;
// These bounds of the stepper fit the std::uint8_t that the slider value is cast to for the
// sequencer.
constexpr int minimumPasses = 1;
constexpr int maximumPasses = 64;
} // namespace

KXInfinityComponent::KXInfinityComponent (KXManager& instanceManager) : manager (instanceManager)
{
    rightButton = KXWidgetSetup::makeIconButton (KXParametersIDs::infinitySteps, "pointer_right_on",
                                                 "pointer_right_off", true, arrowMarginPercent, {-12, 0});
    rightButton->onClick = [this] { stepBy (1); };
    addAndMakeVisible (*rightButton);

    leftButton = KXWidgetSetup::makeIconButton (KXParametersIDs::infinitySteps, "pointer_left_on", "pointer_left_off",
                                                true, arrowMarginPercent, {13, 0});
    leftButton->onClick = [this] { stepBy (-1); };
    addAndMakeVisible (*leftButton);

    drawableButtonLAF.cornerPercent = 18.0f;
    drawableButtonLAF.marginPercent = 17.0f;

    infinityButton =
        KXWidgetSetup::makeIconButton (KXParametersIDs::infinityActive, "infinity_on", "infinity_off", true, 6);
    infinityButton->setLookAndFeel (&drawableButtonLAF);
    // The toggle has already flipped when onClick runs, so its state is the new one. The start and
    // finish pair makes the change one gesture.
    infinityButton->onClick = [this]
    {
        manager.actionManager.startAction();
        manager.sequencer->setInfinityActive (infinityButton->getToggleState(), false);
        manager.actionManager.finishAction();
    };
    addAndMakeVisible (*infinityButton);

    stepperLAF.fontPercent = 23.0f;
    stepperLAF.editInsetPercent = 25.0f;

    stepsSlider = std::make_unique<KXSlider>();
    stepsSlider->setSliderStyle (juce::Slider::LinearBarVertical);
    stepsSlider->setRange (minimumPasses, maximumPasses, 1.0);
    stepsSlider->setSliderSnapsToMousePosition (false);
    stepsSlider->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    stepsSlider->setLookAndFeel (&stepperLAF);
    KXWidgetSetup::identify (*stepsSlider, KXParametersIDs::infinitySteps);
    stepsSlider->onValueChange = [this]
    { manager.sequencer->setInfinitySteps (static_cast<std::uint8_t> (stepsSlider->getValue()), false); };
    // These two handlers bracket a whole drag, so the many value changes of one drag form a single
    // gesture.
    stepsSlider->onDragStart = [this] { manager.actionManager.startAction(); };
    stepsSlider->onDragEnd = [this] { manager.actionManager.finishAction(); };
    addAndMakeVisible (*stepsSlider);

    // The widgets take the sequencer's current state before the listeners are added, so they start
    // in sync without waiting for a callback.
    infinityStepsChanged (manager.sequencer->infinitySteps);
    infinityActiveChanged (manager.sequencer->infinityActive);
    manager.sequencer->listeners.add (this);
    manager.playhead.addListener (this);
}

KXInfinityComponent::~KXInfinityComponent()
{
    manager.sequencer->listeners.remove (this);
    manager.playhead.removeListener (this);
    stopTimer();
    // The look-and-feels are members of this object, so the widgets pointing to them are detached
    // here.
    stepsSlider->setLookAndFeel (nullptr);
    infinityButton->setLookAndFeel (nullptr);
}

void KXInfinityComponent::stepBy (int passes)
{
    manager.actionManager.startAction();

    // The slider's own notification arrives after the step is closed; the step's snapshot still
    // holds the count from before.
    const double next = stepsSlider->getValue() + passes;
    // Out-of-range steps are dropped, not clamped. At 64, a further +1 asks for 65 and changes
    // nothing, yet the start and finish calls still pair up.
    if (next >= stepsSlider->getMinimum() && next <= stepsSlider->getMaximum())
        stepsSlider->setValue (next, juce::sendNotificationAsync);

    manager.actionManager.finishAction();
}

void KXInfinityComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Each width is capped by what is left, so left + right never exceeds w and middle is never
    // negative.
    const int left = std::min (w, KXPixels::nearest (leftArrowPerWidth, w));
    const int right = std::min (w - left, KXPixels::nearest (rightArrowPerWidth, w));
    const int middle = w - left - right;
    const int overlap = KXPixels::nearest (switchOverlapPerHeight, h);
    const int switchWidth = std::min (middle, KXPixels::nearest (switchPerWidth, w));

    leftButton->setBounds (0, 0, left, h);
    rightButton->setBounds (w - right, 0, right, h);
    // The switch reaches overlap pixels into the left arrow and into the stepper. The stepper
    // starts after the switch's nominal width, not its widened one.
    infinityButton->setBounds (left - overlap, 0, std::max (0, 2 * overlap + switchWidth), h);
    stepsSlider->setBounds (left + switchWidth, 0, middle - switchWidth, h);
}

void KXInfinityComponent::paint (juce::Graphics& g)
{
    KXWidgetSetup::paintPanel (g, *this, sideMarginPerHeight);
}

void KXInfinityComponent::setInfinityCycleCounterActive()
{
    const bool active = manager.playhead.isPlaying() && manager.sequencer->infinityActive;

    stepsSlider->getProperties().set (counterActiveProperty, active);
    stepsSlider->setColour (juce::Slider::textBoxTextColourId, KXColours::whiteActiveText);

    // While the counter is active, the timer ticks repaint. When it stops, the repaint below
    // clears the last shown pass.
    if (active)
    {
        startTimer (counterRefreshMs);
        return;
    }

    stopTimer();
    repaint();
}

void KXInfinityComponent::timerCallback()
{
    // The audio thread advances the counter; one whole value is read without a lock.
    stepsSlider->getProperties().set (counterProperty, manager.sequencer->infinityCounter.get() + 1);
    repaint();
}

void KXInfinityComponent::infinityStepsChanged (std::uint8_t steps)
{
    // No notification is sent here; otherwise onValueChange would write the same value straight
    // back to the sequencer.
    stepsSlider->setValue (steps, juce::dontSendNotification);
}

void KXInfinityComponent::infinityActiveChanged (bool active)
{
    infinityButton->setToggleState (active, juce::dontSendNotification);
    setInfinityCycleCounterActive();
}

void KXInfinityComponent::transportChanged (bool)
{
    setInfinityCycleCounterActive();
}
