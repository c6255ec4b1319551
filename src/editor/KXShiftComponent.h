#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDropShadow.h"
#include "manager/KXManager.h"

/** Two arrows over a "SHIFT" plate that rotate both sequences one step left or right, each click
    one undo step. */
class KXShiftComponent : public juce::Component
{
public:
    explicit KXShiftComponent (KXManager& instanceManager);
    ~KXShiftComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    KXManager& manager;
    std::unique_ptr<KXDrawableButton> rightButton;
    std::unique_ptr<KXDrawableButton> leftButton;
    KXDropShadow shadow{juce::Colour (0x40000000), 1, {0, 1}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXShiftComponent)
};
