#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDropShadow.h"
#include "manager/KXManager.h"

/** The lock-mode switch and the reset of every step lock, side by side on one plate. Switching
    the mode is no undo step; a reset is one. */
class KXLockComponent : public juce::Component, public KXSequencer::Listener
{
public:
    explicit KXLockComponent (KXManager& instanceManager);
    ~KXLockComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void lockStepsActiveChanged (bool active) override;

    KXManager& manager;
    std::unique_ptr<KXDrawableButton> lockButton;
    std::unique_ptr<KXDrawableButton> resetButton;
    KXDropShadow shadow{juce::Colour (0x33000000), 5, {0, 5}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXLockComponent)
};
