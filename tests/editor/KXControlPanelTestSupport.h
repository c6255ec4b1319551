#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KXControlPanel.h"
#include "editor/KXEditorTestSupport.h"
#include "manager/KXManager.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestInstance.h"

namespace KXTest
{
/** How many undo steps a gesture records. The history starts with one marker step only, whose
    snapshot holds a random range that nothing on the control panel touches; the gesture's steps
    are undone one by one until the marker's range comes back. A gesture that leaves its step
    open fails the test and counts as -1. */
inline int undoStepsOf (KXManager& manager, const std::function<void()>& gesture)
{
    auto& history = manager.actionManager;
    auto& sequencer = *manager.sequencer;
    const KXSequencer::StepRange marker (0, 3), afterMarker (0, 4);

    history.clearHistory();
    sequencer.setRandomRange (0, marker, true);
    history.startAction();
    sequencer.setRandomRange (0, afterMarker, true);
    history.finishAction();

    gesture();

    // Undoing would close a step the gesture forgot to close, and count it as a proper one.
    if (history.isActionOpen())
    {
        ADD_FAILURE() << "the gesture left its undo step open";
        history.finishAction();
        return -1;
    }

    int steps = 0;
    for (; steps < KXActionManager::numSnapshots; ++steps)
    {
        history.undo();

        if (sequencer.randomRange[0].get() == marker)
            break;
    }

    // Back to the state after the gesture, so that the caller can still look at it.
    for (int i = 0; i <= steps; ++i)
        history.redo();

    return steps;
}

/** Counts every notification a control sends to its listeners. */
struct ControlNotifications : juce::Slider::Listener, juce::ComboBox::Listener, juce::Button::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++count; }
    void comboBoxChanged (juce::ComboBox*) override { ++count; }
    void buttonClicked (juce::Button*) override { ++count; }
    void buttonStateChanged (juce::Button*) override {}

    /** Listens to every slider, box and button in the component and its children. */
    void listenToAll (juce::Component& root)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->addListener (this);
            else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                box->addListener (this);
            else if (auto* button = dynamic_cast<juce::Button*> (child))
                button->addListener (this);
            else
                listenToAll (*child);
        }
    }

    int count = 0;
};

/** One instance for the control panel's tests. */
struct ControlPanelFixture : ::testing::Test
{
    ~ControlPanelFixture() override { pumpMessages(); }

    int stepsOf (const std::function<void()>& gesture) { return undoStepsOf (manager, gesture); }

    Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
};

/** A panel at the worked example's size (1000 x 400) in a shown window, for the desktop's mouse;
    skipped without a display. */
struct ShownControlPanelFixture : ControlPanelFixture
{
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();
        panel = std::make_unique<KXControlPanel> (manager);
        window = std::make_unique<PanelWindow> (*panel, juce::Rectangle<int> (0, 0, 1000, 400));
        mouse = std::make_unique<DesktopMouse> (*window);
    }

    void TearDown() override
    {
        mouse.reset();
        window.reset();
        panel.reset();
    }

    std::unique_ptr<KXControlPanel> panel;
    std::unique_ptr<PanelWindow> window;
    std::unique_ptr<DesktopMouse> mouse;
};
} // namespace KXTest
