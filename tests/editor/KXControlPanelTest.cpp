/*
 * Tests the control panel's layout, its controls' IDs, tooltips, looks and ranges, and checks that
 * each mouse gesture reaches the sequencer in the expected number of undo steps. The unshown
 * fixture checks construction, layout and painting. The shown fixture clicks, drags and
 * double-clicks through the desktop's mouse and counts steps with stepsOf or undoStepsOf. A first
 * test checks that the step count itself fails a gesture that leaves its step open. The radio
 * buttons make two steps per switch, because the button turned off reports a click too.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "editor/KXControlPanel.h"
#include "editor/KXControlPanelTestSupport.h"
#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "foundation/KXParametersIDs.h"
#include "gui_kit/KXToolTips.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestInstance.h"

namespace
{
/** Counts the sequencer's reports that its sequences were rewritten. */
struct SequenceEvents : KXSequencer::Listener
{
    // Counted around a dice click to prove that a new sequence was generated.
    void sequencesWereUpdated() override { ++updates; }
    int updates = 0;
};

using ControlPanelTest = KXTest::ControlPanelFixture;

struct ShownControlPanelTest : KXTest::ShownControlPanelFixture
{
    // The number of undo steps one left click on the control produces.
    int stepsOfClick (juce::Component& control)
    {
        return stepsOf ([&] { mouse->click (control); });
    }
};
} // namespace

namespace
{
// The failure checks of the test framework take no captures.
KXManager* managerOfOpenStep = nullptr;
} // namespace

TEST_F (ControlPanelTest, TheStepCountFailsAGestureThatLeavesItsStepOpen)
{
    // Set only for the duration of this test, so the capture-free lambda can reach the fixture's
    // manager. It is cleared again afterwards.
    managerOfOpenStep = &manager;
    // The gesture opens a step and never closes it. The count must report a failure with that
    // message and return -1.
    EXPECT_NONFATAL_FAILURE (EXPECT_EQ (KXTest::undoStepsOf (*managerOfOpenStep,
                                                             []
                                                             {
                                                                 managerOfOpenStep->actionManager.startAction();
                                                                 managerOfOpenStep->sequencer->setDryWet (0.4, false);
                                                             }),
                                        -1),
                             "left its undo step open");
    // The count also closes the open step, so the history is usable after the failure.
    EXPECT_FALSE (manager.actionManager.isActionOpen());
    managerOfOpenStep = nullptr;
}

TEST_F (ControlPanelTest, LaysOutTheWorkedExampleAt1000By400)
{
    KXControlPanel panel (manager);
    panel.setSize (1000, 400);

    // Exact bounds at 1000 by 400. Any change to the layout arithmetic moves at least one of these
    // rectangles.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> expected{
        {panel.dice.get(), {395, 16, 210, 210}},
        {panel.quantizationBox.get(), {39, 326, 93, 74}},
        {panel.lengthBox.get(), {132, 326, 94, 74}},
        {panel.stereoSwitch.get(), {226, 326, 143, 74}},
        {panel.linkButton.get(), {369, 326, 67, 74}},
        {panel.motion.get(), {436, 326, 117, 74}},
        {panel.shift.get(), {553, 326, 108, 74}},
        {panel.lock.get(), {666, 326, 63, 74}},
        {panel.infinity.get(), {734, 326, 151, 74}},
        {panel.bypassButton.get(), {887, 326, 70, 74}},
        {panel.complexitySlider.get(), {294, 242, 412, 82}},
        {panel.randomTypeRandomButton.get(), {333, 74, 96, 96}},
        {panel.randomTypeRemixButton.get(), {385, 74, 96, 96}},
        {panel.momentaryButton.get(), {566, 74, 96, 96}},
        {panel.resetSequencerButton.get(), {617, 74, 96, 96}},
        {panel.gateSlider.get(), {44, 143, 183, 82}},
        {panel.smoothSlider.get(), {44, 242, 183, 82}},
        {panel.wetSlider.get(), {775, 242, 183, 82}},
        {panel.filterFrequencySlider.get(), {775, 143, 85, 82}},
        {panel.filterResonanceSlider.get(), {872, 143, 86, 82}},
        {panel.highPassButton.get(), {804, 74, 57, 69}},
        {panel.bandPassButton.get(), {861, 74, 57, 69}},
        {panel.lowPassButton.get(), {918, 74, 57, 69}},
        {panel.filterActiveButton.get(), {752, 74, 57, 69}},
    };

    for (const auto& [control, bounds] : expected)
        EXPECT_EQ (control->getBounds(), bounds) << control->getComponentID();

    // The widgets of the bottom row at the sizes the row gives them.
    EXPECT_EQ (panel.motion->buttons[0]->getBounds(), juce::Rectangle<int> (12, 10, 31, 54));
    EXPECT_EQ (panel.motion->buttons[1]->getBounds(), juce::Rectangle<int> (43, 10, 31, 54));
    EXPECT_EQ (panel.motion->buttons[2]->getBounds(), juce::Rectangle<int> (74, 10, 31, 54));
    EXPECT_EQ (panel.shift->leftButton->getBounds(), juce::Rectangle<int> (0, 0, 54, 74));
    EXPECT_EQ (panel.shift->rightButton->getBounds(), juce::Rectangle<int> (54, 0, 54, 74));
    EXPECT_EQ (panel.lock->lockButton->getBounds(), juce::Rectangle<int> (3, 10, 32, 54));
    EXPECT_EQ (panel.lock->resetButton->getBounds(), juce::Rectangle<int> (35, 10, 25, 54));
    EXPECT_EQ (panel.infinity->leftButton->getBounds(), juce::Rectangle<int> (0, 0, 30, 74));
    EXPECT_EQ (panel.infinity->rightButton->getBounds(), juce::Rectangle<int> (125, 0, 26, 74));
    EXPECT_EQ (panel.infinity->infinityButton->getBounds(), juce::Rectangle<int> (27, 0, 70, 74));
    EXPECT_EQ (panel.infinity->stepsSlider->getBounds(), juce::Rectangle<int> (94, 0, 31, 74));
}

TEST_F (ControlPanelTest, ASmallOrEmptyPanelLaysOutWithoutNegativeSizes)
{
    KXControlPanel panel (manager);

    for (const auto& size :
         {juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (30, 400), juce::Point<int> (1000, 3)})
    {
        panel.setSize (size.x, size.y);
        // Held in a std::function so the lambda can call itself on each child's children.
        std::function<void (juce::Component&)> check = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                EXPECT_GE (child->getWidth(), 0) << child->getComponentID() << " at " << size.toString();
                EXPECT_GE (child->getHeight(), 0) << child->getComponentID() << " at " << size.toString();
                check (*child);
            }
        };
        check (panel);
        // Painting at these degenerate sizes must also run without failing.
        KXTest::paintAlone (panel);
    }
}

TEST_F (ControlPanelTest, EveryControlCarriesItsIdTooltipAndSettings)
{
    KXControlPanel panel (manager);

    const std::vector<std::pair<juce::Component*, juce::String>> ids{
        {panel.dice.get(), "Random"},
        {panel.stereoSwitch.get(), "stereo_Sequencers"},
        {panel.linkButton.get(), "LINK_L-R"},
        {panel.bypassButton.get(), "BYPASS"},
        {panel.lengthBox.get(), "Sequencers_Length"},
        {panel.quantizationBox.get(), "Quantization"},
        {panel.wetSlider.get(), "WET"},
        {panel.gateSlider.get(), "GATE"},
        {panel.smoothSlider.get(), "SMOOTH"},
        {panel.filterFrequencySlider.get(), "Filter"},
        {panel.filterResonanceSlider.get(), "Res"},
        {panel.complexitySlider.get(), "COMPLEXITY"},
        {panel.randomTypeRandomButton.get(), "random_Type_Random"},
        {panel.randomTypeRemixButton.get(), "random_Type_Remix"},
        {panel.momentaryButton.get(), "Momentary"},
        {panel.resetSequencerButton.get(), "Reset_Sequencer"},
        {panel.filterActiveButton.get(), "Filter_Active"},
        {panel.highPassButton.get(), "Filter_Type"},
        {panel.bandPassButton.get(), "Filter_Type"},
        {panel.lowPassButton.get(), "Filter_Type"},
        {panel.motion->buttons[0].get(), "Motion"},
        {panel.shift->rightButton.get(), "Move_Sequencer_To_Right"},
        {panel.shift->leftButton.get(), "Move_Sequencer_To_Left"},
        {panel.lock->lockButton.get(), "lock_Steps_Active"},
        {panel.lock->resetButton.get(), "reset_Lock_Steps"},
        {panel.infinity->infinityButton.get(), "infinity_Active"},
        {panel.infinity->stepsSlider.get(), "infinity_Steps"},
        {panel.infinity->leftButton.get(), "infinity_Steps"},
        {panel.infinity->rightButton.get(), "infinity_Steps"},
    };

    for (const auto& [control, id] : ids)
    {
        EXPECT_EQ (control->getComponentID(), id);
        const auto found = KXToolTips::toolTipsForIDs.find (id);
        // A control whose ID has no entry must carry an empty tooltip rather than some other one.
        const auto stored = found != KXToolTips::toolTipsForIDs.end() ? found->second : juce::String();
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (*control).getTooltip(), stored) << id;
    }

    EXPECT_EQ (panel.linkButton->getButtonText(), "LINK L-R");
    EXPECT_EQ (panel.bypassButton->getButtonText(), "BYPASS");
    EXPECT_EQ (panel.stereoSwitch->labels, juce::StringArray ({"MONO", "STEREO"}));
    EXPECT_EQ (panel.filterFrequencySlider->getName(), "FILTER");
    EXPECT_EQ (panel.filterResonanceSlider->getName(), "RES");
    EXPECT_EQ (panel.wetSlider->getName(), "WET");

    EXPECT_EQ (&panel.wetSlider->getLookAndFeel(), &panel.sliderLAF);
    EXPECT_EQ (&panel.filterFrequencySlider->getLookAndFeel(), &panel.filterSliderLAF);
    EXPECT_EQ (&panel.complexitySlider->getLookAndFeel(), &panel.complexitySliderLAF);
    EXPECT_TRUE (panel.sliderLAF.showValue);
    EXPECT_FALSE (panel.filterSliderLAF.showValue);
    EXPECT_EQ (panel.complexitySlider->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (panel.wetSlider->getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ (panel.filterFrequencySlider->getMinimum(), 20.0);
    EXPECT_EQ (panel.filterFrequencySlider->getMaximum(), 20000.0);
    // The frequency range is skewed so that the midpoint of the slider sits at 3500 Hz rather than
    // at the linear midpoint of about 10 kHz.
    EXPECT_NEAR (panel.filterFrequencySlider->proportionOfLengthToValue (0.5), 3500.0, 1.0e-6);
    EXPECT_EQ (panel.filterResonanceSlider->getRange(), juce::Range<double> (1.0, 15.0));

    EXPECT_EQ (panel.lengthBox->getNumItems(), 6);
    EXPECT_EQ (panel.lengthBox->getItemText (3), "16");
    EXPECT_EQ (panel.quantizationBox->getNumItems(), 15);
    EXPECT_EQ (panel.quantizationBox->getItemText (0), "1/1");
    EXPECT_EQ (panel.quantizationBox->getItemText (14), "1/64");

    EXPECT_EQ (panel.randomTypeRandomButton->getRadioGroupId(), 17);
    EXPECT_EQ (panel.randomTypeRemixButton->getRadioGroupId(), 17);
    EXPECT_EQ (panel.randomTypeRandomButton->imageMarginPercent, 41);
    EXPECT_EQ (panel.randomTypeRemixButton->imageMarginPercent, 39);
    EXPECT_EQ (panel.momentaryButton->imageMarginPercent, 36);
    EXPECT_EQ (panel.resetSequencerButton->imageMarginPercent, 37);
    EXPECT_EQ (panel.filterActiveButton->imageMarginPercent, 36);
    // The filter-type buttons share radio group 18 and use the panel's own look.
    for (auto* button : {panel.highPassButton.get(), panel.bandPassButton.get(), panel.lowPassButton.get()})
    {
        EXPECT_EQ (button->getRadioGroupId(), 18);
        EXPECT_EQ (button->imageMarginPercent, 26);
        EXPECT_EQ (&button->getLookAndFeel(), &panel.getLookAndFeel()) << "no look of its own";
    }
    EXPECT_EQ (&panel.momentaryButton->getLookAndFeel(), &panel.drawableButtonLAF);
    EXPECT_FALSE (panel.momentaryButton->getClickingTogglesState());
    EXPECT_TRUE (panel.filterActiveButton->getClickingTogglesState());
}

TEST_F (ShownControlPanelTest, EachButtonClickCallsItsSetterInOneUndoStep)
{
    SequenceEvents events;
    sequencer.listeners.add (&events);

    EXPECT_EQ (stepsOfClick (*panel->stereoSwitch), 1);
    EXPECT_FALSE (sequencer.stereoSequencerActive.get());

    EXPECT_EQ (stepsOfClick (*panel->linkButton), 1);
    EXPECT_TRUE (sequencer.linkSequencersActive.get());

    EXPECT_EQ (stepsOfClick (*panel->bypassButton), 1);
    EXPECT_TRUE (sequencer.bypassActive.get());

    EXPECT_EQ (stepsOfClick (*panel->filterActiveButton), 1);
    EXPECT_TRUE (sequencer.filterActive.get());

    events.updates = 0;
    EXPECT_EQ (stepsOfClick (*panel->dice), 1);
    EXPECT_GE (events.updates, 1) << "a new sequence was generated";

    // Gives step 2 a count of 5 and a lock, so the reset has something to undo on both.
    sequencer.setNumOfRepeatsForStep (0, 2, 5);
    sequencer.setLockForStep (0, 2);
    EXPECT_EQ (stepsOfClick (*panel->resetSequencerButton), 1);
    EXPECT_EQ (sequencer.getStep (0, 2).numOfRepeats, 1);
    EXPECT_FALSE (sequencer.getStep (0, 2).locked);

    sequencer.listeners.remove (&events);
}

TEST_F (ShownControlPanelTest, ARadioButtonClickAlsoReportsTheButtonItSwitchedOff)
{
    ASSERT_EQ (sequencer.filterType.get(), KXFilterType::lowPass);

    // Low-pass reports its click first (nothing changes), then high-pass: two steps.
    EXPECT_EQ (stepsOfClick (*panel->highPassButton), 2);
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::highPass);
    EXPECT_TRUE (panel->highPassButton->getToggleState());
    EXPECT_FALSE (panel->lowPassButton->getToggleState());

    EXPECT_EQ (stepsOfClick (*panel->bandPassButton), 2);
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::bandPass);

    // The selected one stays on and still records a step holding the unchanged state.
    EXPECT_EQ (stepsOfClick (*panel->bandPassButton), 1);
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::bandPass);
    EXPECT_TRUE (panel->bandPassButton->getToggleState());

    EXPECT_EQ (stepsOfClick (*panel->lowPassButton), 2);
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::lowPass);

    ASSERT_EQ (sequencer.randomType.get(), KXRandomType::random);
    EXPECT_EQ (stepsOfClick (*panel->randomTypeRemixButton), 2);
    EXPECT_EQ (sequencer.randomType.get(), KXRandomType::remix);
    EXPECT_EQ (stepsOfClick (*panel->randomTypeRandomButton), 2);
    EXPECT_EQ (sequencer.randomType.get(), KXRandomType::random);
}

TEST_F (ShownControlPanelTest, TheMomentaryButtonPlaysWhileHeldWithoutAnUndoStep)
{
    // The whole press and release adds no step, and momentary play is on only between them.
    const int steps = KXTest::undoStepsOf (manager,
                                           [&]
                                           {
                                               mouse->moveTo (*panel->momentaryButton);
                                               mouse->press();
                                               EXPECT_TRUE (sequencer.momentaryActive.get());
                                               mouse->release();
                                               EXPECT_FALSE (sequencer.momentaryActive.get());
                                           });
    EXPECT_EQ (steps, 0);
}

TEST_F (ShownControlPanelTest, ASelectionInABoxCallsItsSetterInOneUndoStep)
{
    sequencer.setNumOfStepsIndex (1, false);
    EXPECT_EQ (KXTest::undoStepsOf (manager,
                                    [&]
                                    {
                                        // ComboBox::setText notifies asynchronously by default, so
                                        // the messages have to be pumped before the step is
                                        // counted.
                                        panel->lengthBox->setText ("16");
                                        KXTest::pumpMessages();
                                    }),
               1);
    // Item "16" is at index 3 of the length box, and "1/4" maps to quantization 5.
    EXPECT_EQ (sequencer.numOfStepsIndex.get(), 3);

    EXPECT_EQ (KXTest::undoStepsOf (manager,
                                    [&]
                                    {
                                        panel->quantizationBox->setText ("1/4");
                                        KXTest::pumpMessages();
                                    }),
               1);
    EXPECT_EQ (static_cast<int> (sequencer.quantization.get()), 5);
}

TEST_F (ShownControlPanelTest, ADragIsOneUndoStepFromStartToEnd)
{
    // The pixel positions below depend on this width.
    ASSERT_EQ (panel->wetSlider->getWidth(), 183);
    sequencer.setDryWet (0.5, false);

    // A bar slider takes the value under the mouse.
    auto& wet = *panel->wetSlider;
    const auto at = [&wet] (double value)
    { return juce::Point<float> (wet.getPositionOfValue (value), 0.5f * static_cast<float> (wet.getHeight())); };
    // A press and three moves make one step from press to release, ending near 0.8.
    const int steps = KXTest::undoStepsOf (manager,
                                           [&]
                                           {
                                               mouse->moveTo (wet, at (0.5));
                                               mouse->press();
                                               mouse->moveTo (wet, at (0.6));
                                               mouse->moveTo (wet, at (0.7));
                                               mouse->moveTo (wet, at (0.8));
                                               mouse->release();
                                           });
    EXPECT_EQ (steps, 1);
    EXPECT_NEAR (sequencer.dryWet.get(), 0.8, 0.002);

    manager.actionManager.undo();
    EXPECT_NEAR (sequencer.dryWet.get(), 0.5, 1.0e-9);
    EXPECT_NEAR (panel->wetSlider->getValue(), 0.5, 1.0e-9);

    // Each slider reaches its own setter, the filter's as single-precision values.
    const auto drag = [&] (juce::Slider& slider)
    {
        return KXTest::undoStepsOf (manager,
                                    [&]
                                    {
                                        mouse->moveTo (slider);
                                        mouse->press();
                                        mouse->moveBy ({-40.0f, 0.0f});
                                        mouse->release();
                                    });
    };
    EXPECT_EQ (drag (*panel->gateSlider), 1);
    EXPECT_NEAR (sequencer.slicedDuration.get(), panel->gateSlider->getValue(), 1.0e-6);
    EXPECT_LT (sequencer.slicedDuration.get(), 1.0);
    EXPECT_EQ (drag (*panel->smoothSlider), 1);
    EXPECT_NEAR (sequencer.fadesBetweenSlices.get(), panel->smoothSlider->getValue(), 1.0e-6);
    EXPECT_LT (sequencer.fadesBetweenSlices.get(), 0.5);
    EXPECT_EQ (drag (*panel->complexitySlider), 1);
    EXPECT_NEAR (sequencer.complexity.get(), panel->complexitySlider->getValue(), 1.0e-6);
    EXPECT_NE (sequencer.complexity.get(), 0.4);
    EXPECT_EQ (drag (*panel->filterFrequencySlider), 1);
    // The filter stores single-precision values, so the sequencer's value equals the slider's
    // value cast to float.
    EXPECT_EQ (sequencer.filterFrequency.get(), static_cast<float> (panel->filterFrequencySlider->getValue()));
    EXPECT_LT (sequencer.filterFrequency.get(), 17000.0f);

    // Starts resonance at 8 so a leftward drag has room to go lower.
    sequencer.setFilterResonance (8.0f, false);
    EXPECT_EQ (drag (*panel->filterResonanceSlider), 1);
    EXPECT_EQ (sequencer.filterResonance.get(), static_cast<float> (panel->filterResonanceSlider->getValue()));
    EXPECT_LT (sequencer.filterResonance.get(), 8.0f);
}

TEST_F (ShownControlPanelTest, ADoubleClickIsOneUndoStepBackToTheValueBeforeIt)
{
    struct Case
    {
        KXSlider& slider;
        std::function<double()> model;
        double before, pressedAt, reset;
        /** The slice fades are outside the history: undoing their step leaves them as they are. */
        bool undone = true;
    };
    const std::vector<Case> cases{
        {*panel->wetSlider, [&] { return sequencer.dryWet.get(); }, 0.3, 0.8, 1.0},
        {*panel->gateSlider, [&] { return sequencer.slicedDuration.get(); }, 0.3, 0.6, 1.0},
        {*panel->smoothSlider, [&] { return sequencer.fadesBetweenSlices.get(); }, 0.2, 0.8, 0.5, false},
        {*panel->complexitySlider, [&] { return sequencer.complexity.get(); }, 0.9, 0.2, 0.4},
        {*panel->filterFrequencySlider, [&] { return (double) sequencer.filterFrequency.get(); }, 1000.0, 8000.0,
         17000.0},
        {*panel->filterResonanceSlider, [&] { return (double) sequencer.filterResonance.get(); }, 8.0, 12.0, 1.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slider.getComponentID());
        c.slider.setValue (c.before, juce::sendNotificationSync);
        KXTest::pumpMessages();
        const juce::Point<float> at{c.slider.getPositionOfValue (c.pressedAt), 0.5f * (float) c.slider.getHeight()};

        const int steps = stepsOf (
            [&]
            {
                mouse->moveTo (c.slider, at);
                // 20 ms spacing joins the two clicks into one double-click. The 1000 ms spacing
                // afterwards keeps later clicks from joining it.
                mouse->setEventSpacing (20);
                for (int click = 0; click < 2; ++click)
                {
                    mouse->press();
                    mouse->release();
                }
                mouse->setEventSpacing (1000);
                KXTest::pumpMessages();
            });
        EXPECT_EQ (steps, 1);
        EXPECT_NEAR (c.model(), c.reset, 1.0e-3);

        manager.actionManager.undo();
        KXTest::pumpMessages();
        // Smooth is the one case where the undone step leaves the reset value in place.
        const double undone = c.undone ? c.before : c.reset;
        EXPECT_NEAR (c.model(), undone, 1.0e-3);
        EXPECT_NEAR (c.slider.getValue(), undone, 1.0e-3);
    }
}

TEST_F (ShownControlPanelTest, ADoubleClickBegunOnAnotherControlTakesBackNoStepOfThatControl)
{
    // The filter's bar lies right under the high-pass button: a click on the button's lower edge
    // and one on the bar's upper edge make a double-click on the bar.
    auto& bar = *panel->filterFrequencySlider;
    auto& button = *panel->highPassButton;
    ASSERT_EQ (button.getBottom(), bar.getY());
    const auto x = (float) juce::jmax (bar.getX(), button.getX()) + 4.0f;

    sequencer.setFilterType (KXFilterType::lowPass, false);
    mouse->moveTo (bar, {bar.getPositionOfValue (2000.0), 0.5f * (float) bar.getHeight()});
    mouse->press();
    mouse->release();
    KXTest::pumpMessages();
    ASSERT_NEAR (sequencer.filterFrequency.get(), 2000.0f, 200.0f);

    const int steps = stepsOf (
        [&]
        {
            // The first click lands 2 px above the button's lower edge and the second 2 px below
            // the bar's upper edge, at the same x.
            mouse->moveTo (*panel, {x, (float) button.getBottom() - 2.0f});
            mouse->setEventSpacing (20);
            mouse->press();
            mouse->release();
            mouse->moveTo (*panel, {x, (float) bar.getY() + 2.0f});
            mouse->press();
            mouse->release();
            mouse->setEventSpacing (1000);
            KXTest::pumpMessages();
        });

    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::highPass);
    EXPECT_NEAR (sequencer.filterFrequency.get(), 17000.0f, 1.0f);

    // The radio click's two steps, then the reset's own: undoing it keeps the new filter type.
    EXPECT_EQ (steps, 3);
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::highPass);
    EXPECT_NEAR (sequencer.filterFrequency.get(), 2000.0f, 200.0f);
}

TEST_F (ShownControlPanelTest, ARightClickChangesNothing)
{
    const auto before = sequencer.getStep (0, 0);
    const int steps =
        KXTest::undoStepsOf (manager,
                             [&]
                             {
                                 const std::vector<juce::Component*> controls{
                                     panel->dice.get(), panel->linkButton.get(), panel->highPassButton.get(),
                                     panel->stereoSwitch.get(), panel->wetSlider.get()};
                                 for (auto* control : controls)
                                     mouse->click (*control, juce::ModifierKeys::rightButtonModifier);
                             });
    // None of the five right clicks changes the state. The fixture's defaults are still in place:
    // link off, stereo on, low-pass and a dry/wet of 1.0.
    EXPECT_EQ (steps, 0);
    EXPECT_FALSE (sequencer.linkSequencersActive.get());
    EXPECT_TRUE (sequencer.stereoSequencerActive.get());
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::lowPass);
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
    EXPECT_EQ (sequencer.getStep (0, 0), before);
}
