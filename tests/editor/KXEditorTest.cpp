/*
 * Tests the plugin editor against a test instance and its manager. They cover the size limits
 * derived from the monitor's usable height, the panel layout at two sizes, and the stacking of the
 * background and popup controller. They also cover how the height is stored and restored through
 * the manager, how the view follows manager events (including events from other threads or a full
 * queue), the processor's ownership of editors, the shared tooltip window, and how mouse gestures
 * are ended when the window closes mid-gesture. EditorFixture builds one editor per test, and many
 * tests destroy and rebuild it to check state kept in the manager. ShownEditorFixture also puts
 * the editor in a shown window so the desktop mouse can press its controls.
 */
#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXFullQueue.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXTestInstance.h"

namespace
{
// Expected bounds in editor coordinates; extra is one rectangle because the settings, info and
// library panels all share the same area.
struct ExpectedLayout
{
    juce::Rectangle<int> header, control, sequencer, bottom, extra;
};

// Background and popup controller must always cover the whole editor, whatever its size; only the
// panels are given per-size bounds.
void expectLayout (const KXEditor& editor, const ExpectedLayout& expected)
{
    const auto whole = editor.getLocalBounds();
    EXPECT_EQ (editor.backgroundComponent->getBounds(), whole);
    EXPECT_EQ (editor.manager.popupController.getBounds(), whole);
    EXPECT_EQ (editor.headerPanel->getBounds(), expected.header);
    EXPECT_EQ (editor.controlPanel->getBounds(), expected.control);
    EXPECT_EQ (editor.sequencerPanel->getBounds(), expected.sequencer);
    EXPECT_EQ (editor.bottomPanel->getBounds(), expected.bottom);
    EXPECT_EQ (editor.settingsPanel->getBounds(), expected.extra);
    EXPECT_EQ (editor.infoPanel->getBounds(), expected.extra);
    EXPECT_EQ (editor.libraryPanel->getBounds(), expected.extra);
}

// Computed from the static limit function rather than read from the constrainer, so tests can
// compare the constrainer against an independent value.
int maximumHeightOn (const KXEditor& editor)
{
    return KXEditor::sizeLimitsForMonitorHeight (editor.readMonitorArea().getHeight()).maximumHeight;
}

// Members initialise in declaration order, so the editor is built after the instance it reads.
// Being declared last, it is also destroyed first.
class EditorFixture : public ::testing::Test
{
protected:
    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    std::unique_ptr<KXEditor> editor = std::make_unique<KXEditor> (instance.processor);
};

/** The editor in a shown top-level window, as a host holds it, for the desktop's mouse. */
class ShownEditorFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The window takes the editor's bounds so the editor fills it. The mouse is made only
        // after show(), since it acts on a shown window.
        KX_SKIP_WITHOUT_DISPLAY();
        window.addAndMakeVisible (*editor);
        window.setBounds (editor->getBounds());
        window.show();
        mouse = std::make_unique<KXTest::DesktopMouse> (window);
    }

    // The editor must go before the window: window is a member of this derived fixture and is
    // destroyed before the base fixture's editor. Pumping afterwards delivers anything posted
    // during the close while the instance still exists.
    void TearDown() override
    {
        mouse.reset();
        editor.reset();
        KXTest::pumpMessages();
    }

    // Snapshot of numOfRepeats for every step i of getStep (0, i) up to maxSteps, so a test can
    // compare the steps before and after a gesture.
    std::array<int, KXSequencer::maxSteps> leftRepeats() const
    {
        std::array<int, KXSequencer::maxSteps> repeats{};

        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            repeats[static_cast<size_t> (i)] = manager.sequencer->getStep (0, i).numOfRepeats;

        return repeats;
    }

    KXTest::HeadlessWindow window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};

/** The middle of one of n equal cells along a component's width, at a height from its top. */
juce::Point<float> cellPoint (const juce::Component& component, int cell, int n, float fromTop)
{
    // For example, a 800-pixel width in 16 cells gives 50-pixel cells, so cell 12 is centred at 50
    // × 12.5 = 625.
    const float width = static_cast<float> (component.getWidth()) / static_cast<float> (n);
    return {width * (static_cast<float> (cell) + 0.5f), fromTop};
}
} // namespace

// The table implies the maximum height is 95 % of the monitor height, and each width is its height
// × 4/3 rounded. For 1080, that gives 1026 and 1368; the minimum 323 gives 431.
TEST (KXEditorSizeLimits, FollowTheMonitorsUsableHeight)
{
    struct Case
    {
        int monitorHeight;
        KXEditor::SizeLimits expected;
    };

    // The minimum is a hair under 30 %, so 1000 gives 299, not 300.
    const Case cases[] = {
        {1000, {399, 299, 1267, 950}},
        {1080, {431, 323, 1368, 1026}},
        {900, {359, 269, 1140, 855}},
    };

    for (const auto& c : cases)
    {
        // Tags any failure with the monitor height of the case that produced it.
        SCOPED_TRACE (c.monitorHeight);
        const auto limits = KXEditor::sizeLimitsForMonitorHeight (c.monitorHeight);
        EXPECT_EQ (limits.minimumWidth, c.expected.minimumWidth);
        EXPECT_EQ (limits.minimumHeight, c.expected.minimumHeight);
        EXPECT_EQ (limits.maximumWidth, c.expected.maximumWidth);
        EXPECT_EQ (limits.maximumHeight, c.expected.maximumHeight);
    }
}

// usableAreaOf passes a display's userArea through, but falls back to a 1920 × 1080 area at the
// origin both for a null display and for a display whose user area has zero height.
TEST (KXEditorSizeLimits, WithoutADisplayTheLimitsComeFromAFullHdArea)
{
    juce::Displays::Display display;
    display.userArea = {0, 0, 2560, 1400};
    EXPECT_EQ (KXEditor::usableAreaOf (&display), display.userArea);

    const juce::Rectangle<int> fullHd{0, 0, 1920, 1080};
    EXPECT_EQ (KXEditor::usableAreaOf (nullptr), fullHd);
    display.userArea = {0, 0, 2560, 0};
    EXPECT_EQ (KXEditor::usableAreaOf (&display), fullHd);
}

// 843 is the smallest height whose 95 % reaches 800 (843 × 0.95 = 800.85, while 842 × 0.95 =
// 799.9), so the default height cannot be clamped. The default width follows as 800 × 4/3 =
// 1066.67, rounded to 1067.
TEST_F (EditorFixture, ANewInstanceOpensAt1067By800WithItsLimitsAndFourToThreeAspect)
{
    // Any monitor the tests run on (or the fallback without one) holds an 800-pixel window.
    ASSERT_GE (editor->readMonitorArea().getHeight(), 843);
    // getMonitorArea is the cached value and readMonitorArea the fresh one; after construction
    // they must agree.
    EXPECT_EQ (editor->getMonitorArea(), editor->readMonitorArea());
    EXPECT_EQ (editor->getWidth(), 1067);
    EXPECT_EQ (editor->getHeight(), 800);

    const auto limits = KXEditor::sizeLimitsForMonitorHeight (editor->getMonitorArea().getHeight());
    const auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), limits.minimumWidth);
    EXPECT_EQ (constrainer->getMinimumHeight(), limits.minimumHeight);
    EXPECT_EQ (constrainer->getMaximumWidth(), limits.maximumWidth);
    EXPECT_EQ (constrainer->getMaximumHeight(), limits.maximumHeight);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 4.0 / 3.0);
    EXPECT_TRUE (editor->isResizable());
}

// At 800 × 600 every edge scales by 0.75. The 16-pixel margins become 12, and the edges 76, 286,
// 702 and 784 become 57, 214, 526 and 588. The heights are differences of scaled edges (157, 312,
// 62), not scaled heights.
TEST_F (EditorFixture, LaysOutEveryChildAtBothReferenceSizes)
{
    expectLayout (
        *editor,
        {{16, 16, 1035, 60}, {16, 76, 1035, 210}, {16, 286, 1035, 416}, {16, 702, 1035, 82}, {0, 68, 1067, 732}});

    editor->setSize (800, 600);
    expectLayout (*editor,
                  {{12, 12, 776, 45}, {12, 57, 776, 157}, {12, 214, 776, 312}, {12, 526, 776, 62}, {0, 51, 800, 549}});
}

TEST_F (EditorFixture, BackgroundLiesBehindThePanelsAndThePopupControllerInFront)
{
    // Index 0 puts the background behind every other child.
    EXPECT_EQ (editor->getIndexOfChildComponent (editor->backgroundComponent.get()), 0);
    EXPECT_EQ (editor->manager.popupController.getParentComponent(), editor.get());

    const int controllerIndex = editor->getIndexOfChildComponent (&manager.popupController);
    for (juce::Component* panel : std::initializer_list<juce::Component*>{
             editor->headerPanel.get(), editor->controlPanel.get(), editor->sequencerPanel.get(),
             editor->bottomPanel.get(), editor->libraryPanel.get(), editor->settingsPanel.get(),
             editor->infoPanel.get()})
        EXPECT_LT (editor->getIndexOfChildComponent (panel), controllerIndex);

    // An opaque, cached background that ignores clicks saves repainting it and lets every mouse
    // event reach the panels above it.
    EXPECT_TRUE (editor->backgroundComponent->isOpaque());
    EXPECT_NE (editor->backgroundComponent->getCachedComponentImage(), nullptr);
    bool clicks = true, childClicks = true;
    editor->backgroundComponent->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // The controller belongs to the manager: it outlives the window and joins the next one.
    editor.reset();
    // Destroying the editor detaches the manager-owned controller instead of deleting it; the next
    // editor adopts it and sizes it to itself.
    EXPECT_EQ (manager.popupController.getParentComponent(), nullptr);
    editor = std::make_unique<KXEditor> (instance.processor);
    EXPECT_EQ (manager.popupController.getParentComponent(), editor.get());
    EXPECT_EQ (manager.popupController.getBounds(), editor->getLocalBounds());
}

// The expected width in each case is the height × 4/3 rounded, so the aspect holds even when the
// stored height is clamped or replaced.
TEST_F (EditorFixture, StoredHeightsOpenTheWindowWithinTheMonitorAndNeverEmpty)
{
    const int maximum = maximumHeightOn (*editor);
    const int minimum = editor->getConstrainer()->getMinimumHeight();

    struct Case
    {
        int stored;
        int expectedHeight;
    };

    // Below the minimum the stored height is kept; the limits act on the next resize.
    const Case cases[] = {
        {800, 800}, {maximum + 250, maximum}, {300, 300}, {200, 200}, {0, minimum}, {-40, minimum},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // Each case needs a fresh editor, because the stored height is read only when an editor is
        // constructed.
        editor.reset();
        manager.editorHeight = c.stored;
        editor = std::make_unique<KXEditor> (instance.processor);
        EXPECT_EQ (editor->getHeight(), c.expectedHeight);
        EXPECT_EQ (editor->getWidth(), juce::roundToInt (c.expectedHeight * 4.0 / 3.0));
    }

    // This pins the rounding the loop relies on for the 200 case: 266.67 rounds to 267.
    EXPECT_EQ (juce::roundToInt (200 * 4.0 / 3.0), 267);
}

TEST_F (EditorFixture, ResizingStoresTheHeightForTheHostStateAndTheNextWindow)
{
    // Opening does not count as a resize.
    manager.editorHeight = 700;
    editor = std::make_unique<KXEditor> (instance.processor);
    EXPECT_EQ (editor->getHeight(), 700);

    // A real resize writes the new height back to the manager, unlike the constructor's initial
    // size.
    editor->setSize (800, 600);
    EXPECT_EQ (manager.editorHeight, 600);

    editor.reset();
    editor = std::make_unique<KXEditor> (instance.processor);
    EXPECT_EQ (editor->getBounds().getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 600);

    // A restored host state resizes an open window.
    manager.setEditorHeight (720, true);
    EXPECT_EQ (editor->getWidth(), 960);
    EXPECT_EQ (editor->getHeight(), 720);
}

TEST_F (EditorFixture, AnotherMonitorBringsItsLimitsAndShrinksAWindowThatNoLongerFits)
{
    // Overrides readMonitorArea so the test chooses which monitor the editor believes it is on;
    // moving the window makes the editor reread it.
    struct EditorOnChosenMonitor : KXEditor
    {
        using KXEditor::KXEditor;
        juce::Rectangle<int> readMonitorArea() const override { return monitor; }
        juce::Rectangle<int> monitor;
    };

    editor.reset();
    EditorOnChosenMonitor window (instance.processor);
    const auto* constrainer = window.getConstrainer();

    // Moving on the same monitor changes nothing but the stored height's check.
    window.monitor = window.getMonitorArea();
    window.setTopLeftPosition (40, 30);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (40, 30, 1067, 800));

    window.monitor = {1920, 0, 1280, 1000};
    window.setTopLeftPosition (1960, 30);
    EXPECT_EQ (window.getMonitorArea(), window.monitor);
    EXPECT_EQ (constrainer->getMinimumHeight(), 299);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1267);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (1960, 30, 1067, 800)) << "800 pixels fit on 1000";

    // A smaller monitor, position included in the comparison.
    window.monitor = {1920, 0, 800, 600};
    window.setTopLeftPosition (1930, 10);
    EXPECT_EQ (constrainer->getMaximumHeight(), 570);
    EXPECT_EQ (window.getHeight(), 570);
    EXPECT_EQ (window.getWidth(), 760);
    EXPECT_EQ (manager.editorHeight, 570);
}

TEST_F (EditorFixture, ViewsSwitchOnTheManagersEvents)
{
    struct View
    {
        bool main, library, info, settings;
    };

    // The header stays visible in every view; the control, sequencer and bottom panels always show
    // or hide together.
    const auto expectView = [this] (const View& view)
    {
        EXPECT_TRUE (editor->headerPanel->isVisible());
        EXPECT_EQ (editor->controlPanel->isVisible(), view.main);
        EXPECT_EQ (editor->sequencerPanel->isVisible(), view.main);
        EXPECT_EQ (editor->bottomPanel->isVisible(), view.main);
        EXPECT_EQ (editor->libraryPanel->isVisible(), view.library);
        EXPECT_EQ (editor->infoPanel->isVisible(), view.info);
        EXPECT_EQ (editor->settingsPanel->isVisible(), view.settings);
    };

    const View mainControls{true, false, false, false};
    const View library{false, true, false, false};
    const View info{false, false, true, false};
    const View settings{false, false, false, true};

    struct Step
    {
        const char* what;
        std::function<void()> change;
        View expected;
    };

    // Each step starts from the state the previous step left, so the order matters; for example,
    // "library over settings" relies on the settings view from the step before.
    const Step steps[] = {
        {"open", [] {}, mainControls},
        {"library on", [this] { manager.setShowLibrary (true, false); }, library},
        {"library off", [this] { manager.setShowLibrary (false, false); }, mainControls},
        {"info", [this] { manager.setExtraPanel (KXExtraPanel::info); }, info},
        {"settings", [this] { manager.setExtraPanel (KXExtraPanel::settings); }, settings},
        {"library over settings", [this] { manager.setShowLibrary (true, true); }, library},
        {"info over library", [this] { manager.setExtraPanel (KXExtraPanel::info); }, info},
        {"no extra panel", [this] { manager.setExtraPanel (KXExtraPanel::none); }, mainControls},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        // Pumping after each change lets any event the manager posted reach the editor before the
        // check.
        KXTest::pumpMessages();
        expectView (step.expected);
    }

    // Raised on another thread, the event arrives posted and is read at delivery.
    std::thread ([this] { manager.setShowLibrary (true, false); }).join();
    KXTest::pumpMessages();
    expectView (library);
}

TEST_F (EditorFixture, AfterAFullQueueRefusedItsEventsTheWindowShowsTheViewTheManagerHolds)
{
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool main, library, info, settings;
    };

    // Each expected view is the one the manager holds after the change, so a step passes only if
    // the window matches the manager although the event for that change was refused.
    const Step steps[] = {
        {"library over settings", [this] { manager.setShowLibrary (true, false); }, false, true, false, false},
        {"settings over the library", [this] { manager.setExtraPanel (KXExtraPanel::settings); }, false, false, false,
         true},
        {"info", [this] { manager.setExtraPanel (KXExtraPanel::info); }, false, false, true, false},
        {"no extra panel", [this] { manager.setExtraPanel (KXExtraPanel::none); }, true, false, false, false},
        {"library", [this] { manager.setShowLibrary (true, false); }, false, true, false, false},
        {"library off", [this] { manager.setShowLibrary (false, false); }, true, false, false, false},
    };

    // Settings start shown, so the first step turns the library on over it.
    manager.setExtraPanel (KXExtraPanel::settings);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        // The thread fills the message thread's queue and then makes the change, so the event it
        // raises finds the queue full. The join ensures the change is complete before pumping.
        std::thread (
            [&]
            {
                KXTest::fillMessageThreadQueue();
                step.change();
            })
            .join();
        KXTest::pumpMessages();

        EXPECT_EQ (editor->controlPanel->isVisible(), step.main);
        EXPECT_EQ (editor->sequencerPanel->isVisible(), step.main);
        EXPECT_EQ (editor->bottomPanel->isVisible(), step.main);
        EXPECT_EQ (editor->libraryPanel->isVisible(), step.library);
        EXPECT_EQ (editor->infoPanel->isVisible(), step.info);
        EXPECT_EQ (editor->settingsPanel->isVisible(), step.settings);
    }
}

TEST_F (EditorFixture, AReopenedWindowShowsTheExtraPanelTheHeaderShows)
{
    // The extra panel is set while no editor exists, so only the new editor's constructor can make
    // it visible.
    for (const auto panel : {KXExtraPanel::info, KXExtraPanel::settings})
    {
        SCOPED_TRACE (static_cast<int> (panel));
        editor.reset();
        manager.setExtraPanel (panel);
        editor = std::make_unique<KXEditor> (instance.processor);
        EXPECT_FALSE (editor->controlPanel->isVisible());
        EXPECT_FALSE (editor->libraryPanel->isVisible());
        EXPECT_EQ (editor->infoPanel->isVisible(), panel == KXExtraPanel::info);
        EXPECT_EQ (editor->settingsPanel->isVisible(), panel == KXExtraPanel::settings);
    }

    editor.reset();
    manager.setShowLibrary (true, false);
    editor = std::make_unique<KXEditor> (instance.processor);
    EXPECT_TRUE (editor->libraryPanel->isVisible());
    EXPECT_FALSE (editor->controlPanel->isVisible());
    EXPECT_FALSE (editor->settingsPanel->isVisible());
}

TEST_F (EditorFixture, TheProcessorCreatesThisEditorAndForgetsItWhenItCloses)
{
    // The fixture's editor is removed first so the processor's own editor is the only one.
    editor.reset();
    std::unique_ptr<juce::AudioProcessorEditor> created (instance.processor.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<KXEditor*> (created.get()), nullptr);
    EXPECT_EQ (instance.processor.getActiveEditor(), created.get());
    // Deleting the created editor must clear the processor's active editor, or the processor would
    // keep a dangling pointer.
    created.reset();
    EXPECT_EQ (instance.processor.getActiveEditor(), nullptr);
}

TEST_F (EditorFixture, OpensAndClosesRepeatedlyWhileTheAudioThreadPlays)
{
    editor.reset();
    instance.processor.prepareToPlay (44100.0, 512);
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};

    // The audio thread processes blocks for as long as running is set, so every open, resize and
    // close below overlaps real processing.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            while (running)
            {
                buffer.clear();
                instance.processor.processBlock (buffer, midi);
                ++blocks;
            }
        });

    for (int opening = 0; opening < 10; ++opening)
    {
        // The editor from each pass is destroyed at the end of that pass, so closing also happens
        // while audio runs.
        std::unique_ptr<juce::AudioProcessorEditor> opened (instance.processor.createEditorIfNeeded());
        ASSERT_NE (opened, nullptr);
        opened->setSize (800 + 4 * opening, 600 + 3 * opening);
        const int before = blocks;
        // Waiting for at least three more blocks ensures the audio thread ran while this editor
        // was open.
        EXPECT_TRUE (KXTest::pumpUntil ([&] { return blocks > before + 2; }));
    }

    running = false;
    audio.join();
    // The last pass has opening = 9, which gives 600 + 27 = 627 (and a width of 800 + 36 = 836,
    // which is 627 × 4/3).
    EXPECT_EQ (manager.editorHeight, 627);
    instance.processor.releaseResources();
}

TEST_F (EditorFixture, TooltipsAreSwitchedForEveryWindowOfTheProcess)
{
    KXTest::Instance other;
    auto second = std::make_unique<KXEditor> (other.processor);
    // Editors of two different instances hold the same tooltip window, so one flag governs
    // tooltips across the process.
    ASSERT_EQ (&*editor->tooltipWindow, &*second->tooltipWindow);
    const juce::SharedResourcePointer<KXTooltipWindow> shared;
    EXPECT_TRUE (shared->toolTipsActive);

    // Off in one instance silences the other's window too.
    manager.setToolTipsActive (false);
    EXPECT_FALSE (shared->toolTipsActive);

    // A new window applies its own instance's flag.
    second.reset();
    second = std::make_unique<KXEditor> (other.processor);
    EXPECT_TRUE (shared->toolTipsActive);

    // The last window gone takes the tooltip window with it; the next one makes a new one.
    editor.reset();
    second.reset();
    // Once both editors are gone, the local pointer is the only holder left.
    EXPECT_EQ (shared.getReferenceCount(), 1);
}

TEST_F (EditorFixture, TheMenuIsSizedToItsTexts)
{
    EXPECT_TRUE (editor->popupLAF.sizeItemsToText);
}

// Pressing the momentary button activates it. Closing the window while it is held must undo it as
// a release would, leaving every step's repeats as they were before the press.
TEST_F (ShownEditorFixture, AWindowClosedWhileMomentaryIsHeldEndsTheRemixAsAReleaseWould)
{
    auto& sequencer = *manager.sequencer;
    const auto before = leftRepeats();

    mouse->moveTo (*editor->controlPanel->momentaryButton);
    mouse->press();
    ASSERT_TRUE (sequencer.momentaryActive.get());

    editor.reset();
    EXPECT_FALSE (sequencer.momentaryActive.get());
    EXPECT_EQ (leftRepeats(), before);

    // The release that still comes finds no window and changes nothing.
    mouse->release();
    EXPECT_FALSE (sequencer.momentaryActive.get());
    EXPECT_EQ (leftRepeats(), before);
}

TEST_F (ShownEditorFixture, AWindowClosedDuringADragClosesItsUndoStepSoTheNextGestureHasItsOwn)
{
    auto& sequencer = *manager.sequencer;
    auto& history = manager.actionManager;

    struct Case
    {
        const char* what;
        std::function<void()> startDrag;
        std::function<bool()> dragChangeKept;
    };

    // Each case drags across one cell and checks the drag's effect before the window is closed.
    const Case cases[] = {
        {"played range bar",
         [&]
         {
             // Pressed outside the span, the max end comes to the pressed cell and is dragged on.
             auto& bar = *editor->sequencerPanel->sequenceRangeBar;
             const float middle = 0.5f * static_cast<float> (bar.getHeight());
             mouse->moveTo (bar, cellPoint (bar, 12, 16, middle));
             mouse->press();
             mouse->moveTo (bar, cellPoint (bar, 13, 16, middle));
         },
         [&] { return sequencer.sequenceRange.get() == KXSequencer::StepRange (4, 13); }},
        {"step strip",
         [&]
         {
             // The strip has one cell per current step. Pressing at the top edge of cell 2 and
             // dragging to cell 3 must leave both at 16 repeats, as the check expects.
             auto& strip = *editor->sequencerPanel->leftSliders;
             const int n = sequencer.getNumOfSteps();
             mouse->moveTo (strip, cellPoint (strip, 2, n, 0.0f));
             mouse->press();
             mouse->moveTo (strip, cellPoint (strip, 3, n, 0.0f));
         },
         [&] { return leftRepeats()[2] == 16 && leftRepeats()[3] == 16; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The first case closes the editor, so later cases rebuild it in the same shown window the
        // mouse acts on.
        if (editor == nullptr)
        {
            editor = std::make_unique<KXEditor> (instance.processor);
            window.addAndMakeVisible (*editor);
        }

        // Known values and an empty history before each drag, so both the drag's change and the
        // single undo below are isolated.
        sequencer.setSequenceRange ({4, 9});
        sequencer.setNumOfRepeatsForStep (0, 2, 5);
        sequencer.setNumOfRepeatsForStep (0, 3, 5);
        history.clearHistory();

        c.startDrag();
        ASSERT_TRUE (c.dragChangeKept());

        editor.reset();
        // The release arrives after the window is gone; the closed editor must already have
        // finished its undo action.
        mouse->release();
        EXPECT_FALSE (history.isActionOpen());

        // Another gesture, undone alone, leaves the drag's change in place.
        history.startAction();
        sequencer.setRandomRange (0, {0, 3}, true);
        history.finishAction();
        history.undo();
        EXPECT_TRUE (c.dragChangeKept());
    }
}

TEST_F (EditorFixture, MovingItsWindowToAnotherMonitorAppliesThatMonitorsLimitsAtOnce)
{
    const juce::Rectangle<int> firstArea{0, 0, 1920, 1040}, secondArea{1920, 0, 1280, 760};
    // User areas are shorter than the full bounds, and the limits come from the user area: 1040 ×
    // 0.95 = 988 and 760 × 0.95 = 722.
    const KXTest::ScopedDisplays displays ({KXTest::fakeDisplay ({0, 0, 1920, 1080}, firstArea, true),
                                            KXTest::fakeDisplay ({1920, 0, 1280, 800}, secondArea, false)});

    // The host's window holds the editor: moving it moves the editor on the screen only.
    editor.reset();
    editor = std::make_unique<KXEditor> (instance.processor);
    KXTest::HeadlessWindow window;
    window.addAndMakeVisible (*editor);
    window.setBounds (editor->getBounds().withPosition (40, 30));
    window.show();

    // Made before it has a size, the editor overlaps no monitor: the one at its corner holds it,
    // not the last one listed.
    EXPECT_EQ (editor->getMonitorArea(), firstArea);
    EXPECT_EQ (editor->getHeight(), 800);

    // As the system reports a window moved by the user.
    const auto moveWindowTo = [&window] (juce::Point<int> topLeft)
    {
        auto* peer = window.getPeer();
        peer->setBounds (peer->getBounds().withPosition (topLeft), false);
        peer->handleMovedOrResized();
    };

    struct Case
    {
        const char* what;
        juce::Point<int> topLeft;
        juce::Rectangle<int> monitorArea;
        int maximumHeight;
        int height;
    };

    // 800 pixels do not fit 95 % of 760; back on the first monitor the window keeps its size.
    const Case cases[] = {
        {"onto the smaller monitor", {1960, 20}, secondArea, 722, 722},
        {"back onto the first", {40, 30}, firstArea, 988, 722},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        moveWindowTo (c.topLeft);
        EXPECT_EQ (window.getPosition(), c.topLeft);
        EXPECT_EQ (editor->getMonitorArea(), c.monitorArea);
        EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), c.maximumHeight);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (editor->getWidth(), juce::roundToInt (c.height * 4.0 / 3.0));
        EXPECT_EQ (manager.editorHeight, c.height);
    }

    // With no monitor at all the full-HD area stands in.
    {
        // An empty display list makes the editor fall back to the 1920 × 1080 area, whose limit is
        // 1080 × 0.95 = 1026.
        const KXTest::ScopedDisplays none ({});
        moveWindowTo ({2000, 40});
        EXPECT_EQ (editor->getMonitorArea(), juce::Rectangle<int> (0, 0, 1920, 1080));
        EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 1026);
    }

    editor.reset();
}
