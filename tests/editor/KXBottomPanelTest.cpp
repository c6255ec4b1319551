/*
 * Tests the editor's bottom panel. Its sixteen slot buttons act either as quick-preset slots or as
 * density trigger pads, and the tests check what each gesture changes in the library and the
 * sequencer and how many undo steps it leaves. The plain fixture builds a test instance and a
 * panel on its manager. The window fixture shows that panel in a window and drives it with the
 * desktop's mouse. The step count in undoStepsIn spends the history, so tests clear the history
 * before each gesture they count. The remix sweep, the range-label fade and the hold flash are
 * stepped by calling their timer callbacks directly or by stopping their timers.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "editor/KXBottomPanel.h"
#include "editor/KXEditorTestSupport.h"
#include "gui_kit/KXToolTips.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestInstance.h"

namespace
{
// Written before every undo in undoStepsIn. An undo that restores no snapshot leaves this exact
// value in place, which ends the count. A snapshot holding this same value would also end it, one
// step early.
constexpr double sentinelDryWet = 0.123;

/** How many undo steps the history holds: each undo that restores a snapshot brings back a
    dry/wet value from before the sentinel that is written before every undo. Spends them. A step
    left open fails the test and counts as -1, since an undo would close it first. */
int undoStepsIn (KXManager& manager)
{
    // Finishing the open step here keeps it out of the checks that follow. It also keeps it from
    // turning into a real step that an undo would take back.
    if (manager.actionManager.isActionOpen())
    {
        ADD_FAILURE() << "an undo step is still open";
        manager.actionManager.finishAction();
        return -1;
    }

    int steps = 0;

    // Bounded by the history's snapshot count, so the loop ends even if every undo restores
    // something. The result is therefore at most numSnapshots.
    for (int i = 0; i < KXActionManager::numSnapshots; ++i)
    {
        // The sentinel goes in just before each undo, so every snapshot restored is seen as a
        // change away from it.
        manager.sequencer->setDryWet (sentinelDryWet, true);
        manager.actionManager.undo();

        // An exact comparison is enough: an undo that restored nothing hands back the very double
        // written above.
        if (manager.sequencer->dryWet.get() == sentinelDryWet)
            break;

        ++steps;
    }

    // Later checks then start from a dry/wet of 1.0 rather than from the sentinel.
    manager.sequencer->setDryWet (1.0, true);
    return steps;
}

// True only when every step of both sides holds the given repeat count. The pad tests use it to
// see a pad's forced count: slot 4 forces 6, slot 9 forces 11 and slot 0 forces 2.
bool allStepsRepeat (KXSequencer& sequencer, int repeats)
{
    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            if (sequencer.getStep (side, i).numOfRepeats != repeats)
                return false;

    return true;
}

// A fingerprint of both sides' repeat counts, such as "1,1,3,...,". It is compared before and
// after a gesture, so only changes to numOfRepeats show in it.
juce::String stepsText (KXSequencer& sequencer)
{
    juce::String text;

    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            text << static_cast<int> (sequencer.getStep (side, i).numOfRepeats) << ",";

    return text;
}

// The members are built in declaration order, so the panel is made from a manager that already
// exists. It is held by pointer so tests can rebuild or destroy it.
class BottomPanelFixture : public ::testing::Test
{
protected:
    KXTextButton& slot (int index) { return *panel->quickPresetButtons[static_cast<size_t> (index)]; }

    // Returns the library's state for one slot by value. Tests call it again after each gesture to
    // read the state afresh.
    KXQuickPresetState state (int index)
    {
        return instance.library().getQuickPresetStates()[static_cast<size_t> (index)];
    }

    // A missing property reads as false, so a flag the panel never set counts as off.
    static bool property (const juce::Component& c, const juce::Identifier& id)
    {
        return static_cast<bool> (c.getProperties().getWithDefault (id, false));
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
    std::unique_ptr<KXBottomPanel> panel = std::make_unique<KXBottomPanel> (manager);
};

/** The panel in a shown window at the size the editor gives it, clicked with the desktop's mouse. */
class BottomPanelWindowFixture : public BottomPanelFixture
{
protected:
    // With a hold time of 1 ms the long press fires on the next turn of the message loop. Clearing
    // the history afterwards keeps any steps made while building and showing the window out of the
    // counts.
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<KXTest::PanelWindow> (*panel, juce::Rectangle<int> (0, 0, 1035, 82));
        mouse = std::make_unique<KXTest::DesktopMouse> (*window);

        // The long press fires at the first turn of the message loop after the press.
        for (auto& button : panel->quickPresetButtons)
            button->touchAndHold->holdTimeMs = 1;

        manager.actionManager.clearHistory();
    }

    // The mouse was made for this window, so it is destroyed before the window.
    void TearDown() override
    {
        mouse.reset();
        window.reset();
    }

    // Waits for the slot's hold timer to stop, that is, for the long press to fire, before
    // releasing. An ASSERT failure here returns only from this helper; the calling test goes on.
    void longPress (KXTextButton& target)
    {
        mouse->moveTo (target);
        mouse->press();
        ASSERT_TRUE (KXTest::pumpUntil ([&target] { return !target.touchAndHold->isTimerRunning(); }));
        mouse->release();
    }

    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};
} // namespace

// In pad mode every slot has the pad ID, fires on mouse down and has no long press, and slot 15 is
// hidden. The remix and clear-all buttons hide too. Quick-preset mode reverses all of this.
TEST_F (BottomPanelFixture, TheModeSwitchRenamesRetipsAndHidesTheSlots)
{
    const auto expectMode = [this] (bool pads)
    {
        SCOPED_TRACE (pads ? "pads" : "quick presets");
        // Every slot in a mode shares the tooltip stored for that mode's first ID.
        const auto& base = pads ? KXParametersIDs::momentaryDensity1 : KXParametersIDs::quickPreset1;
        const auto tooltip = KXToolTips::toolTipsForIDs.at (base);

        for (int i = 0; i < KXBottomPanel::numSlots; ++i)
        {
            auto& button = slot (i);
            // IDs count from 1: slot 0 is "quick_Preset_1" or "Momentary_Density_1".
            EXPECT_EQ (button.getComponentID(), (pads ? "Momentary_Density_" : "quick_Preset_") + juce::String (i + 1));
            EXPECT_EQ (button.isVisible(), !(pads && i == 15)) << i;
            EXPECT_EQ (button.getTooltip(), tooltip);
            EXPECT_EQ (button.getTriggeredOnMouseDown(), pads);
            EXPECT_EQ (button.touchAndHoldEnabled, !pads);
            EXPECT_EQ (property (button, KXBottomPanel::padNotesModeProperty), pads);
        }

        EXPECT_EQ (panel->remixButton->isVisible(), !pads);
        EXPECT_EQ (panel->clearAllButton->isVisible(), !pads);
        EXPECT_EQ (panel->padsSwitch->getToggleState(), pads);
    };

    expectMode (false);
    EXPECT_EQ (panel->remixButton->getComponentID(), "generate_Remixes");
    EXPECT_EQ (panel->clearAllButton->getComponentID(), "clear_All_Quick_Presets");
    EXPECT_EQ (panel->padsSwitch->getComponentID(), "ShowDensity_Trigger_Pads");

    manager.setShowDensityTriggerPads (true);
    expectMode (true);
    manager.setShowDensityTriggerPads (false);
    expectMode (false);

    // A window opened in pad mode starts in it.
    manager.setShowDensityTriggerPads (true);
    // A panel built while the manager is already in pad mode has to read the mode at construction.
    panel = std::make_unique<KXBottomPanel> (manager);
    expectMode (true);
}

TEST_F (BottomPanelWindowFixture, EachGestureMakesItsOwnNumberOfUndoSteps)
{
    // A click on an empty slot stores the sequence in one step.
    const auto stored = stepsText (sequencer);
    // Clicking an empty slot stores the current sequence and marks the slot both occupied and
    // loaded.
    mouse->click (slot (2));
    EXPECT_TRUE (state (2).occupied);
    EXPECT_TRUE (state (2).loaded);
    EXPECT_EQ (undoStepsIn (manager), 1);

    // A click on a filled slot loads it in one step.
    sequencer.generateRandomSequence();
    // Guards the load check below: if the random sequence matched the stored one, the load would
    // show nothing.
    ASSERT_NE (stepsText (sequencer), stored);
    manager.actionManager.clearHistory();
    mouse->click (slot (2));
    EXPECT_EQ (stepsText (sequencer), stored);
    EXPECT_EQ (undoStepsIn (manager), 1);

    // A long press overwrites the filled slot with the current sequence, in no step, and its
    // release clicks nothing.
    sequencer.generateRandomSequence();
    const auto overwritten = stepsText (sequencer);
    manager.actionManager.clearHistory();
    // Only a long press can reach this point without a click: the release after the hold must not
    // also load the slot. The direct load afterwards proves the slot now holds the overwritten
    // sequence.
    longPress (slot (2));
    EXPECT_EQ (undoStepsIn (manager), 0);
    sequencer.generateRandomSequence();
    instance.library().loadQuickPreset (2);
    EXPECT_EQ (stepsText (sequencer), overwritten);

    // Remixes fill every slot in one step; clear-all empties them in one.
    manager.actionManager.clearHistory();
    // Remix and clear-all each cover all sixteen slots in a single step.
    mouse->click (*panel->remixButton);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE (state (i).occupied) << i;
    EXPECT_EQ (undoStepsIn (manager), 1);

    manager.actionManager.clearHistory();
    mouse->click (*panel->clearAllButton);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE (state (i).occupied) << i;
    EXPECT_EQ (undoStepsIn (manager), 1);

    // The switch changes the mode in no step.
    manager.actionManager.clearHistory();
    mouse->click (*panel->padsSwitch);
    EXPECT_TRUE (manager.showDensityTriggerPads);
    EXPECT_TRUE (slot (0).getTriggeredOnMouseDown());

    // A pad forces the count from press to release, in no step; holding it fires no long press.
    panel->holdFlashAnimator.stopTimer();
    const auto before = stepsText (sequencer);
    mouse->moveTo (slot (4));
    mouse->press();
    // Slot 4 is pad 5, which forces a count of 6 on every step while it is held.
    EXPECT_TRUE (allStepsRepeat (sequencer, 6));
    EXPECT_EQ (panel->getHeldPad(), 4);
    EXPECT_TRUE (property (slot (4), KXBottomPanel::momentaryDownProperty));
    // This gives the 1 ms hold timer its chance to fire. A pad must not turn the hold into a long
    // press.
    KXTest::pumpMessages();
    EXPECT_FALSE (panel->holdFlashAnimator.isTimerRunning());
    mouse->release();
    // On release the sequence returns to its state before the press, the pad is let go and the
    // slot stores nothing.
    EXPECT_EQ (stepsText (sequencer), before);
    EXPECT_EQ (panel->getHeldPad(), -1);
    EXPECT_FALSE (property (slot (4), KXBottomPanel::momentaryDownProperty));
    EXPECT_FALSE (state (4).occupied);
    EXPECT_EQ (undoStepsIn (manager), 0);
}

// A pad is released by any of three events: a mode switch, the end of a two-button press, or the
// panel being hidden. Each must restore the sequence just as a normal release does.
TEST_F (BottomPanelWindowFixture, AHeldPadIsLetGoHoweverItsPressEnds)
{
    struct Case
    {
        const char* how;
        std::function<void()> end;
    };

    const Case cases[] = {
        {"switched to quick presets", [this] { manager.setShowDensityTriggerPads (false); }},
        {"second button pressed and released last",
         [this]
         {
             // The left button comes up while the right is still down, then the right comes up.
             // The pad has to let go even though the last mouse-up belongs to the other button.
             mouse->press (juce::ModifierKeys::rightButtonModifier);
             mouse->release (juce::ModifierKeys::leftButtonModifier);
             mouse->release (juce::ModifierKeys::rightButtonModifier);
         }},
        {"panel hidden", [this] { panel->setVisible (false); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // Each case starts again from pad mode, a visible panel and an empty history. The previous
        // case left quick-preset mode or a hidden panel behind.
        manager.setShowDensityTriggerPads (true);
        panel->setVisible (true);
        manager.actionManager.clearHistory();
        const auto before = stepsText (sequencer);

        mouse->moveTo (slot (9));
        mouse->press();
        ASSERT_TRUE (allStepsRepeat (sequencer, 11));

        c.end();
        EXPECT_EQ (stepsText (sequencer), before);
        EXPECT_FALSE (sequencer.momentaryActive.get());
        EXPECT_EQ (panel->getHeldPad(), -1);
        EXPECT_FALSE (property (slot (9), KXBottomPanel::momentaryDownProperty));

        // Whatever release still comes neither clicks a quick preset nor presses anything again.
        mouse->release();
        EXPECT_FALSE (state (9).occupied);
        EXPECT_EQ (undoStepsIn (manager), 0);
        EXPECT_EQ (stepsText (sequencer), before);
        EXPECT_NE (slot (9).getState(), juce::Button::buttonDown);
    }
}

// Tearing down mouse, window and panel mid-press must still restore the sequence. The panel's
// destruction has to let the held pad go.
TEST_F (BottomPanelWindowFixture, AWindowClosedDuringAPadPressLetsThePadGo)
{
    manager.setShowDensityTriggerPads (true);
    const auto before = stepsText (sequencer);
    mouse->moveTo (slot (0));
    mouse->press();
    ASSERT_TRUE (allStepsRepeat (sequencer, 2));

    mouse.reset();
    window.reset();
    panel.reset();
    EXPECT_EQ (stepsText (sequencer), before);
    EXPECT_FALSE (sequencer.momentaryActive.get());
}

TEST_F (BottomPanelWindowFixture, ALongPressFlashesItsSlotAndANewOneResetsTheFirst)
{
    longPress (slot (1));
    const auto& properties = slot (1).getProperties();
    ASSERT_TRUE (KXTest::pumpUntil ([&properties] { return properties.contains (KXBottomPanel::holdFlashProperty); }));
    // The flash level runs from at most 0.49 down towards zero. The extra 1e-6 allows for the
    // level being stored as a double in a var.
    EXPECT_LE (static_cast<double> (properties[KXBottomPanel::holdFlashProperty]), 0.49 + 1e-6);
    EXPECT_GT (static_cast<double> (properties[KXBottomPanel::holdFlashProperty]), 0.0);

    // Caught half way, the flash moves to the next slot pressed long.
    panel->holdFlashAnimator.stopTimer();

    longPress (slot (5));
    EXPECT_FALSE (slot (1).getProperties().contains (KXBottomPanel::holdFlashProperty))
        << "the first slot keeps no brightness of the flash that left it";
    EXPECT_TRUE (state (1).occupied);
    EXPECT_TRUE (state (5).occupied);

    // The flash runs down and leaves the slot at its own colour.
    ASSERT_TRUE (KXTest::pumpUntil ([this] { return !panel->holdFlashAnimator.isTimerRunning(); }));
    EXPECT_FALSE (slot (5).getProperties().contains (KXBottomPanel::holdFlashProperty));
}

// generateRemixes fills the library at once, but the panel reveals one slot per timer tick. The
// test calls the callback directly, so it needs no waiting.
TEST_F (BottomPanelFixture, TheRemixSweepRevealsOneSlotPerTickAndRestarts)
{
    const auto tick = [this] (int times)
    {
        for (int i = 0; i < times; ++i)
            panel->remixAnimator.timerCallback();
    };

    const auto occupiedSlots = [this]
    {
        int count = 0;
        for (int i = 0; i < KXBottomPanel::numSlots; ++i)
            count += property (slot (i), KXBottomPanel::occupiedProperty) ? 1 : 0;
        return count;
    };

    instance.library().generateRemixes();
    EXPECT_EQ (occupiedSlots(), 0);
    EXPECT_TRUE (panel->remixAnimator.isTimerRunning());

    tick (1);
    EXPECT_EQ (occupiedSlots(), 1);
    // The first slot revealed also shows as loaded.
    EXPECT_TRUE (property (slot (0), KXBottomPanel::loadedProperty));
    tick (4);
    EXPECT_EQ (occupiedSlots(), 5);
    EXPECT_TRUE (property (slot (4), KXBottomPanel::occupiedProperty));
    EXPECT_FALSE (property (slot (5), KXBottomPanel::occupiedProperty));

    // A second generation starts over from the first slot.
    instance.library().generateRemixes();
    EXPECT_EQ (occupiedSlots(), 0);
    tick (1);
    EXPECT_EQ (occupiedSlots(), 1);
    // One tick plus fifteen reveals all sixteen slots, after which the animator stops its own
    // timer.
    tick (15);
    EXPECT_EQ (occupiedSlots(), 16);
    EXPECT_FALSE (panel->remixAnimator.isTimerRunning());
}

TEST_F (BottomPanelFixture, TheRangeLabelShowsTheDraggedEndAndFades)
{
    struct Case
    {
        std::uint8_t start, end;
        bool minMoved;
        const char* shown;
    };

    // Each a change from the one before: an unchanged range announces nothing.
    const Case cases[] = {{4, 9, true, "5"}, {0, 9, true, "0"}, {0, 10, false, "12"}, {0, 0, false, "2"}};

    // The label is invisible until a range change shows it.
    EXPECT_EQ (panel->randomRangeLabel->getAlpha(), 0.0f);

    for (const auto& c : cases)
    {
        sequencer.setRandomRange (1, {c.start, c.end}, c.minMoved);
        EXPECT_EQ (panel->randomRangeLabel->getText(), c.shown);
    }

    panel->rangeLabelAnimator.timerCallback();
    // One tick leaves 0.995, which fits a linear fade of 1/200 per tick. After 200 ticks the label
    // is at zero and the timer has stopped. The tolerance is two 8-bit alpha levels.
    EXPECT_NEAR (panel->randomRangeLabel->getAlpha(), 0.995f, 2.0f / 255.0f);

    for (int i = 0; i < 199; ++i)
        panel->rangeLabelAnimator.timerCallback();
    EXPECT_NEAR (panel->randomRangeLabel->getAlpha(), 0.0f, 2.0f / 255.0f);
    EXPECT_FALSE (panel->rangeLabelAnimator.isTimerRunning());
}

TEST_F (BottomPanelFixture, PadsAreNamedByCountAndTriggerNoteFromTheRoot)
{
    const char* notes[] = {"C3", "D3", "E3", "F3", "G3", "A3", "B3", "C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};

    for (int pad = 1; pad <= 15; ++pad)
    {
        // Pad n shows the count n + 1 and the nth white key counted up from C of the given octave.
        // For example, pad 8 at octave 3 shows "9" and "D4".
        const auto [count, note] = KXBottomPanel::KXQuickPresetButtonLAF::padLines (pad, 3);
        EXPECT_EQ (count, juce::String (pad + 1));
        EXPECT_EQ (note, notes[pad - 1]);
    }

    // Pad 1 is always C of the octave itself, and pad 15 is two octaves up: from octave 5 that is
    // C7.
    EXPECT_EQ (KXBottomPanel::KXQuickPresetButtonLAF::padLines (1, 0).second, "C0");
    EXPECT_EQ (KXBottomPanel::KXQuickPresetButtonLAF::padLines (15, 5).second, "C7");

    // The hidden sixteenth slot and numbers outside the pads name nothing.
    for (const int outside : {0, 16, 17, -1, 1000})
    {
        const auto lines = KXBottomPanel::KXQuickPresetButtonLAF::padLines (outside, 3);
        EXPECT_TRUE (lines.first.isEmpty() && lines.second.isEmpty()) << outside;
    }

    // The root index reaches the slots as their octave property.
    sequencer.setTriggerRootNoteIndex (5);
    EXPECT_EQ (slot (0).getProperties()[KXBottomPanel::octaveNumberProperty], juce::var (5));
}

TEST_F (BottomPanelFixture, SlotsPaintTheirStates)
{
    panel->setBounds (0, 0, 1035, 82);
    auto& button = slot (3);

    // A point on the face away from the text.
    const auto faceColour = [&button]
    {
        const auto image = KXTest::paintAlone (button);
        // Samples a point one fifth of the height from the left, at mid height, away from the
        // slot's label.
        return image.getPixelAt (button.getHeight() / 5, button.getHeight() / 2);
    };

    EXPECT_TRUE (KXTest::closeTo (faceColour(), KXColours::quickPresetButtonEmpty));
    // Storing into slot 2 and then slot 3 leaves slot 3 loaded. Clicking slot 2 again loads that
    // slot instead, which leaves slot 3 occupied but no longer loaded.
    instance.library().quickPresetClicked (2);
    instance.library().quickPresetClicked (3);
    EXPECT_TRUE (KXTest::closeTo (faceColour(), KXColours::quickPresetButtonLoaded));
    instance.library().quickPresetClicked (2);
    EXPECT_TRUE (KXTest::closeTo (faceColour(), KXColours::quickPresetButtonOcuppied));

    // The flash brightens by 1 / (1 + f) of the distance to white.
    button.getProperties().set (KXBottomPanel::holdFlashProperty, 0.49);
    const auto c = KXColours::quickPresetButtonOcuppied;
    // A flash of f divides the distance to white by 1 + f. With f = 0.49 and a channel of 100,
    // that gives 255 − 155 / 1.49 ≈ 151 before truncation.
    const auto lighter = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) / 1.49f); };
    EXPECT_TRUE (KXTest::closeTo (faceColour(),
                                  juce::Colour (lighter (c.getRed()), lighter (c.getGreen()), lighter (c.getBlue()))));
    button.getProperties().remove (KXBottomPanel::holdFlashProperty);

    // In pad mode a slot is lit only while its pad is held, whatever it stores.
    manager.setShowDensityTriggerPads (true);
    EXPECT_TRUE (KXTest::closeTo (faceColour(), KXColours::quickPresetButtonEmpty));
    sequencer.momentaryDensity (3, true);
    EXPECT_TRUE (KXTest::closeTo (faceColour(), KXColours::quickPresetButtonLoaded));
    sequencer.momentaryDensity (3, false);

    // The hidden sixteenth slot paints without a pad name.
    EXPECT_TRUE (KXTest::paintAlone (slot (15)).isValid());

    KXTest::keepSnapshot (KXTest::paintOnBackdrop (*panel), "bottom-panel-pads");
    manager.setShowDensityTriggerPads (false);
    KXTest::keepSnapshot (KXTest::paintOnBackdrop (*panel), "bottom-panel-quick-presets");
}
