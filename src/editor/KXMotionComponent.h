#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDropShadow.h"
#include "manager/KXManager.h"

/** The three-way selector of the direction of travel (forward, backward, ping-pong), with a
    plate that slides under the chosen button. A press alone chooses; each choice is one undo
    step. */
class KXMotionComponent : public juce::Component, public KXSequencer::Listener, public juce::Timer
{
public:
    explicit KXMotionComponent (KXManager& instanceManager);
    ~KXMotionComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** Shows the motion; a value that is none of the three directions is ignored. */
    void motionChanged (KXMotion newMotion) override;

    /** Where the plate's centre comes to rest under the button of the sequencer's motion. */
    float targetPosition() const;

    static constexpr int slideIntervalMs = 10;

    KXManager& manager;
    std::vector<std::unique_ptr<KXDrawableButton>> buttons;
    float currentX = 0.0f;
    float targetX = 0.0f;
    int stepsLeft = 0;
    float increment = 0.0f;
    int numSteps = 10;
    KXDropShadow shadow{juce::Colour (0x33000000), 5, {0, 5}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXMotionComponent)
};
