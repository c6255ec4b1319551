/*
 * Tests the control panel's widgets: the dice's level ring, the motion selector's sliding
 * highlight, the shift arrows, the lock switch and reset, and the infinity switch, arrows and
 * stepper. WidgetsTest cases build one widget alone and call its timer and listener methods
 * directly. ShownWidgetsTest cases drive the whole panel in a shown window with the desktop's
 * mouse, and are skipped without a display. Undo behaviour is measured with stepsOf, which counts
 * the undo steps a gesture records. feedMeters gives the dice's timer meter levels to read, and
 * isLit tells lit bar pixels from unlit ones.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXControlPanel.h"
#include "editor/KXControlPanelTestSupport.h"
#include "editor/KXEditorTestSupport.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestInstance.h"

namespace
{
/** Feeds the output meters one chunk whose channels peak at these gains. */
void feedMeters (KXProcessor& processor, std::vector<float> peaks, int numSamples = 64)
{
    // One channel per given peak; numSamples must exceed 10, because the peak is written at sample
    // 10.
    juce::AudioBuffer<float> buffer (static_cast<int> (peaks.size()), numSamples);
    // Every other sample stays zero, so each channel's peak is exactly the gain given for it.
    buffer.clear();
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.setSample (channel, 10, peaks[static_cast<size_t> (channel)]);

    // The whole buffer reaches the meters as a single block.
    processor.levelMeters.update (juce::dsp::AudioBlock<const float> (buffer));
}

using WidgetsTest = KXTest::ControlPanelFixture;
using ShownWidgetsTest = KXTest::ShownControlPanelFixture;

/** Counts clicks reported by a button. */
struct Clicks : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++count; }
    int count = 0;
};

/** The values the sequencer reports for the number of passes. */
struct PassEvents : KXSequencer::Listener
{
    // The uint8_t is widened to int so the list compares directly with int literals.
    void infinityStepsChanged (std::uint8_t steps) override { values.push_back (steps); }
    std::vector<int> values;
};

bool isLit (juce::Colour pixel)
{
    // A pixel counts as lit only within a tolerance of 3 of the active meter colour, so the colour
    // of an unlit bar does not pass.
    return KXTest::closeTo (pixel, KXColours::meterActive, 3);
}
} // namespace

//==============================================================================
TEST_F (WidgetsTest, TheDiceRingHas170BarsWithTheLeftLevelOnTheClockwiseHalf)
{
    KXDiceComponent dice (manager);
    dice.setSize (200, 200);

    // At 200 x 200, bar 0 is 1.6 wide and centred on x = 100 (99.2 to 100.8), running from y = 3
    // to 25.6. The 170 bars share 360 degrees evenly, so bar 85 sits at 85 * 360 / 170 = 180
    // degrees.
    EXPECT_EQ (dice.count, 170);
    const auto bar = dice.barBounds();
    EXPECT_FLOAT_EQ (bar.getX(), 99.2f);
    EXPECT_FLOAT_EQ (bar.getY(), 3.0f);
    EXPECT_FLOAT_EQ (bar.getWidth(), 1.6f);
    EXPECT_FLOAT_EQ (bar.getBottom(), 25.6f);
    EXPECT_FLOAT_EQ (dice.barAngle (0), 0.0f);
    EXPECT_FLOAT_EQ (dice.barAngle (85), 180.0f);

    // Bars 0 to 84 take the left level and bars 85 to 169 the right one; a level of 3.0 is clamped
    // to 1.0.
    dice.leftLevel = 0.25f;
    dice.rightLevel = 3.0f;
    EXPECT_FLOAT_EQ (dice.barLevel (0), 0.25f);
    EXPECT_FLOAT_EQ (dice.barLevel (84), 0.25f);
    EXPECT_FLOAT_EQ (dice.barLevel (85), 1.0f) << "held to the bar's length";
    EXPECT_FLOAT_EQ (dice.barLevel (169), 1.0f);

    // At zero size the bar bounds are empty, and painting must still get through.
    dice.setSize (0, 0);
    EXPECT_TRUE (dice.barBounds().isEmpty());
    KXTest::paintAlone (dice);
}

TEST_F (WidgetsTest, TheDiceShowsTheMetersAsLinearGainsWhileShowing)
{
    struct Case
    {
        float decibels, gain;
    };
    // Each gain is 10^(dB / 20), for example -99 dB gives about 1.122e-5, while -100 dB and
    // anything lower give 0. The tolerance is absolute for gains up to 1.
    for (const auto& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{-99.0f, 1.122e-5f},
                          Case{-100.0f, 0.0f}, Case{-140.0f, 0.0f}})
        EXPECT_NEAR (KXDiceComponent::gainForDecibels (c.decibels), c.gain, 1.0e-5f * std::max (1.0f, c.gain))
            << c.decibels;

    KXDiceComponent dice (manager);
    EXPECT_TRUE (dice.isTimerRunning());
    // 33 ms, about 30 refreshes a second.
    EXPECT_EQ (dice.getTimerInterval(), 33);

    // The meters fall to silence first, then jump to the louder chunk at once.
    instance.processor.levelMeters.prepare (44100.0);
    feedMeters (instance.processor, {0.0f, 0.0f});
    // At the prepared rate, 44100 samples is one second of silence.
    feedMeters (instance.processor, {0.0f, 0.0f}, 44100);
    feedMeters (instance.processor, {0.5f, 0.0f});

    // Not on screen, the dice leaves the meters alone.
    dice.timerCallback();
    EXPECT_EQ (dice.leftLevel, 0.0f);

    // Once the window shows the dice, the next tick reads the meters: the left peak of 0.5 appears
    // as a linear 0.5.
    KXTest::PanelWindow window (dice, {0, 0, 200, 200});
    dice.timerCallback();
    EXPECT_NEAR (dice.leftLevel, 0.5f, 1.0e-5f);
    EXPECT_EQ (dice.rightLevel, 0.0f);

    // Mono output: the processor holds the right meter at silence, so that half stays dark.
    feedMeters (instance.processor, {0.8f});
    dice.timerCallback();
    EXPECT_NEAR (dice.leftLevel, 0.8f, 1.0e-5f);
    EXPECT_EQ (dice.rightLevel, 0.0f);
}

TEST_F (WidgetsTest, TheLitPartOfABarGrowsFromItsInnerEnd)
{
    KXDiceComponent dice (manager);
    dice.setSize (400, 400);

    // Bar 0 stands from y = 6 to 51.2 over x = 198.4 to 201.6; bar 85 is its mirror at the bottom.
    dice.leftLevel = 0.5f;
    dice.rightLevel = 0.0f;
    auto image = KXTest::paintAlone (dice);
    // Keeps the image under this name for inspection.
    KXTest::keepSnapshot (image, "dice-half-left");
    EXPECT_TRUE (isLit (image.getPixelAt (200, 45)));
    EXPECT_TRUE (isLit (image.getPixelAt (200, 31)));
    EXPECT_FALSE (isLit (image.getPixelAt (200, 26)));
    EXPECT_FALSE (isLit (image.getPixelAt (200, 10)));
    EXPECT_FALSE (isLit (image.getPixelAt (200, 355)));
    // Nonzero alpha shows the unlit part of the bar is painted, not left empty.
    EXPECT_NE (image.getPixelAt (200, 10).getAlpha(), 0) << "the unlit bar is still drawn";

    dice.leftLevel = 0.0f;
    dice.rightLevel = 1.0f;
    image = KXTest::paintAlone (dice);
    EXPECT_FALSE (isLit (image.getPixelAt (200, 45)));
    // Bar 85 runs from 348.8 to 394, so at full right level both 355 and 390 are lit.
    EXPECT_TRUE (isLit (image.getPixelAt (200, 355)));
    EXPECT_TRUE (isLit (image.getPixelAt (200, 390)));
}

TEST_F (ShownWidgetsTest, ALeftClickOnTheDiceGeneratesOnceARightClickDoesNotPressIt)
{
    Clicks clicks;
    panel->dice->addListener (&clicks);

    // Held with the right button, the dice looks as it does untouched.
    const auto untouched = KXTest::paintAlone (*panel->dice);
    mouse->moveTo (*panel->dice);
    mouse->press (juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (KXTest::samePixels (KXTest::paintAlone (*panel->dice), untouched));
    mouse->release();
    EXPECT_EQ (clicks.count, 0);

    // Held with the left button, it lightens.
    mouse->press();
    EXPECT_FALSE (KXTest::samePixels (KXTest::paintAlone (*panel->dice), untouched));
    mouse->release();
    EXPECT_EQ (clicks.count, 1);
    clicks.count = 0;

    // A full left click records exactly one undo step and one click.
    EXPECT_EQ (stepsOf ([&] { mouse->click (*panel->dice); }), 1);
    EXPECT_EQ (clicks.count, 1);
    // The listener lives in this test body but the panel lives in the fixture, so it must be
    // removed before the body ends.
    panel->dice->removeListener (&clicks);
}

//==============================================================================
TEST_F (WidgetsTest, TheMotionHighlightSlidesInTenTicksToTheChosenButton)
{
    KXMotionComponent motion (manager);
    motion.setSize (117, 74);

    const float h = 74.0f;
    // The two outer margins are each 0.17 * h = 12.58, leaving (117 - 25.16) / 3 ≈ 30.61 per
    // button. The highlight centres come out near 27.89 for forward and 89.11 for ping-pong.
    const float buttonWidth = (117.0f - 2.0f * 0.17f * h) / 3.0f;
    const float forward = 0.17f * h + buttonWidth / 2.0f;
    const float pingPong = forward + 2.0f * buttonWidth;
    EXPECT_FLOAT_EQ (motion.currentX, forward);

    // The button toggles at once; only the highlight moves over time, on a 10 ms timer.
    sequencer.setMotion (KXMotion::pingPong, true);
    EXPECT_TRUE (motion.buttons[2]->getToggleState());
    EXPECT_FALSE (motion.buttons[0]->getToggleState());
    ASSERT_TRUE (motion.isTimerRunning());
    EXPECT_EQ (motion.getTimerInterval(), 10);

    std::vector<float> positions;
    for (int tick = 0; tick < 10; ++tick)
    {
        motion.timerCallback();
        positions.push_back (motion.currentX);
    }

    // Each tick moves a tenth of the start-to-target distance, here about 6.12.
    for (int tick = 0; tick < 9; ++tick)
        EXPECT_NEAR (positions[static_cast<size_t> (tick)], forward + (tick + 1) * (pingPong - forward) / 10.0f,
                     1.0e-3f);
    // The tenth tick lands exactly on the target and stops the timer.
    EXPECT_EQ (positions.back(), pingPong);
    EXPECT_FALSE (motion.isTimerRunning());

    // A change in mid-slide turns back from where the highlight is.
    sequencer.setMotion (KXMotion::backward, true);
    for (int tick = 0; tick < 3; ++tick)
        motion.timerCallback();
    const float midway = motion.currentX;
    sequencer.setMotion (KXMotion::forward, true);
    motion.timerCallback();
    // The new slide starts from the current position, so its first tick covers a tenth of the
    // distance still left.
    EXPECT_NEAR (motion.currentX, midway + (forward - midway) / 10.0f, 1.0e-3f);
}

TEST_F (WidgetsTest, AMotionOutsideTheThreeDirectionsIsIgnored)
{
    KXMotionComponent motion (manager);
    motion.setSize (117, 74);
    const float before = motion.currentX;
    motion.timerCallback();
    ASSERT_FALSE (motion.isTimerRunning()) << "nothing to slide after the first mirror";

    // None of these values is one of the three directions.
    for (const int value : {3, 7, 255})
    {
        motion.motionChanged (static_cast<KXMotion> (value));
        EXPECT_TRUE (motion.buttons[0]->getToggleState()) << value;
        EXPECT_FALSE (motion.isTimerRunning()) << value;

        // Even when the model itself holds such a value, the highlight stays where it is.
        sequencer.motion = static_cast<KXMotion> (value);
        motion.startTimer (10);
        // Twelve ticks are more than a full ten-tick slide needs.
        for (int tick = 0; tick < 12; ++tick)
            motion.timerCallback();
        EXPECT_EQ (motion.currentX, before) << value;
        motion.resized();
        EXPECT_EQ (motion.currentX, before) << value;
        KXTest::paintAlone (motion);
        // Restores a valid motion for the next value and for the fixture's teardown.
        sequencer.motion = KXMotion::forward;
    }
}

TEST_F (ShownWidgetsTest, PressingAMotionButtonChoosesAtOnceInTwoSteps)
{
    auto& pingPong = *panel->motion->buttons[2];
    const int steps = stepsOf (
        [&]
        {
            mouse->moveTo (pingPong);
            mouse->press();
            EXPECT_EQ (sequencer.motion.get(), KXMotion::pingPong) << "the press alone chooses";
            mouse->release();
        });

    // FORWARD, switched off by its radio group, reports its click first (no change), then PING-PONG.
    EXPECT_EQ (steps, 2);
    EXPECT_EQ (sequencer.motion.get(), KXMotion::pingPong);
    EXPECT_TRUE (panel->motion->isTimerRunning());

    // One undo takes back the ping-pong step and brings forward back, along with its button.
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.motion.get(), KXMotion::forward);
    EXPECT_TRUE (panel->motion->buttons[0]->getToggleState());
}

//==============================================================================
TEST_F (ShownWidgetsTest, TheShiftArrowsRotateBothSequencesInOneStepEach)
{
    // The two watched steps get distinct repeat counts so they can be recognised after rotating.
    sequencer.setNumOfRepeatsForStep (0, 0, 5);
    sequencer.setNumOfRepeatsForStep (1, 15, 7);
    const auto before = [&] (std::uint8_t side, int index) { return sequencer.getStep (side, index); };
    const auto firstLeft = before (0, 0);
    const auto lastRight = before (1, 15);

    EXPECT_EQ (stepsOf ([&] { mouse->click (*panel->shift->rightButton); }), 1);
    // The right arrow moves each step one place on: left step 0 goes to 1, and right step 15 wraps
    // to 0.
    EXPECT_EQ (sequencer.getStep (0, 1), firstLeft);
    EXPECT_EQ (sequencer.getStep (1, 0), lastRight);

    EXPECT_EQ (stepsOf ([&] { mouse->click (*panel->shift->leftButton); }), 1);
    EXPECT_EQ (sequencer.getStep (0, 0), firstLeft);
    EXPECT_EQ (sequencer.getStep (1, 15), lastRight);

    // Both flags start opposite to the expected result, so the check proves they were written.
    bool clicks = true, children = false;
    // The strip ignores clicks itself but passes them to its arrow buttons.
    panel->shift->getInterceptsMouseClicks (clicks, children);
    EXPECT_FALSE (clicks);
    EXPECT_TRUE (children);
}

TEST_F (ShownWidgetsTest, TheLockSwitchIsNoUndoStepTheLockResetIsOne)
{
    // The switch changes the model and the button, yet records no undo step.
    EXPECT_EQ (stepsOf ([&] { mouse->click (*panel->lock->lockButton); }), 0);
    EXPECT_TRUE (sequencer.lockStepsActive.get());
    EXPECT_TRUE (panel->lock->lockButton->getToggleState());

    sequencer.setLockStepsActive (false, true);
    EXPECT_FALSE (panel->lock->lockButton->getToggleState());

    sequencer.setLockForStep (0, 3);
    ASSERT_TRUE (sequencer.getStep (0, 3).locked);
    EXPECT_EQ (stepsOf ([&] { mouse->click (*panel->lock->resetButton); }), 1);
    EXPECT_FALSE (sequencer.getStep (0, 3).locked);
    // The reset acts once and does not stay pressed.
    EXPECT_FALSE (panel->lock->resetButton->getToggleState());
}

//==============================================================================
TEST_F (ShownWidgetsTest, TheInfinitySwitchAndArrowsAreOneStepEach)
{
    auto& infinity = *panel->infinity;

    EXPECT_EQ (stepsOf ([&] { mouse->click (*infinity.infinityButton); }), 1);
    EXPECT_TRUE (sequencer.infinityActive.get());

    // The arrow's new count arrives after its step closed; the step still holds the old count.
    sequencer.setInfinitySteps (4, false);
    EXPECT_EQ (stepsOf (
                   [&]
                   {
                       mouse->click (*infinity.rightButton);
                       // Pumping inside the gesture lets the count arrive before stepsOf starts
                       // undoing.
                       KXTest::pumpMessages();
                   }),
               1);
    EXPECT_EQ (sequencer.infinitySteps.get(), 5);
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.infinitySteps.get(), 4);
    // Undo reaches the stepper as well as the model.
    EXPECT_EQ (infinity.stepsSlider->getValue(), 4.0);

    EXPECT_EQ (stepsOf (
                   [&]
                   {
                       mouse->click (*infinity.leftButton);
                       KXTest::pumpMessages();
                   }),
               1);
    EXPECT_EQ (sequencer.infinitySteps.get(), 3);

    // At the end of the range an arrow changes nothing but still records a step, and every
    // click flips its picture.
    sequencer.setInfinitySteps (64, false);
    const bool arrowState = infinity.rightButton->getToggleState();
    EXPECT_EQ (stepsOf (
                   [&]
                   {
                       mouse->click (*infinity.rightButton);
                       KXTest::pumpMessages();
                   }),
               1);
    EXPECT_EQ (sequencer.infinitySteps.get(), 64);
    EXPECT_NE (infinity.rightButton->getToggleState(), arrowState);
    mouse->click (*infinity.rightButton);
    EXPECT_EQ (infinity.rightButton->getToggleState(), arrowState);

    sequencer.setInfinitySteps (1, false);
    mouse->click (*infinity.leftButton);
    KXTest::pumpMessages();
    // At the lower end of 1, the left arrow also leaves the count alone.
    EXPECT_EQ (sequencer.infinitySteps.get(), 1);
}

TEST_F (ShownWidgetsTest, ADragOfTheStepperSetsEachNewCountInOneStep)
{
    auto& slider = *panel->infinity->stepsSlider;
    sequencer.setInfinitySteps (4, false);
    EXPECT_EQ (slider.getValue(), 4.0);

    PassEvents events;
    sequencer.listeners.add (&events);

    // Up by 4 pixels at a time: one pass each, 250 pixels for the whole range of 63.
    const int steps = stepsOf (
        [&]
        {
            mouse->moveTo (slider);
            mouse->press();
            // Five moves of 4 pixels raise the count from 4 to 9, one pass per move.
            for (int i = 0; i < 5; ++i)
                mouse->moveBy ({0.0f, -4.0f});
            mouse->release();
            // Removing the listener inside the gesture keeps the undo and redo inside stepsOf from
            // adding values.
            sequencer.listeners.remove (&events);
        });

    // The whole drag, with its five counts, is a single undo step.
    EXPECT_EQ (steps, 1);
    EXPECT_EQ (sequencer.infinitySteps.get(), 9);
    EXPECT_EQ (events.values, (std::vector<int>{5, 6, 7, 8, 9}));

    manager.actionManager.undo();
    EXPECT_EQ (sequencer.infinitySteps.get(), 4);
    EXPECT_EQ (slider.getValue(), 4.0);
}

TEST_F (WidgetsTest, ThePassCounterShowsOnlyWhilePlayingWithInfinityOn)
{
    KXInfinityComponent infinity (manager);
    infinity.setSize (151, 74);
    auto& properties = infinity.stepsSlider->getProperties();
    const auto counterShown = [&]
    { return static_cast<bool> (properties.getWithDefault ("infinityCounterActive", true)); };

    EXPECT_FALSE (counterShown());
    EXPECT_FALSE (infinity.isTimerRunning());

    sequencer.setInfinityActive (true, true);
    EXPECT_TRUE (infinity.infinityButton->getToggleState());
    EXPECT_FALSE (counterShown()) << "stopped";

    manager.playhead.setPlaying (true, false);
    EXPECT_TRUE (counterShown());
    ASSERT_TRUE (infinity.isTimerRunning());
    EXPECT_EQ (infinity.getTimerInterval(), 33);

    sequencer.infinityCounter = 2;
    infinity.timerCallback();
    // A counter of 2 is shown as 3: the displayed pass is one more than the stored count.
    EXPECT_EQ (static_cast<int> (properties["infinityCounter"]), 3);
    EXPECT_EQ (infinity.stepsSlider->findColour (juce::Slider::textBoxTextColourId), KXColours::whiteActiveText);

    sequencer.setInfinityActive (false, true);
    EXPECT_FALSE (counterShown());
    EXPECT_FALSE (infinity.isTimerRunning());

    sequencer.setInfinityActive (true, true);
    EXPECT_TRUE (infinity.isTimerRunning());
    // Stopping playback alone hides the counter and stops the timer, even with infinity on.
    manager.playhead.setPlaying (false, false);
    EXPECT_FALSE (counterShown());
    EXPECT_FALSE (infinity.isTimerRunning());

    // A change of steps made in the model reaches the stepper's value.
    sequencer.setInfinitySteps (12, true);
    EXPECT_EQ (infinity.stepsSlider->getValue(), 12.0);
}

TEST_F (WidgetsTest, TheWidgetsStopListeningWhenDestroyed)
{
    {
        KXMotionComponent motion (manager);
        KXLockComponent lock (manager);
        KXInfinityComponent infinity (manager);
    }

    // Reports after the widgets are gone reach nobody.
    sequencer.setMotion (KXMotion::backward, true);
    sequencer.setLockStepsActive (true, true);
    sequencer.setInfinityActive (true, true);
    sequencer.setInfinitySteps (9, true);
    manager.playhead.setPlaying (true, false);
    manager.playhead.setPlaying (false, false);
    KXTest::pumpMessages();
}
