/*
 * Shows one side's steps as vertical bar sliders that ignore the mouse themselves; the component
 * maps each press and drag to a step by x and, outside lock mode, to a number of repeats by y, or
 * otherwise toggles the lock of each step entered, with one undo action from press to release.
 * Model values are written into the sliders without notification, so only a value typed into a
 * slider's text box reaches the sequencer through typedValueChanged. A timer polls the step the
 * audio thread publishes and repaints the areas of the old and the new step; paintOverChildren
 * then draws the play line there. Sequencer callbacks store the lock, range and beat-line flags as
 * slider properties and repaint the affected bars.
 */
#include "editor/KXSlidersSequencer.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXPixels.h"
#include "manager/KXManager.h"

namespace
{
constexpr int playLineIntervalMs = 8;
constexpr int playLineMarginPixels = 4;
constexpr float playLineWidth = 2.0f;
constexpr int textBoxWidth = 90;
constexpr int textBoxHeight = 20;

bool isStepIndex (int step)
{
    return juce::isPositiveAndBelow (step, KXSlidersSequencer::numSliders);
}

// The published values come from the audio thread as doubles; only a real step index counts.
int stepFromPublished (double published)
{
    // A NaN fails both comparisons and also gives −1; for example, 3.7 gives step 3.
    return published >= 0.0 && published < static_cast<double> (KXSlidersSequencer::numSliders)
               ? static_cast<int> (published)
               : -1;
}
} // namespace

KXSlidersSequencer::KXSlidersSequencer (std::uint8_t sequenceSide, KXManager& instanceManager)
    : side (sequenceSide), manager (instanceManager), sequencer (*instanceManager.sequencer)
{
    const auto range = sequencer.sequenceRange.get();

    for (int i = 0; i < numSliders; ++i)
    {
        auto& slider = *(sliders[static_cast<size_t> (i)] = std::make_unique<juce::Slider>());
        slider.setSliderStyle (juce::Slider::LinearBarVertical);
        slider.setRange (KXStep::minRepeats, KXStep::maxRepeats, 1.0);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // The sliders ignore the mouse so that presses and drags reach this component's own
        // handlers.
        slider.setInterceptsMouseClicks (false, false);
        slider.setLookAndFeel (&sliderLAF);
        slider.getProperties().set ("inRange", i >= range.getStart() && i <= range.getEnd());
        slider.getProperties().set ("isRight", side != 0);
        // onValueChange fires only on notified changes; since model values are set without
        // notification, in practice this reports a typed edit.
        slider.onValueChange = [this, i] { typedValueChanged (i); };
        addAndMakeVisible (slider);
    }

    setInterceptsMouseClicks (true, false);

    // The order matters: quantizationChanged resets currentStep and the beat lines, the timer
    // starts, the values and locks are loaded, and then the unused sliders are hidden and the bars
    // laid out. The component registers as a listener only after all of this.
    quantizationChanged (sequencer.quantization.get());
    startTimer (playLineIntervalMs);
    sequencesWereUpdated();
    numOfStepsIndexChanged (sequencer.numOfStepsIndex.get(), false);

    sequencer.listeners.add (this);
}

KXSlidersSequencer::~KXSlidersSequencer()
{
    // The timer and the listener are stopped before the sliders are released, so neither can reach
    // a slider that is being destroyed.
    stopTimer();
    sequencer.listeners.remove (this);

    // A window closed during a drag sends no release: the drag's undo step ends here, or the
    // next gesture of any control would be undone together with it.
    if (pressed)
        manager.actionManager.finishAction();

    // Each slider drops the look-and-feel before it is destroyed, in reverse order.
    for (auto slider = sliders.rbegin(); slider != sliders.rend(); ++slider)
    {
        (*slider)->setLookAndFeel (nullptr);
        slider->reset();
    }
}

//==============================================================================
int KXSlidersSequencer::stepAt (float x) const
{
    const int n = sequencer.getNumOfSteps();
    const double width = getWidth();

    // A component with zero width maps every x to step 0.
    if (width <= 0.0)
        return 0;

    // For example, with width 320 and 8 steps each step is 40 pixels wide, so x = 95 gives step 2;
    // an x past either edge is clamped to the first or last step.
    const double step = std::floor (static_cast<double> (x) / (width / n));
    return static_cast<int> (std::clamp (step, 0.0, static_cast<double> (n - 1)));
}

int KXSlidersSequencer::repeatsAt (double y, double height)
{
    // The negated test also sends a NaN height to the minimum.
    if (!(height > 0.0))
        return KXStep::minRepeats;

    // y is clamped to the component first, so a drag above the top gives the maximum and a drag
    // below the bottom gives the minimum. The fraction is rounded half up, so a y halfway down
    // gives min + (max − min) / 2, rounded.
    const double fromBottom = (height - std::clamp (y, 0.0, height)) / height;
    const double repeats = KXStep::minRepeats + (KXStep::maxRepeats - KXStep::minRepeats) * fromBottom;
    return static_cast<int> (std::floor (repeats + 0.5));
}

int KXSlidersSequencer::beatGroupFor (KXNoteLength quantization)
{
    // The group size comes from the last letter of the quantization's text: 3 for "T", 6 for "D"
    // and 4 otherwise.
    const auto text = KXGlobal::QUANTIZATION_STRINGS[static_cast<int> (quantization)];

    if (text.endsWith ("T"))
        return 3;

    if (text.endsWith ("D"))
        return 6;

    return 4;
}

void KXSlidersSequencer::mouseDown (const juce::MouseEvent& e)
{
    // The action stays open until mouseUp, so a whole drag across many steps is undone in one
    // step.
    manager.actionManager.startAction();
    pressed = true;
    updateSequencer (e);
}

void KXSlidersSequencer::mouseDrag (const juce::MouseEvent& e)
{
    updateSequencer (e);
}

void KXSlidersSequencer::mouseUp (const juce::MouseEvent&)
{
    manager.actionManager.finishAction();
    pressed = false;
    // Forgetting the last step lets the next press toggle even the step the previous drag ended
    // on.
    lastLockedStep = -1;
}

void KXSlidersSequencer::mouseDoubleClick (const juce::MouseEvent& e)
{
    // In lock mode the two presses have toggled the step twice already.
    if (sequencer.lockStepsActive.get())
        return;

    const int step = stepAt (e.position.x);

    // A locked step does not open its value field.
    if (!sequencer.getStep (side, step).locked)
        sliders[static_cast<size_t> (step)]->showTextBox();
}

void KXSlidersSequencer::updateSequencer (const juce::MouseEvent& e)
{
    const int step = stepAt (e.position.x);

    if (!sequencer.lockStepsActive.get())
    {
        const auto repeats = repeatsAt (e.position.y, getHeight());
        // A new value is written for every drag event, even one that stays inside the same step.
        sequencer.setNumOfRepeatsForStep (side, static_cast<std::uint8_t> (step), static_cast<std::uint8_t> (repeats));
        return;
    }

    // Each step the drag enters is toggled once; only the last one is remembered, so coming back
    // to a step toggles it again.
    if (step == lastLockedStep)
        return;

    sequencer.setLockForStep (side, static_cast<std::uint8_t> (step));
    lastLockedStep = step;
}

void KXSlidersSequencer::typedValueChanged (int step)
{
    // Only the value field reports: the model's values are shown without notification.
    const auto repeats = static_cast<int> (sliders[static_cast<size_t> (step)]->getValue());
    auto& history = manager.actionManager;
    history.startAction();
    sequencer.setNumOfRepeatsForStep (
        side, static_cast<std::uint8_t> (step),
        static_cast<std::uint8_t> (juce::jlimit<int> (KXStep::minRepeats, KXStep::maxRepeats, repeats)));
    history.finishAction();
}

//==============================================================================
void KXSlidersSequencer::timerCallback()
{
    if (!isTimerRunning())
    {
        currentStep = -1;
        return;
    }

    // The old step's area is repainted too, so the line drawn there is erased when the playhead
    // moves on.
    repaintStepArea (currentStep);
    currentStep = stepFromPublished (sequencer.currentStep.load());
    repaintStepArea (currentStep);
}

void KXSlidersSequencer::repaintStepArea (int step)
{
    if (!isStepIndex (step))
        return;

    const auto bounds = sliders[static_cast<size_t> (step)]->getBounds();
    // The area is widened by a few pixels on each side so that a line at a bar's edge is repainted
    // as well, and it is clipped to the component.
    const auto area = juce::Rectangle<int>::leftTopRightBottom (
        std::max (0, bounds.getX() - playLineMarginPixels), std::max (0, bounds.getY()),
        std::min (getWidth(), bounds.getRight() + playLineMarginPixels), std::min (getHeight(), bounds.getBottom()));

    if (!area.isEmpty())
        repaint (area);
}

void KXSlidersSequencer::paint (juce::Graphics&) {}

void KXSlidersSequencer::paintOverChildren (juce::Graphics& g)
{
    // The line is drawn only when the current step is valid and its bar lies inside the area being
    // repainted.
    if (!isStepIndex (currentStep) || !g.clipRegionIntersects (sliders[static_cast<size_t> (currentStep)]->getBounds()))
        return;

    const double position = sequencer.playPosition.load();

    if (!std::isfinite (position))
        return;

    g.setColour (KXColours::whiteInactiveText);
    // The position is a fraction of the whole component's width: 0.5 puts the line in the middle.
    g.fillRect (juce::Rectangle<float> (static_cast<float> (getWidth() * position), 0.0f, playLineWidth,
                                        static_cast<float> (getHeight())));
}

void KXSlidersSequencer::resized()
{
    const int n = sequencer.getNumOfSteps();

    // With no steps there is nothing to lay out, and the division below is avoided.
    if (n == 0)
        return;

    // Both edges of a bar are rounded from the same running position, so neighbours share them.
    const auto width = static_cast<float> (getWidth());
    const float cell = std::max (0.0f, width / static_cast<float> (n));
    float x = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // The min keeps the running position from passing the width through rounding errors, so
        // the last bar ends exactly at the right edge.
        const float next = x + std::min (cell, width - x);
        const int left = KXPixels::nearest (x);
        sliders[static_cast<size_t> (i)]->setBounds (left, 0, KXPixels::nearest (next) - left, getHeight());
        x = next;
    }
}

//==============================================================================
bool KXSlidersSequencer::hearsSide (std::uint8_t changedSide) const
{
    // Side 0 hears only side 0 and any other side hears any non-zero side; when the sequencers are
    // linked, every change is heard.
    return (changedSide == 0) == (side == 0) || sequencer.linkSequencersActive.get();
}

void KXSlidersSequencer::sequencesWereUpdated()
{
    for (int i = 0; i < numSliders; ++i)
    {
        const auto step = sequencer.getStep (side, i);
        auto& slider = *sliders[static_cast<size_t> (i)];
        slider.getProperties().set ("lock", step.locked);
        slider.setValue (step.numOfRepeats, juce::dontSendNotification);
        slider.repaint();
    }
}

void KXSlidersSequencer::numOfRepeatsForStepChanged (std::uint8_t changedSide, std::uint8_t step)
{
    if (!hearsSide (changedSide) || !isStepIndex (step))
        return;

    // The value is read from this component's own side, so a linked change shows the value that
    // side now has.
    sliders[step]->setValue (sequencer.getStep (side, step).numOfRepeats, juce::dontSendNotification);
}

void KXSlidersSequencer::lockForStepChanged (std::uint8_t changedSide, std::uint8_t step)
{
    if (!hearsSide (changedSide) || !isStepIndex (step))
        return;

    sliders[step]->getProperties().set ("lock", sequencer.getStep (changedSide, step).locked);
    sliders[step]->repaint();
}

void KXSlidersSequencer::numOfStepsIndexChanged (std::uint8_t, bool)
{
    const int n = sequencer.getNumOfSteps();

    for (int i = 0; i < numSliders; ++i)
        sliders[static_cast<size_t> (i)]->setVisible (i < n);

    resized();
}

void KXSlidersSequencer::sequenceRangeChanged (KXSequencer::StepRange range)
{
    for (int i = 0; i < numSliders; ++i)
    {
        auto& slider = *sliders[static_cast<size_t> (i)];
        // The range includes both ends: start 2 and end 5 mark sliders 2 through 5.
        slider.getProperties().set ("inRange", i >= range.getStart() && i <= range.getEnd());

        if (slider.isVisible())
            slider.repaint();
    }
}

void KXSlidersSequencer::quantizationChanged (KXNoteLength quantization)
{
    const int group = beatGroupFor (quantization);

    for (int i = 0; i < numSliders; ++i)
    {
        auto& slider = *sliders[static_cast<size_t> (i)];
        // With a group of 3, steps 0, 3, 6 and so on get a bottom line.
        slider.getProperties().set ("paintBottomLine", i % group == 0);

        if (slider.isVisible())
            slider.repaint();
    }

    // The whole component is repainted so no old play line is left behind; the next timer tick
    // finds the current step again.
    currentStep = -1;
    repaint();
}
