/*
 * Tests the two-position switches: where the knob rests in each half of the pill, its timed slide
 * between the halves, painting, and mouse handling. The owner drives the slide. It sets the toggle
 * state without notification and starts the timer. Each timerCallback then moves knobX by
 * increment until stepsLeft reaches zero, and the timer stops on the tick after that. Most tests
 * call timerCallback directly through tick, so the slide advances without waiting on a timer. Two
 * tests pump the message loop so the real timer runs. The fixture at the end needs a display and
 * clicks through a shown window.
 */
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDrawableButtonSwitch.h"
#include "gui_kit/KXTextButtonSwitch.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestHelpers.h"

namespace
{
/** A text switch that records where the knob is after every tick of its timer. */
struct RecordingSwitch : KXTextButtonSwitch
{
    RecordingSwitch() : KXTextButtonSwitch ({"MONO", "STEREO"}) {}

    // The base tick runs first, so each recorded entry is where that tick left the knob, including
    // the final tick that lands on the target.
    void timerCallback() override
    {
        KXTextButtonSwitch::timerCallback();
        positions.push_back (knobX);
    }

    std::vector<float> positions;
};

/** The owner's side of a model change: the state without notification, then the slide. */
void showState (KXSwitch& control, bool on)
{
    // dontSendNotification keeps onClick silent. The slide begins only with the startTimer call,
    // because a state change alone does not start it (see the click test in the fixture).
    control.setToggleState (on, juce::dontSendNotification);
    // The 10 ms interval matters only when the message loop is pumped; tick ignores it.
    control.startTimer (10);
}

// Calls timerCallback directly, so the slide advances with no message loop and no waiting, and
// calls still happen after the timer has stopped itself.
void tick (KXSwitch& control, int times)
{
    for (int i = 0; i < times; ++i)
        control.timerCallback();
}

// Starts from a cleared ARGB image, so any pixel the component leaves untouched keeps alpha 0. The
// false argument means the component's own alpha is applied.
juce::Image paint (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
} // namespace

// With ten steps from L to R, the first tick lands at L + (R − L) / 10, every later tick is
// further right, and the last one equals R exactly. The check is EXPECT_EQ rather than a float
// comparison, so the landing is set to the target rather than summed.
TEST (KXSwitch, TheKnobSlidesInTenTicksAndLandsExactlyOnTheOtherHalf)
{
    RecordingSwitch control;
    control.setSize (200, 58);
    // geometry() lays out the pill for the current size; knobTarget(state) is the knob's x at rest
    // for that state.
    const auto parts = control.geometry();
    const float left = parts.knobTarget (false);
    const float right = parts.knobTarget (true);
    EXPECT_FLOAT_EQ (control.knobX, left);

    showState (control, true);
    // Runs the real timer until it stops itself; the count below would mean nothing if this timed
    // out.
    ASSERT_TRUE (KXTest::pumpUntil ([&] { return !control.isTimerRunning(); }));

    // Exactly ten entries, so the timer stops on the tick that lands and not one tick later.
    ASSERT_EQ (control.positions.size(), 10u);
    EXPECT_FLOAT_EQ (control.positions[0], left + (right - left) / 10.0f);
    for (size_t i = 1; i < control.positions.size(); ++i)
        EXPECT_GT (control.positions[i], control.positions[i - 1]);
    EXPECT_EQ (control.positions.back(), right);
    EXPECT_EQ (control.knobX, right);
    EXPECT_EQ (control.stepsLeft, 0);
}

// Worked numbers: marginX = 0.17 × 58 = 9.86. At width 200 each half is (200 − 19.72) / 2 = 90.14,
// so the off knob rests at 9.86 + 45.07 = 54.93. At width 300 the half is 140.14, so the on knob
// rests at 9.86 + 140.14 + 70.07 = 220.07.
TEST (KXSwitch, TheKnobRestsInTheHalfOfItsState)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.setSize (200, 58);

    // 0.17 and 0.1379 of the height around the pill; the knob centred in its half.
    const float marginX = 0.17f * 58.0f;
    const float half = (200.0f - 2.0f * marginX) / 2.0f;
    EXPECT_FLOAT_EQ (control.knobX, marginX + half / 2.0f);

    control.setToggleState (true, juce::dontSendNotification);
    // The resize re-places the knob at the rest position of the state set just before it, with no
    // slide.
    control.setSize (300, 58);
    const float wideHalf = (300.0f - 2.0f * marginX) / 2.0f;
    EXPECT_FLOAT_EQ (control.knobX, marginX + wideHalf + wideHalf / 2.0f);
    EXPECT_EQ (control.knobX, control.knobTargetX);

    const auto knob = control.geometry().knob (control.knobX);
    // Pill height = 58 − 2 × 7.998 ≈ 42.00. The knob sits 0.04 of that (≈ 1.68) plus 0.25 below
    // the pill's top, at ≈ 9.93, and is 140.14 − 3.36 ≈ 136.78 wide.
    const float pillHeight = 58.0f - 2.0f * 0.1379f * 58.0f;
    EXPECT_FLOAT_EQ (knob.getY(), 0.1379f * 58.0f + 0.04f * pillHeight + 0.25f);
    EXPECT_FLOAT_EQ (knob.getWidth(), wideHalf - 0.08f * pillHeight);
}

// Starting the timer again for the same state must keep stepsLeft and increment. Three ticks leave
// 7, one more leaves 6, and six more land on the target and stop the timer.
TEST (KXSwitch, AnUnchangedTargetDoesNotRestartTheSlide)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.setSize (200, 58);

    showState (control, true);
    tick (control, 3);
    EXPECT_EQ (control.stepsLeft, 7);
    const float increment = control.increment;

    // The owner hears of the same value again and starts the timer once more.
    showState (control, true);
    tick (control, 1);
    EXPECT_EQ (control.stepsLeft, 6);
    EXPECT_EQ (control.increment, increment);
    tick (control, 6);
    EXPECT_EQ (control.knobX, control.geometry().knobTarget (true));
    EXPECT_FALSE (control.isTimerRunning());
}

// knobX already equals the target, so the single recorded tick leaves it in place and stops the
// timer.
TEST (KXSwitch, ATimerStartedWithoutAChangeStopsAtItsFirstTickWithoutMoving)
{
    RecordingSwitch control;
    control.setSize (200, 58);
    const float rest = control.knobX;

    control.startTimer (10);
    ASSERT_TRUE (KXTest::pumpUntil ([&] { return !control.isTimerRunning(); }));
    EXPECT_EQ (control.positions, std::vector<float>{rest});
}

// The reverse is planned from the reached position, not from the right end. It takes a full ten
// steps of (left − reached) / 10, so one tick leaves 9, and ten ticks return the knob exactly to
// left.
TEST (KXSwitch, AToggleInMidSlideTurnsBackFromWhereTheKnobIs)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.setSize (200, 58);
    const float left = control.knobX;

    showState (control, true);
    tick (control, 4);
    const float reached = control.knobX;
    EXPECT_GT (reached, left);

    showState (control, false);
    tick (control, 1);
    EXPECT_EQ (control.stepsLeft, 9);
    EXPECT_FLOAT_EQ (control.increment, (left - reached) / 10.0f);
    tick (control, 9);
    EXPECT_EQ (control.knobX, left);
}

// A resize snaps the knob to the current state's target and sets stepsLeft to 0, but leaves the
// timer running. The next tick finds nothing left and stops the timer.
TEST (KXSwitch, AResizeInMidSlidePutsTheKnobAtRestAndTheTimerStopsAtItsNextTick)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.setSize (200, 58);
    showState (control, true);
    tick (control, 2);

    control.setSize (260, 58);
    EXPECT_EQ (control.knobX, control.geometry().knobTarget (true));
    EXPECT_EQ (control.stepsLeft, 0);
    EXPECT_TRUE (control.isTimerRunning());

    tick (control, 1);
    EXPECT_FALSE (control.isTimerRunning());
    EXPECT_EQ (control.knobX, control.geometry().knobTarget (true));
}

// With numSteps at 0, the first tick puts the knob on the target and stops the timer.
TEST (KXSwitch, WithoutStepsTheKnobJumps)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.numSteps = 0;
    control.setSize (200, 58);
    showState (control, true);
    tick (control, 1);
    EXPECT_EQ (control.knobX, control.geometry().knobTarget (true));
    EXPECT_FALSE (control.isTimerRunning());
}

// At height 50 the two side margins of 0.17 × 50 = 8.5 each take the whole width of 17. The pill
// and the knob get zero width, and painting leaves every pixel transparent. Both subclasses are
// checked through the KXSwitch base.
TEST (KXSwitch, ASwitchTooNarrowForAPillPaintsNothingAndDoesNotFail)
{
    KXTextButtonSwitch textSwitch ({"MONO"});
    KXDrawableButtonSwitch iconSwitch ("quick_load_off", "quick_load_on", "piano_off", "piano_on");

    for (KXSwitch* control : {static_cast<KXSwitch*> (&textSwitch), static_cast<KXSwitch*> (&iconSwitch)})
    {
        control->setSize (17, 50); // not wider than 0.34 of the height
        const auto parts = control->geometry();
        EXPECT_EQ (parts.pillWidth, 0.0f);
        EXPECT_EQ (parts.knob (control->knobX).getWidth(), 0.0f);

        const auto image = paint (*control);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST (KXSwitch, TheLabelOverTheKnobIsLit)
{
    KXTextButtonSwitch control ({"MONO", "STEREO"});
    control.setSize (240, 60);

    // Counts only exact colour matches, so anti-aliased edge pixels don't count; the threshold of
    // 20 only requires that a label was drawn.
    const auto count = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    };

    // The halves are taken once and reused after the toggle, because they depend on the size and
    // not on the state.
    const auto parts = control.geometry();
    const auto leftHalf = parts.leftHalf().toNearestInt();
    const auto rightHalf = parts.rightHalf().toNearestInt();

    // The knob's face has the colour of the unlit label, so the unlit label is counted only
    // where the knob is not.
    auto image = paint (control);
    EXPECT_GT (count (image, leftHalf, KXColours::whiteActiveText), 20);
    EXPECT_GT (count (image, rightHalf, KXColours::blueTextInactive), 20);
    EXPECT_EQ (count (image, rightHalf, KXColours::whiteActiveText), 0);

    showState (control, true);
    // numSteps ticks bring the knob fully onto the right half.
    tick (control, control.numSteps);
    image = paint (control);
    EXPECT_GT (count (image, rightHalf, KXColours::whiteActiveText), 20);
    EXPECT_EQ (count (image, leftHalf, KXColours::whiteActiveText), 0);
    EXPECT_GT (count (image, leftHalf, KXColours::blueTextInactive), 20);

    // The knob's face is the lit button colour; the pill around it the dark slider colour.
    const auto knob = parts.knob (control.knobX);
    // Four pixels above the knob's bottom at its centre, below the label, so the pixel shows the
    // knob's face.
    EXPECT_EQ (image.getPixelAt ((int) knob.getCentreX(), (int) knob.getBottom() - 4),
               KXColours::textButtonBackgroundActive);
    // Two pixels inside the left half's edge, outside the knob, where only the pill shows.
    EXPECT_EQ (image.getPixelAt (leftHalf.getX() + 2, leftHalf.getCentreY()), KXColours::sliderInactive);

    // With one label the right half stays empty.
    KXTextButtonSwitch single ({"MONO"});
    single.setSize (240, 60);
    image = paint (single);
    EXPECT_EQ (count (image, rightHalf, KXColours::blueTextInactive), 0);
}

// Expects the half whose icons are missing to show only the knob's face, and the other half to
// show its icon.
TEST (KXSwitch, AMissingIconLeavesItsHalfEmpty)
{
    KXDrawableButtonSwitch control ("no_such_icon_off", "no_such_icon_on", "piano_off", "piano_on");
    control.setSize (240, 60);
    const auto image = paint (control);
    const auto parts = control.geometry();

    // The left half under the knob shows only the knob's face; the right half shows its icon.
    const auto knobCentre = parts.knob (control.knobX).getCentre().toInt();
    EXPECT_EQ (image.getPixelAt (knobCentre.x, knobCentre.y), KXColours::textButtonBackgroundInactive);

    const auto rightCentre = parts.rightHalf().getCentre().toInt();
    bool iconDrawn = false;
    // Any of eleven pixels across the right half's centre that differs from the background proves
    // an icon was drawn there.
    for (int dx = -5; dx <= 5; ++dx)
        iconDrawn =
            iconDrawn || image.getPixelAt (rightCentre.x + dx, rightCentre.y) != KXColours::switchButtonBackground;
    EXPECT_TRUE (iconDrawn);
}

namespace
{
// Skipped without a display. The control sits inside a real window so the desktop mouse can click
// it, and onClick counts clicks.
class SwitchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();
        window.setBounds (200, 150, 300, 100);
        control.setBounds (20, 20, 200, 58);
        window.addAndMakeVisible (control);
        window.show();
        control.onClick = [this] { ++clicks; };
    }

    KXTest::HeadlessWindow window;
    KXDrawableButtonSwitch control{"quick_load_off", "quick_load_on", "piano_off", "piano_on"};
    KXTest::DesktopMouse mouse{window};
    int clicks = 0;
};
} // namespace

// A click toggles the state at once and fires onClick once. The knob stays at the off target with
// no timer, because the slide is left to the owner.
TEST_F (SwitchFixture, AClickTogglesAtOnceAndLeavesTheSlideToTheOwner)
{
    mouse.click (control);
    EXPECT_TRUE (control.getToggleState());
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (control.isTimerRunning());
    EXPECT_EQ (control.knobX, control.geometry().knobTarget (false));
}

// Right clicks are ignored by default; with ignoreRightClick cleared, a right click toggles and
// fires onClick.
TEST_F (SwitchFixture, ARightClickDoesNotToggleUnlessRightClicksAreWanted)
{
    mouse.click (control, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (control.getToggleState());
    EXPECT_EQ (clicks, 0);

    control.ignoreRightClick = false;
    mouse.click (control, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (control.getToggleState());
    EXPECT_EQ (clicks, 1);
}
