#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "manager/KXManager.h"

namespace KXTest
{
/** How many undo steps a gesture records. The history starts with one marker step only, whose
    snapshot holds a random range that nothing on the control panel touches; the gesture's steps
    are undone one by one until the marker's range comes back. */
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
} // namespace KXTest
