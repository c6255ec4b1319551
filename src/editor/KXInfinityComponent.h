#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/KXPlayhead.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDrawableButtonLAF.h"
#include "gui_kit/KXSlider.h"
#include "gui_kit/KXStepperSliderLAF.h"
#include "manager/KXManager.h"

/** The infinity switch and the stepper for the number of passes before the sequence is drawn
    again. While the transport plays with infinity on, the stepper also shows which pass is
    playing. */
class KXInfinityComponent : public juce::Component,
                            public KXSequencer::Listener,
                            public juce::Timer,
                            public KXPlayhead::Listener
{
public:
    explicit KXInfinityComponent (KXManager& instanceManager);
    ~KXInfinityComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Shows the pass the sequencer is on. */
    void timerCallback() override;

    /** Shows the pass counter exactly while the transport plays with infinity on. */
    void setInfinityCycleCounterActive();

    void infinityStepsChanged (std::uint8_t steps) override;
    void infinityActiveChanged (bool active) override;
    void transportChanged (bool playing) override;

    static constexpr int counterRefreshMs = 33;
    static inline const juce::Identifier counterActiveProperty{"infinityCounterActive"};
    static inline const juce::Identifier counterProperty{"infinityCounter"};

    KXManager& manager;
    std::unique_ptr<KXDrawableButton> rightButton;
    std::unique_ptr<KXDrawableButton> leftButton;
    KXDrawableButtonLAF drawableButtonLAF;
    std::unique_ptr<KXDrawableButton> infinityButton;
    KXStepperSliderLAF stepperLAF;
    std::unique_ptr<KXSlider> stepsSlider;

private:
    /** One pass more or fewer, as a gesture of its own. */
    void stepBy (int passes);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXInfinityComponent)
};
