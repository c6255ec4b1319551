/*
 * Drives a KXSlider on a headless window with synthetic desktop mouse events and logs which
 * callbacks fire. Right presses must neither move the value, open a menu nor count toward the
 * double-click reset. Left presses still drag, and a quick double click still returns the value to
 * 0.5. SetUp skips every test when no display exists.
 */
#include <gtest/gtest.h>

#include "gui_kit/KXSlider.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"

namespace
{
class SliderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();

        window.setBounds (200, 150, 400, 100);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        // The double-click value of 0.5 and the enabled popup menu give right presses two ways to
        // act, both of which the tests check stay unused.
        slider.setDoubleClickReturnValue (true, 0.5);
        slider.setPopupMenuEnabled (true);
        slider.setBounds (0, 0, 400, 100);
        window.addAndMakeVisible (slider);
        window.show();

        // The callbacks are attached last, so only the tests' own input is logged.
        slider.onDragStart = [this] { events.add ("drag start"); };
        slider.onValueChange = [this] { events.add ("value"); };
    }

    KXTest::HeadlessWindow window;
    KXSlider slider;
    // The mouse is declared after the window, so the window it is bound to is built first.
    KXTest::DesktopMouse mouse{window};
    juce::StringArray events;
};
} // namespace

TEST_F (SliderFixture, ARightPressChangesNothing)
{
    mouse.moveTo (slider, {40.0f, 50.0f});
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    // False means no menu was open to dismiss, even with the popup menu enabled.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    mouse.release();

    // A second right click straight after is no double-click reset either.
    mouse.setEventSpacing (10);
    slider.setValue (0.75, juce::dontSendNotification);
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    mouse.release();
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    mouse.release();

    // Two quick right clicks left 0.75 in place and fired no callback.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.75);
    EXPECT_TRUE (events.isEmpty());
}

TEST_F (SliderFixture, LeftPressesAreTheSlidersOwn)
{
    mouse.moveTo (slider, {40.0f, 50.0f});
    mouse.press();
    mouse.release();
    // Pressing at x 40 of 400 jumps the value to about 0.1, and the drag start is the first logged
    // event.
    EXPECT_LT (slider.getValue(), 0.2);
    EXPECT_EQ (events[0], "drag start");

    mouse.setEventSpacing (10);
    mouse.press();
    mouse.release();
    mouse.press();
    mouse.release();
    // Two quick left clicks reset the value to the double-click value.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
}
