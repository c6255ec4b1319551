#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXSequencerSliderLAF.h"
#include "sequencer/KXSequencer.h"

class KXManager;

/** The step bars of one sequence (side 0 left, 1 right): one bar per step, as high as the step's
    repeat count. Pressing and dragging across the strip paints repeat counts, from 1 at the
    bottom edge to 16 at the top; in lock mode it toggles the lock of each step it enters, once.
    A double-click on an unlocked step opens a field to type its count. A thin line follows the
    play position the audio thread publishes.

    The strip handles the mouse itself (its bars take no clicks), mirrors the sequencer through
    its listener operations without sending anything back, and wraps each gesture in one undo
    step.
*/
class KXSlidersSequencer : public juce::Component, public KXSequencer::Listener, public juce::Timer
{
public:
    static constexpr int numSliders = KXSequencer::maxSteps;

    KXSlidersSequencer (std::uint8_t sequenceSide, KXManager& instanceManager);
    ~KXSlidersSequencer() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;

    void sequencesWereUpdated() override;
    void numOfRepeatsForStepChanged (std::uint8_t changedSide, std::uint8_t step) override;
    void lockForStepChanged (std::uint8_t changedSide, std::uint8_t step) override;
    void numOfStepsIndexChanged (std::uint8_t index, bool) override;
    void sequenceRangeChanged (KXSequencer::StepRange range) override;
    void quantizationChanged (KXNoteLength quantization) override;

    /** Paints the repeat count under the mouse, or toggles the lock of a newly entered step. */
    void updateSequencer (const juce::MouseEvent& e);

    /** The shown step at a horizontal position, clamped to the shown steps. */
    int stepAt (float x) const;

    /** The repeat count for a height measured from the top of a strip: 1 at the bottom edge, 16
        at the top, the nearest whole count in between, a half counting up (8.5 at half height
        gives 9). Heights beyond the strip count as its edges. */
    static int repeatsAt (double y, double height);

    /** Steps a beat mark groups by for a quantization: 3 for triplets, 6 for dotted, else 4. */
    static int beatGroupFor (KXNoteLength quantization);

    /** The step the play line is in, -1 for none. */
    int getCurrentStep() const noexcept { return currentStep; }

    std::uint8_t getSide() const noexcept { return side; }

    KXSequencerSliderLAF sliderLAF;
    std::array<std::unique_ptr<juce::Slider>, numSliders> sliders;

private:
    bool hearsSide (std::uint8_t changedSide) const;
    void repaintStepArea (int step);
    void typedValueChanged (int step);

    int currentStep = -1;
    const std::uint8_t side;
    KXManager& manager;
    KXSequencer& sequencer;
    int lastLockedStep = -1;

    /** Between a press and its release: the press opened an undo step the release closes. */
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXSlidersSequencer)
};
