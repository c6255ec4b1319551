/*
 * Changes made directly on the sequencer, or through a host parameter, must show in the control
 * panel's widgets without the panel echoing them back, that is with no undo step and no control
 * notification. A table of Mirror entries pairs each sequencer setter with a check on the widgets.
 * One test runs the table against a live panel, and another applies it all before building a
 * panel. Further tests cover the dimming of the filter controls while the filter is off, and the
 * alt-click and double-click resets of each slider, each counted in undo steps.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXControlPanel.h"
#include "editor/KXControlPanelTestSupport.h"
#include "editor/KXEditorTestSupport.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestInstance.h"

namespace
{
using ControlPanelMirrorTest = KXTest::ControlPanelFixture;
using ShownControlPanelMirrorTest = KXTest::ShownControlPanelFixture;

/** One change made outside the panel and what the panel shows of it afterwards. */
struct Mirror
{
    // A label used in failure messages; the last two test names in the table compare against it.
    const char* what;
    std::function<void (KXSequencer&)> change;
    // Reads the panel only; a predicate that touched a widget could itself send a change.
    std::function<bool (KXControlPanel&)> shows;
};

// A fresh table on each call. Its order matters when every entry is applied in turn: random
// overrides remix and high-pass overrides band-pass, so those two earlier entries no longer hold
// at the end.
std::vector<Mirror> mirrors()
{
    using P = KXControlPanel;
    return {
        {"dry/wet", [] (KXSequencer& s) { s.setDryWet (0.3, true); },
         [] (P& p) { return p.wetSlider->getValue() == 0.3; }},
        {"gate", [] (KXSequencer& s) { s.setSlicedDuration (0.25, true); },
         [] (P& p) { return p.gateSlider->getValue() == 0.25; }},
        {"smooth", [] (KXSequencer& s) { s.setFadesBetweenSlices (0.75, true); },
         [] (P& p) { return p.smoothSlider->getValue() == 0.75; }},
        {"complexity", [] (KXSequencer& s) { s.setComplexity (0.9, true, true); },
         [] (P& p) { return p.complexitySlider->getValue() == 0.9; }},
        {"frequency", [] (KXSequencer& s) { s.setFilterFrequency (440.5f, true); },
         [] (P& p) { return p.filterFrequencySlider->getValue() == 440.5; }},
        {"resonance", [] (KXSequencer& s) { s.setFilterResonance (7.25f, true); },
         [] (P& p) { return p.filterResonanceSlider->getValue() == 7.25; }},
        {"quantization", [] (KXSequencer& s) { s.setQuantization (static_cast<KXNoteLength> (5), true); },
         [] (P& p) { return p.quantizationBox->getText() == "1/4"; }},
        {"length", [] (KXSequencer& s) { s.setNumOfStepsIndex (5, true); },
         [] (P& p) { return p.lengthBox->getText() == "64"; }},
        {"mono", [] (KXSequencer& s) { s.setStereoSequencerActive (false, true); },
         [] (P& p) { return !p.stereoSwitch->getToggleState() && p.stereoSwitch->isTimerRunning(); }},
        {"link", [] (KXSequencer& s) { s.setLinkSequencersActive (true, true); },
         [] (P& p) { return p.linkButton->getToggleState(); }},
        {"bypass", [] (KXSequencer& s) { s.setBypassActive (true, true); },
         [] (P& p) { return p.bypassButton->getToggleState(); }},
        {"remix", [] (KXSequencer& s) { s.setRandomType (KXRandomType::remix); },
         [] (P& p)
         { return p.randomTypeRemixButton->getToggleState() && !p.randomTypeRandomButton->getToggleState(); }},
        {"random", [] (KXSequencer& s) { s.setRandomType (KXRandomType::random); },
         [] (P& p)
         { return p.randomTypeRandomButton->getToggleState() && !p.randomTypeRemixButton->getToggleState(); }},
        {"band-pass", [] (KXSequencer& s) { s.setFilterType (KXFilterType::bandPass, true); },
         [] (P& p)
         {
             // Every filter-type button is checked, so a radio group that left two buttons on
             // would fail.
             return p.bandPassButton->getToggleState() && !p.lowPassButton->getToggleState() &&
                    !p.highPassButton->getToggleState();
         }},
        {"high-pass", [] (KXSequencer& s) { s.setFilterType (KXFilterType::highPass, true); },
         [] (P& p) { return p.highPassButton->getToggleState() && !p.bandPassButton->getToggleState(); }},
        {"filter on", [] (KXSequencer& s) { s.setFilterActive (true, true); },
         [] (P& p) { return p.filterActiveButton->getToggleState(); }},
        {"motion", [] (KXSequencer& s) { s.setMotion (KXMotion::backward, true); },
         [] (P& p) { return p.motion->buttons[1]->getToggleState() && !p.motion->buttons[0]->getToggleState(); }},
        {"lock mode", [] (KXSequencer& s) { s.setLockStepsActive (true, true); },
         [] (P& p) { return p.lock->lockButton->getToggleState(); }},
        {"infinity", [] (KXSequencer& s) { s.setInfinityActive (true, true); },
         [] (P& p) { return p.infinity->infinityButton->getToggleState(); }},
        {"passes", [] (KXSequencer& s) { s.setInfinitySteps (17, true); },
         [] (P& p) { return p.infinity->stepsSlider->getValue() == 17.0; }},
    };
}
} // namespace

// Every control is listened to. A change that made the panel notify its listeners, and so call the
// sequencer back, would raise the notification count or add an undo step.
TEST_F (ControlPanelMirrorTest, EverySequencerChangeIsShownWithoutBeingSentBack)
{
    KXControlPanel panel (manager);
    KXTest::ControlNotifications notifications;
    notifications.listenToAll (panel);

    for (const auto& mirror : mirrors())
    {
        const int steps = KXTest::undoStepsOf (manager, [&] { mirror.change (sequencer); });
        EXPECT_TRUE (mirror.shows (panel)) << mirror.what;
        EXPECT_EQ (steps, 0) << mirror.what;
        EXPECT_EQ (notifications.count, 0) << mirror.what;
    }
}

TEST_F (ControlPanelMirrorTest, ANewPanelShowsTheCurrentValues)
{
    for (const auto& mirror : mirrors())
        mirror.change (sequencer);

    KXControlPanel panel (manager);
    for (const auto& mirror : mirrors())
        EXPECT_TRUE (mirror.shows (panel) || juce::String (mirror.what) == "remix" ||
                     juce::String (mirror.what) == "band-pass")
            << mirror.what;

    // After the table, stereo is off and the filter is on, so the new panel starts with the switch
    // off and the frequency slider undimmed.
    EXPECT_FALSE (panel.stereoSwitch->getToggleState());
    EXPECT_EQ (panel.filterFrequencySlider->getAlpha(), 1.0f);
}

TEST_F (ControlPanelMirrorTest, AHostAutomationMovesTheSliderWithoutAnUndoStep)
{
    KXControlPanel panel (manager);
    KXTest::ControlNotifications notifications;
    notifications.listenToAll (panel);

    // Parameter 0 is the processor's dry/wet parameter; the name check guards that assumption.
    auto* wet = instance.processor.getParameters()[0];
    ASSERT_EQ (wet->getName (16), "WET");
    // A normalized 0.25 lands on the slider as 0.25 through the host path, with no undo step and
    // no widget notification.
    const int steps = KXTest::undoStepsOf (manager, [&] { wet->setValueNotifyingHost (0.25f); });
    EXPECT_EQ (steps, 0);
    EXPECT_NEAR (panel.wetSlider->getValue(), 0.25, 1.0e-6);
    EXPECT_EQ (notifications.count, 0);
}

TEST_F (ControlPanelMirrorTest, TheFilterControlsAreDimmedWhileTheFilterIsOff)
{
    KXControlPanel panel (manager);
    const std::vector<juce::Component*> dimmed{panel.highPassButton.get(), panel.bandPassButton.get(),
                                               panel.lowPassButton.get(), panel.filterFrequencySlider.get(),
                                               panel.filterResonanceSlider.get()};

    ASSERT_FALSE (sequencer.filterActive.get());
    for (auto* control : dimmed)
        EXPECT_FLOAT_EQ (control->getAlpha(), 0.4f) << control->getComponentID();
    EXPECT_FLOAT_EQ (panel.filterActiveButton->getAlpha(), 1.0f);

    sequencer.setFilterActive (true, true);
    for (auto* control : dimmed)
        EXPECT_FLOAT_EQ (control->getAlpha(), 1.0f) << control->getComponentID();
    EXPECT_FLOAT_EQ (panel.filterActiveButton->getAlpha(), 1.0f);

    sequencer.setFilterActive (false, true);
    for (auto* control : dimmed)
        EXPECT_FLOAT_EQ (control->getAlpha(), 0.4f) << control->getComponentID();
    EXPECT_FLOAT_EQ (panel.filterActiveButton->getAlpha(), 1.0f);

    // Dimmed controls still paint, at their lower opacity.
    panel.setSize (1000, 400);
    const auto image = KXTest::paintOnBackdrop (panel);
    KXTest::keepSnapshot (image, "control-panel-filter-off");
}

TEST_F (ShownControlPanelMirrorTest, TheDimmedFilterControlsStillTakeTheMouse)
{
    mouse->click (*panel->highPassButton);
    // The click reaches the sequencer while the filter stays off: dimming changes only opacity.
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::highPass);
    EXPECT_FALSE (sequencer.filterActive.get());
}

TEST_F (ShownControlPanelMirrorTest, AltClickOrDoubleClickSetsEachSlidersValueInOneStep)
{
    struct Reset
    {
        juce::Slider* slider;
        double start, value;
    };
    // Each entry is a start value and the value an alt-click must reset the slider to, for example
    // 17000 for the filter frequency and 0.4 for complexity.
    const std::vector<Reset> resets{
        {panel->wetSlider.get(), 0.2, 1.0},
        {panel->gateSlider.get(), 0.2, 1.0},
        {panel->smoothSlider.get(), 0.2, 0.5},
        {panel->filterFrequencySlider.get(), 500.0, 17000.0},
        {panel->filterResonanceSlider.get(), 9.0, 1.0},
        {panel->complexitySlider.get(), 0.9, 0.4},
    };

    for (const auto& reset : resets)
    {
        auto& slider = *reset.slider;
        // Set through the slider, so the reset has a value to move away from.
        slider.setValue (reset.start, juce::sendNotificationSync);
        ASSERT_EQ (slider.getValue(), reset.start) << slider.getComponentID();

        const int steps = KXTest::undoStepsOf (
            manager,
            [&]
            {
                mouse->moveTo (slider);
                mouse->press (static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::leftButtonModifier |
                                                                      juce::ModifierKeys::altModifier));
                mouse->release();
                // Clears alt from the global modifiers so later presses in this test and others do
                // not still carry it.
                juce::ModifierKeys::currentModifiers =
                    juce::ModifierKeys::currentModifiers.withoutFlags (juce::ModifierKeys::altModifier);
            });
        EXPECT_EQ (slider.getValue(), reset.value) << slider.getComponentID();
        EXPECT_EQ (steps, 1) << slider.getComponentID();
    }

    // The resets reached the sequencer, not only the sliders.
    EXPECT_EQ (sequencer.filterFrequency.get(), 17000.0f);
    EXPECT_NEAR (sequencer.complexity.get(), 0.4, 1.0e-6);

    // A double-click: the first click is a press on the slider of its own (the bar takes the value
    // under the mouse), the second sets the value.
    auto& frequency = *panel->filterFrequencySlider;
    frequency.setValue (500.0, juce::sendNotificationSync);
    // 20 ms between events makes the two clicks one double-click.
    mouse->setEventSpacing (20);
    // Pressing at the position of the current value means the first click's jump to the mouse
    // leaves 500 in place.
    mouse->moveTo (frequency, {frequency.getPositionOfValue (500.0), 10.0f});
    mouse->press();
    mouse->release();
    mouse->press();
    mouse->release();
    EXPECT_EQ (frequency.getValue(), 17000.0);
    EXPECT_EQ (sequencer.filterFrequency.get(), 17000.0f);
    manager.actionManager.undo();
    // The undo returns to about 500 rather than exactly, because the first click set the value
    // from a pixel position.
    EXPECT_NEAR (sequencer.filterFrequency.get(), 500.0f, 5.0f);
}
