/*
 * Drives the whole editor with real right-button mouse events and checks that a right press, drag
 * or double-click on any control changes no value, opens no undo step, and opens the menu headed
 * by KXMidiLearnMenu::headerText for that control only on release. The fixture builds the editor
 * in a shown window and finds each control a press can reach by walking the control and bottom
 * panels. It also snapshots the host state, the pad state and the header of the menu the last
 * release opened. Every gesture runs after prepareHistory, so a lost redo exposes any undo step
 * the gesture opened. A second test presses right in the middle of a left gesture and counts the
 * undo steps it leaves.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXControlPanelTestSupport.h"
#include "editor/KXEditor.h"
#include "editor/KXMidiLearnMenu.h"
#include "foundation/KXParametersIDs.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXTestInstance.h"

namespace
{
using Flags = juce::ModifierKeys::Flags;
// Button flags passed to the desktop mouse's press, release and click to pick the button.
constexpr Flags left = juce::ModifierKeys::leftButtonModifier;
constexpr Flags right = juce::ModifierKeys::rightButtonModifier;

/** The editor in a shown window, pressed with real mouse events through the window's peer. The
    message loop is not run while a menu should be open: the framework closes a menu at its first
    check when no window of this process has had the focus of a real display. */
class RightButtonFixture : public ::testing::Test
{
protected:
    // The editor and the mouse stay null until the display check passes; the window is sized to
    // the editor before it is shown, so every control lies inside it.
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();
        editor = std::make_unique<KXEditor> (instance.processor);
        window.setBounds (editor->getLocalBounds());
        window.addAndMakeVisible (*editor);
        window.show();
        mouse = std::make_unique<KXTest::DesktopMouse> (window);
    }

    void TearDown() override
    {
        // Any menu a test left open is dismissed before the editor is destroyed. Messages are
        // pumped last, while the instance member still exists, so that posted work has a live
        // target.
        juce::PopupMenu::dismissAllActiveMenus();
        mouse.reset();
        editor.reset();
        KXTest::pumpMessages();
    }

    /** The control a press lands on: the innermost component with an ID around the one hit. */
    juce::Component* controlAt (juce::Point<int> pointInWindow)
    {
        // Walks up from the deepest component under the point and stops at the window. For
        // example, a press on a slider's inner part with no ID resolves to the slider. It returns
        // null when no ancestor up to the window has an ID.
        for (auto* c = window.getComponentAt (pointInWindow); c != nullptr && c != &window; c = c->getParentComponent())
            if (c->getComponentID().isNotEmpty())
                return c;

        return nullptr;
    }

    /** Every control of the control panel and of the bottom panel that a right-click reaches
        with an ID, each one found where a press at its centre lands. */
    std::vector<juce::Component*> learnableControls()
    {
        // The lambda is held in a std::function so that it can call itself.
        std::vector<juce::Component*> found;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                // A child counts only if a press at its own centre resolves back to it. A control
                // covered by a sibling, or whose centre falls on an inner part with its own ID, is
                // left out. The walk still descends into every child, so controls nested inside
                // found ones are collected too.
                if (child->isShowing() && child->getComponentID().isNotEmpty() &&
                    controlAt (window.getLocalPoint (child, child->getLocalBounds().getCentre())) == child)
                    found.push_back (child);

                walk (*child);
            }
        };
        walk (*editor->controlPanel);
        walk (*editor->bottomPanel);
        return found;
    }

    /** A history with one step undone, which a right-click must leave to be redone. */
    void prepareHistory()
    {
        // Two steps set side 0's random range to 0..4 and then 0..5, and undoing the second leaves
        // 0..5 waiting to be redone. The test later redoes and expects 0..5 back, so that check
        // fails if a gesture opened a step in between.
        auto& history = manager.actionManager;
        history.clearHistory();

        for (const auto range : {KXSequencer::StepRange (0, 4), KXSequencer::StepRange (0, 5)})
        {
            history.startAction();
            sequencer.setRandomRange (0, range, true);
            history.finishAction();
        }

        history.undo();
        ASSERT_EQ (sequencer.randomRange[0].get(), KXSequencer::StepRange (0, 4));
    }

    // The processor's saved state, compared byte for byte before and after a gesture to catch a
    // change to any value.
    juce::MemoryBlock hostState()
    {
        juce::MemoryBlock state;
        instance.processor.getStateInformation (state);
        return state;
    }

    // A pad counts as held when its momentaryDownProperty is set. The sequencer's momentary flag
    // counts as well, even with the pads hidden.
    bool anyPadHeld() const
    {
        for (const auto& slot : editor->bottomPanel->quickPresetButtons)
            if (static_cast<bool> (slot->getProperties().getWithDefault (KXBottomPanel::momentaryDownProperty, false)))
                return true;

        return sequencer.momentaryActive.get();
    }

    /** The header of the menu the last release opened; empty when none opened. */
    juce::String openedMenu()
    {
        juce::String header;
        // The iterator is made before the menu is dismissed and cleared, so it can still read the
        // first item.
        juce::PopupMenu::MenuItemIterator items (*editor->popupMenu);

        // dismissAllActiveMenus reports whether a menu was open, so a header is read only when the
        // release really opened one whose first item is a section header.
        if (juce::PopupMenu::dismissAllActiveMenus() && items.next() && items.getItem().isSectionHeader)
            header = items.getItem().text;

        // Clearing the menu lets the next press check that nothing was added before its release.
        editor->popupMenu->clear();
        return header;
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
    KXTest::HeadlessWindow window;
    std::unique_ptr<KXEditor> editor;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};
} // namespace

TEST_F (RightButtonFixture, ARightPressDragOrDoubleClickChangesNoControlAndOpensItsMenuOnRelease)
{
    struct Gesture
    {
        const char* name;
        /** A left click first, so that a slider holds what a left gesture leaves behind. */
        bool afterLeftClick;
        int clicks;
        juce::Point<float> drag;
    };
    const std::vector<Gesture> gestures{
        {"right click", false, 1, {}},
        {"right drag", false, 1, {-23.0f, -23.0f}},
        {"right drag after a left click", true, 1, {-23.0f, -23.0f}},
        {"right double-click", false, 2, {}},
    };

    juce::StringArray tried;

    // The controls are listed again after each switch and a pump, because showing the density pads
    // changes which components are showing.
    for (const bool pads : {false, true})
    {
        manager.setShowDensityTriggerPads (pads);
        KXTest::pumpMessages();

        for (auto* control : learnableControls())
        {
            for (const auto& gesture : gestures)
            {
                const auto header = KXMidiLearnMenu::headerText (control->getComponentID());
                SCOPED_TRACE (header + ", " + gesture.name);

                if (gesture.afterLeftClick)
                {
                    mouse->click (*control, left);
                    KXTest::pumpMessages();
                    juce::PopupMenu::dismissAllActiveMenus(); // a box's list
                    KXTest::pumpMessages();
                }

                prepareHistory();
                const auto before = hostState();
                editor->popupMenu->clear();
                // 20 ms between events makes the two right clicks one double-click; 1000 ms keeps
                // single gestures apart.
                mouse->setEventSpacing (gesture.clicks > 1 ? 20 : 1000);
                mouse->moveTo (*control);

                for (int click = 1; click <= gesture.clicks; ++click)
                {
                    mouse->press (right);
                    mouse->moveBy (gesture.drag);
                    EXPECT_EQ (editor->popupMenu->getNumItems(), 0) << "a menu before the release";
                    mouse->release();
                    EXPECT_EQ (openedMenu(), header) << "click " << click;
                    // Returning by the opposite offset puts the second click of a double-click on
                    // the same control.
                    mouse->moveBy (-gesture.drag);
                }

                mouse->setEventSpacing (1000);
                EXPECT_FALSE (anyPadHeld());
                KXTest::pumpMessages();

                // Any change to a parameter or saved model value would alter the state blob.
                EXPECT_TRUE (hostState() == before) << "a value changed";
                EXPECT_FALSE (manager.actionManager.isActionOpen());
                manager.actionManager.redo();
                EXPECT_EQ (sequencer.randomRange[0].get(), KXSequencer::StepRange (0, 5)) << "the redo was lost";
                tried.addIfNotAlreadyThere (control->getComponentID());
            }
        }
    }

    // The controls whose inner parts take the press, and one of each other kind, were reached.
    for (const auto& id :
         {KXParametersIDs::infinitySteps, KXParametersIDs::sequenceQuantization, KXParametersIDs::dryWet,
          KXParametersIDs::momentary, KXParametersIDs::stereoSequencers, KXParametersIDs::random,
          juce::String ("quick_Preset_16"), juce::String ("Momentary_Density_1")})
        EXPECT_TRUE (tried.contains (id)) << id;
}

TEST_F (RightButtonFixture, ARightPressDuringALeftGestureEndsItAtTheLastRelease)
{
    struct Chord
    {
        juce::Component& control;
        juce::Point<float> drag;
        bool remixWhileHeld;
        int steps;
    };
    auto& panel = *editor->controlPanel;
    sequencer.setDryWet (0.32, false);
    const std::vector<Chord> chords{{*panel.momentaryButton, {}, true, 0},
                                    {*panel.wetSlider, {-30.0f, 0.0f}, false, 1}};

    for (const auto& chord : chords)
    {
        SCOPED_TRACE (chord.control.getComponentID());
        // Each chord presses left, optionally drags, presses right, then releases left before
        // right. undoStepsOf counts the steps the chord leaves: none for the momentary button and
        // one for the wet slider's drag.
        const int steps = KXTest::undoStepsOf (manager,
                                               [&]
                                               {
                                                   mouse->moveTo (chord.control);
                                                   mouse->press (left);
                                                   mouse->moveBy (chord.drag);
                                                   mouse->press (right);
                                                   mouse->release (left);
                                                   // While the right button is still down, the
                                                   // momentary button stays active after the left
                                                   // release; the slider chord leaves it off.
                                                   EXPECT_EQ (sequencer.momentaryActive.get(), chord.remixWhileHeld);
                                                   mouse->release (right);
                                                   // The right release may open a menu, which is
                                                   // dismissed here so that the next chord and the pad
                                                   // check start clean.
                                                   juce::PopupMenu::dismissAllActiveMenus();
                                                   KXTest::pumpMessages();
                                               });
        EXPECT_EQ (steps, chord.steps);
        EXPECT_FALSE (anyPadHeld());
    }

    // Undoing the slider chord's single step returns dry/wet to the value set before the loop,
    // within floating-point tolerance.
    manager.actionManager.undo();
    EXPECT_NEAR (sequencer.dryWet.get(), 0.32, 1.0e-6);
}
