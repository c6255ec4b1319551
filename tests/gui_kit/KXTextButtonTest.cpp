/*
 * Tests KXTextButton's press handling with touch-and-hold. A held press fires onLongPress once
 * after 800 ms and swallows the release. A release before then clicks. A drag of more than 8
 * pixels cancels both the hold and the click. A right press is either ignored and recorded or
 * treated as a left press. The fixture shows a real window and drives the desktop mouse, so these
 * tests are skipped without a display. Each hook appends a word to events, so the order of down,
 * click, up and long can be compared, and the hold timer is read through touchAndHold.
 */
#include <gtest/gtest.h>

#include "gui_kit/KXRightClick.h"
#include "gui_kit/KXTextButton.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestHelpers.h"

namespace
{
// Long enough for a loaded machine to deliver an 800 ms timer.
constexpr int holdWaitMs = 20000;

/** A text button in a shown window, pressed with the desktop's mouse, counting its hooks. */
class TextButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();

        window.setBounds (200, 150, 300, 200);
        button.setBounds (50, 50, 160, 60);
        // An ID is needed for the hold to start; the case test shows an empty ID leaves it
        // unarmed.
        button.setComponentID ("quick_Preset_1");
        window.addAndMakeVisible (button);
        window.show();

        button.onClick = [this] { events.add ("click"); };
        button.onMouseDown = [this] { events.add ("down"); };
        button.onMouseUp = [this] { events.add ("up"); };
        button.onLongPress = [this] { events.add ("long"); };
    }

    bool holdRunning() const { return button.touchAndHold->isTimerRunning(); }

    // Pumps messages until "long" appears or holdWaitMs passes; false means it timed out.
    bool waitForLongPress()
    {
        return KXTest::pumpUntil ([this] { return events.contains ("long"); }, holdWaitMs);
    }

    KXTest::HeadlessWindow window;
    KXTextButton button;
    KXTest::DesktopMouse mouse{window};
    juce::StringArray events;
};
} // namespace

TEST_F (TextButtonFixture, ALongPressFiresOnceWhileHeldAndItsReleaseIsSwallowed)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();

    // Only down has fired; the click waits for the release.
    EXPECT_EQ (events, juce::StringArray ({"down"}));
    EXPECT_TRUE (button.isDown());
    ASSERT_TRUE (waitForLongPress());
    // The hold stopped itself, so it cannot fire a second time.
    EXPECT_FALSE (holdRunning());
    // The hold keeps a copy of the mouse-down event aimed at the button.
    EXPECT_EQ (button.touchAndHold->mouseDownCopy->eventComponent, &button);

    mouse.release();
    // Lets any queued event arrive before the order is checked.
    KXTest::pumpMessages();
    EXPECT_EQ (events, juce::StringArray ({"down", "long"}));
}

TEST_F (TextButtonFixture, AReleaseBeforeTheHoldTimeClicksAndStopsTheHold)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();
    EXPECT_TRUE (holdRunning());
    mouse.release();

    EXPECT_FALSE (holdRunning());
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

TEST_F (TextButtonFixture, ADragOfMoreThanEightPixelsCancelsTheHoldAndTheClick)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();
    // √(5.4² + 7.2²) = √81 = 9, just past the limit.
    mouse.moveBy ({5.4f, 7.2f}); // 9 pixels away
    EXPECT_FALSE (holdRunning());

    mouse.release();
    // After a cancelled drag, the release sends neither click nor up.
    EXPECT_EQ (events, juce::StringArray ({"down"}));
}

TEST_F (TextButtonFixture, ADragOfEightPixelsKeepsTheHold)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();
    // √(4.8² + 6.4²) = √64 = 8; a drag of exactly 8 keeps the hold, so the limit is "more than 8".
    mouse.moveBy ({4.8f, 6.4f}); // 8 pixels away
    EXPECT_TRUE (holdRunning());

    ASSERT_TRUE (waitForLongPress());
    mouse.release();
    EXPECT_EQ (events, juce::StringArray ({"down", "long"}));
}

TEST_F (TextButtonFixture, ADragOfEightPixelsThenAReleaseStillClicks)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();
    mouse.moveBy ({0.0f, 8.0f});
    mouse.release();

    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

// Presses that arm the hold but never start it. With an empty ID, the press gives only down. When
// the button triggers on mouse-down, the click comes before down. In neither case does the release
// add up.
TEST_F (TextButtonFixture, PressesThatNeverStartAHoldEndWithoutAClickWhileTheHoldIsArmed)
{
    struct Case
    {
        const char* name;
        juce::String componentID;
        bool triggeredOnMouseDown;
        juce::StringArray expected;
    };

    const Case cases[] = {
        {"without a component ID", {}, false, {"down"}},
        {"triggered on mouse-down", "quick_Preset_1", true, {"click", "down"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fixture is shared across cases, so events, the ID and the trigger mode are reset for
        // each one.
        events.clear();
        button.touchAndHoldEnabled = true;
        button.setComponentID (c.componentID);
        button.setTriggeredOnMouseDown (c.triggeredOnMouseDown);

        mouse.moveTo (button);
        mouse.press();
        EXPECT_FALSE (holdRunning());
        mouse.release();
        EXPECT_EQ (events, c.expected);
    }
}

TEST_F (TextButtonFixture, SwitchingTheHoldOffWhileItRunsLetsTheReleaseClick)
{
    button.touchAndHoldEnabled = true;
    mouse.moveTo (button);
    mouse.press();
    // Turning the hold off while its timer runs lets the timer finish without a long press, so the
    // release clicks normally.
    button.touchAndHoldEnabled = false;

    // The timer still fires, but the long press is no longer wanted.
    ASSERT_TRUE (KXTest::pumpUntil ([this] { return !holdRunning(); }, holdWaitMs));
    mouse.release();
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

// With right clicks ignored by default, a right press only sets the ignored mark. It starts no
// hold and fires no hook, and the move and release after it add nothing.
TEST_F (TextButtonFixture, ARightPressOnlyRecordsThatItWasIgnored)
{
    button.touchAndHoldEnabled = true;
    EXPECT_FALSE (button.getProperties().contains (KXRightClick::ignoredProperty));

    mouse.moveTo (button);
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (KXRightClick::wasIgnored (button));
    EXPECT_FALSE (holdRunning());
    mouse.moveBy ({3.0f, 0.0f});
    mouse.release();
    EXPECT_TRUE (events.isEmpty());

    // The next left press clears the mark.
    button.touchAndHoldEnabled = false;
    mouse.press();
    EXPECT_FALSE (KXRightClick::wasIgnored (button));
    mouse.release();
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

TEST_F (TextButtonFixture, ARightPressIsAnOrdinaryPressWhenRightClicksAreNotIgnored)
{
    button.ignoreRightClick = false;
    mouse.click (button, juce::ModifierKeys::rightButtonModifier);

    EXPECT_FALSE (KXRightClick::wasIgnored (button));
    EXPECT_EQ (events, juce::StringArray ({"down", "click", "up"}));
}

// Defaults: pointing-hand cursor, empty text, 800 ms hold time.
TEST (KXTextButton, ShowsThePointingHand)
{
    KXTextButton button;
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (button.getButtonText(), juce::String());
    EXPECT_EQ (button.touchAndHold->holdTimeMs, 800);
}

// The button is destroyed while its hold timer runs. After 1600 ms of pumping, twice the hold
// time, onLongPress has not run. The final release goes to the window alone.
TEST (KXTextButton, APendingLongPressDiesWithTheButton)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXTest::HeadlessWindow window;
    KXTest::DesktopMouse mouse (window);
    window.setBounds (200, 150, 300, 200);
    auto button = std::make_unique<KXTextButton>();
    button->setBounds (50, 50, 160, 60);
    button->setComponentID ("quick_Preset_1");
    button->touchAndHoldEnabled = true;
    int longPresses = 0;
    button->onLongPress = [&] { ++longPresses; };
    window.addAndMakeVisible (*button);
    window.show();

    mouse.moveTo (*button);
    mouse.press();
    ASSERT_TRUE (button->touchAndHold->isTimerRunning());
    button.reset();

    // Well past the hold time, nothing has fired.
    bool waited = false;
    // The delayed flag gives pumpUntil something to wait on.
    juce::Timer::callAfterDelay (1600, [&] { waited = true; });
    ASSERT_TRUE (KXTest::pumpUntil ([&] { return waited; }, holdWaitMs));
    EXPECT_EQ (longPresses, 0);
    mouse.release();
}
