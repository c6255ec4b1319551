/*
 * Checks the sequencer panel against the sequencer model it shows. The played-range bar and the
 * two random-range bars read the model at construction and lay out from fractions of the panel's
 * size. Drags on them write back into the model as undo steps, and the bars follow length changes
 * the model makes, even when those come from another thread. The helpers turn a cell index into a
 * point from the bar's current size and length, so the same cell numbers work at any panel size.
 * Tests that need real mouse events skip without a display, and the fixture pumps messages on
 * destruction while the instance still exists.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "editor/KXEditorTestSupport.h"
#include "editor/KXSequencerPanel.h"
#include "foundation/KXColours.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestInstance.h"

namespace
{
using StepRange = KXSequencer::StepRange;

struct SequencerPanelTest : ::testing::Test
{
    ~SequencerPanelTest() override { KXTest::pumpMessages(); }

    // The range a bar currently displays, as a StepRange, for comparison with the model's ranges.
    static StepRange shown (const KXRangeBar& bar) { return {bar.getMin(), bar.getMax()}; }

    /** The middle of a cell of a horizontal bar, with an offset inside it in cells. */
    static juce::Point<float> horizontalCell (const KXRangeBar& bar, int cell, float within = 0.5f)
    {
        // Cell width is the bar's width over its length. At 908 pixels and 16 cells that is 56.75
        // pixels, so cell 4 with within 0.2 lands at x = 238.35, near the left edge of the cell.
        const float size = static_cast<float> (bar.getWidth()) / bar.getLength();
        return {size * (static_cast<float> (cell) + within), 0.5f * static_cast<float> (bar.getHeight())};
    }

    /** The middle of a cell of a vertical bar, cell 0 at the bottom. */
    static juce::Point<float> verticalCell (const KXRangeBar& bar, int cell)
    {
        // Cell 0 is at the bottom. At 174 pixels and 15 cells each cell is 11.6 pixels high, so
        // cell 0's centre is at y = 174 - 5.8 = 168.2.
        const float size = static_cast<float> (bar.getHeight()) / bar.getLength();
        return {0.5f * static_cast<float> (bar.getWidth()),
                static_cast<float> (bar.getHeight()) - size * (static_cast<float> (cell) + 0.5f)};
    }

    // The mouse makes only one move between press and release, so the bar sees just the start and
    // end cells.
    static void drag (KXTest::DesktopMouse& mouse, juce::Component& component, juce::Point<float> from,
                      juce::Point<float> to)
    {
        mouse.moveTo (component, from);
        mouse.press();
        mouse.moveTo (component, to);
        mouse.release();
    }

    /** How many pixels of the panel's label column show the labels' white. */
    static int labelPixels (KXSequencerPanel& panel)
    {
        // The panel is painted on its own, and only its left column is searched for the label
        // colour. At a width of 1000 that column is round(46.4) = 46 pixels, the same x where the
        // bars and strips begin.
        const auto image = KXTest::paintAlone (panel);
        const auto column =
            image.getClippedImage ({0, 0, juce::roundToInt (0.0464f * panel.getWidth()), panel.getHeight()});
        return KXTest::countPixels (column, KXColours::whiteActiveText);
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
};
} // namespace

TEST_F (SequencerPanelTest, ShowsTheModelAtConstruction)
{
    // The model is set before the panel exists, so every assertion below checks what the
    // constructor reads. Index 4 gives 32 steps, and stereo is off.
    sequencer.setNumOfStepsIndex (4, false);
    sequencer.setSequenceRange ({3, 20});
    sequencer.setRandomRange (0, {2, 9}, true);
    sequencer.setRandomRange (1, {4, 11}, true);
    sequencer.setStereoSequencerActive (false, false);

    KXSequencerPanel panel (manager);
    EXPECT_EQ (panel.sequenceRangeBar->getLength(), 32);
    EXPECT_EQ (shown (*panel.sequenceRangeBar), StepRange (3, 20));
    EXPECT_EQ (panel.leftRandomRangeBar->getLength(), 15);
    EXPECT_EQ (panel.rightRandomRangeBar->getLength(), 15);
    EXPECT_TRUE (panel.sequenceRangeBar->isHorizontal());
    EXPECT_FALSE (panel.leftRandomRangeBar->isHorizontal());
    EXPECT_EQ (panel.sequenceRangeBar->insetPercent, 44.0f);
    EXPECT_EQ (panel.leftRandomRangeBar->insetPercent, 42.1f);
    // With stereo off, the right strip and bar are hidden from the start, though the right bar
    // still holds side 1's range.
    EXPECT_FALSE (panel.rightSliders->isVisible());
    EXPECT_FALSE (panel.rightRandomRangeBar->isVisible());
    EXPECT_EQ (panel.leftSliders->getSide(), 0);
    EXPECT_EQ (panel.rightSliders->getSide(), 1);

    EXPECT_EQ (shown (*panel.leftRandomRangeBar), StepRange (2, 9));
    EXPECT_EQ (shown (*panel.rightRandomRangeBar), StepRange (4, 11));

    EXPECT_EQ (panel.sequenceRangeBar->getComponentID(), "Sequencer_Range_Bar");
    EXPECT_EQ (panel.leftRandomRangeBar->getComponentID(), "Random_Range_Bar");
    // Both random bars share one component ID.
    EXPECT_EQ (panel.rightRandomRangeBar->getComponentID(), "Random_Range_Bar");
    EXPECT_TRUE (panel.sequenceRangeBar->getTooltip().startsWith ("You can select the starting and ending point"));
    EXPECT_TRUE (panel.leftRandomRangeBar->getTooltip().startsWith ("This allows you to set the minimum"));
}

TEST_F (SequencerPanelTest, LaysOutStereoAndMonoFromFractionsOfItsSize)
{
    KXSequencerPanel panel (manager);
    panel.setSize (1000, 400);

    using R = juce::Rectangle<int>;
    // At 1000x400 the bars and strips start at x = 46 and are 908 wide, leaving 46 on the right.
    // The two strips stack at 28..210 and 210..392.
    EXPECT_EQ (panel.sequenceRangeBar->getBounds(), R (46, 0, 908, 28));
    EXPECT_EQ (panel.leftSliders->getBounds(), R (46, 28, 908, 182));
    EXPECT_EQ (panel.rightSliders->getBounds(), R (46, 210, 908, 182));
    EXPECT_EQ (panel.leftRandomRangeBar->getBounds(), R (967, 39, 19, 174));
    EXPECT_EQ (panel.rightRandomRangeBar->getBounds(), R (967, 221, 19, 175));
    EXPECT_GT (labelPixels (panel), 0);

    // Turning stereo off gives the left strip and bar the whole height and drops the labels.
    sequencer.setStereoSequencerActive (false, false);
    EXPECT_FALSE (panel.rightSliders->isVisible());
    EXPECT_FALSE (panel.rightRandomRangeBar->isVisible());
    // Mono gives the left strip both halves, 2 × 182 = 364, and stretches the left random bar to
    // the same bottom edge at 392.
    EXPECT_EQ (panel.leftSliders->getBounds(), R (46, 28, 908, 364));
    EXPECT_EQ (panel.leftRandomRangeBar->getBounds(), R (967, 39, 19, 353));
    EXPECT_EQ (labelPixels (panel), 0);

    sequencer.setStereoSequencerActive (true, false);
    EXPECT_TRUE (panel.rightSliders->isVisible());
    EXPECT_TRUE (panel.rightRandomRangeBar->isVisible());
    EXPECT_EQ (panel.leftSliders->getBounds(), R (46, 28, 908, 182));

    // No size leaves a child with a negative size.
    for (auto size :
         {juce::Point<int> (0, 0), juce::Point<int> (7, 3), juce::Point<int> (40, 12), juce::Point<int> (3000, 9)})
    {
        // Zero, tiny and very flat sizes, where fractions of the size can round down to nothing.
        panel.setSize (size.x, size.y);

        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << size.x << "x" << size.y;
            EXPECT_GE (child->getHeight(), 0) << size.x << "x" << size.y;
        }
    }
}

TEST_F (SequencerPanelTest, RangeBarsWriteThePlayedAndRandomRanges)
{
    KX_SKIP_WITHOUT_DISPLAY();

    sequencer.setSequenceRange ({4, 9});
    sequencer.setRandomRange (0, {3, 6}, true);
    sequencer.setRandomRange (1, {3, 6}, true);
    KXSequencerPanel panel (manager);
    KXTest::PanelWindow window (panel, {40, 40, 1036, 416});
    KXTest::DesktopMouse mouse{window};
    auto& bar = *panel.sequenceRangeBar;

    // The min end of the played range from 4 to 6, then the span two cells on.
    drag (mouse, bar, horizontalCell (bar, 4, 0.2f), horizontalCell (bar, 6));
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (6, 9));
    drag (mouse, bar, horizontalCell (bar, 7), horizontalCell (bar, 9));
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (8, 11));
    drag (mouse, bar, horizontalCell (bar, 11, 0.8f), horizontalCell (bar, 14));
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (8, 14));
    EXPECT_EQ (shown (bar), StepRange (8, 14));

    // The right random range alone: the max from 6 up to 12, then pressing below the span.
    drag (mouse, *panel.rightRandomRangeBar, verticalCell (*panel.rightRandomRangeBar, 6),
          verticalCell (*panel.rightRandomRangeBar, 12));
    EXPECT_EQ (sequencer.randomRange[1].get(), StepRange (3, 12));
    drag (mouse, *panel.rightRandomRangeBar, verticalCell (*panel.rightRandomRangeBar, 1),
          verticalCell (*panel.rightRandomRangeBar, 0));
    EXPECT_EQ (sequencer.randomRange[1].get(), StepRange (0, 12));
    EXPECT_EQ (sequencer.randomRange[0].get(), StepRange (3, 6));
    EXPECT_EQ (shown (*panel.leftRandomRangeBar), StepRange (3, 6));

    // Linked, a random range is both sides': its span moved four cells up.
    sequencer.setLinkSequencersActive (true, false);
    // Pressing cell 4, inside 3..6, and dragging to 8 moves the span by four to 7..10. With the
    // sides linked, both ranges take it.
    drag (mouse, *panel.leftRandomRangeBar, verticalCell (*panel.leftRandomRangeBar, 4),
          verticalCell (*panel.leftRandomRangeBar, 8));
    EXPECT_EQ (sequencer.randomRange[0].get(), StepRange (7, 10));
    EXPECT_EQ (sequencer.randomRange[1].get(), StepRange (7, 10));
    EXPECT_EQ (shown (*panel.rightRandomRangeBar), StepRange (7, 10));

    // A double-click is an undo step of its own: undoing the next gesture leaves it.
    mouse.setEventSpacing (50);
    mouse.moveTo (bar, horizontalCell (bar, 10));
    mouse.press();
    mouse.release();
    mouse.press();
    mouse.release();
    mouse.setEventSpacing (1000);
    // The double-click selects every cell of the 16-step played range.
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (0, 15));

    // Cell 9 lies inside 7..10, so the span moves by four to 11..14.
    drag (mouse, *panel.leftRandomRangeBar, verticalCell (*panel.leftRandomRangeBar, 9),
          verticalCell (*panel.leftRandomRangeBar, 13));
    EXPECT_EQ (sequencer.randomRange[0].get(), StepRange (11, 14));

    // The first undo reverts only the random drag. The second reverts the double-click to the
    // 8..14 left by the first drags, and the bar shows it again.
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.randomRange[0].get(), StepRange (7, 10));
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (0, 15));
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (8, 14));
    EXPECT_EQ (shown (bar), StepRange (8, 14));
}

TEST_F (SequencerPanelTest, ALengthChangeShowsTheRangeTheModelKeeps)
{
    KXSequencerPanel panel (manager);
    panel.setSize (1036, 416);

    struct Case
    {
        std::uint8_t fromIndex;
        StepRange before;
        std::uint8_t toIndex;
        StepRange after;
    };

    // The panel only mirrors the model: after each length change, the bar must show exactly the
    // range the model kept. For example, 10..15 of 16 becomes 6..7 of 8, and 2..5 of 8 becomes
    // 2..15 of 16.
    const Case cases[] = {
        {3, {10, 15}, 2, {6, 7}}, // 16 to 8
        {2, {2, 5}, 3, {2, 15}},  // 8 to 16
        {3, {0, 15}, 0, {0, 1}},  // 16 to 2
        {5, {40, 63}, 4, {30, 31}},
    };

    for (const auto& c : cases)
    {
        sequencer.setNumOfStepsIndex (c.fromIndex, false);
        sequencer.setSequenceRange (c.before);
        ASSERT_EQ (shown (*panel.sequenceRangeBar), c.before);

        sequencer.setNumOfStepsIndex (c.toIndex, false);
        EXPECT_EQ (sequencer.sequenceRange.get(), c.after);
        EXPECT_EQ (shown (*panel.sequenceRangeBar), c.after);
        // The bar's length follows the model's step count for the new index.
        EXPECT_EQ (panel.sequenceRangeBar->getLength(), KXGlobal::numOfSteps[c.toIndex]);
    }

    // A state restored on another thread sets the length and then a range; the delivered
    // length change must not put a range of the bar's own over it.
    sequencer.setNumOfStepsIndex (3, false);
    sequencer.setSequenceRange ({10, 15});
    // Both calls finish on the host thread before any message is pumped. The bar therefore learns
    // of the length change when the model already holds 1..4, and must end up showing that range
    // rather than one of its own.
    std::thread host (
        [this]
        {
            sequencer.setNumOfStepsIndex (2, true);
            sequencer.setSequenceRange ({1, 4});
        });
    host.join();
    KXTest::pumpMessages();

    EXPECT_EQ (sequencer.sequenceRange.get(), StepRange (1, 4));
    EXPECT_EQ (shown (*panel.sequenceRangeBar), StepRange (1, 4));
    EXPECT_EQ (panel.sequenceRangeBar->getLength(), 8);
}

TEST_F (SequencerPanelTest, NoNotificationOpensOrClosesAnUndoStep)
{
    // The panel and its strips hear every kind of change the sequencer makes; none of what they
    // do in answer may reach the undo history (it takes the processor's callback lock, which is
    // taken before the sequencer's). A step opened or closed here would show in the undo below.
    KXSequencerPanel panel (manager);
    panel.setSize (1036, 416);
    sequencer.setSequenceRange ({2, 12});
    // Kept to show below that the calls really moved the range, so the undo check cannot pass
    // trivially.
    const auto before = sequencer.sequenceRange.get();

    sequencer.setNumOfStepsIndex (2, false);
    sequencer.setNumOfStepsIndex (4, false);
    sequencer.setSequenceRange ({3, 30});
    sequencer.setRandomRange (0, {1, 14}, true);
    sequencer.setRandomRange (1, {0, 14}, false);
    sequencer.setStereoSequencerActive (false, false);
    sequencer.setStereoSequencerActive (true, false);
    sequencer.setQuantization (KXNoteLength::quarterTriplet, false);
    sequencer.setLinkSequencersActive (true, false);
    sequencer.setNumOfRepeatsForStep (0, 5, 12);
    sequencer.setLockForStep (1, 6);
    sequencer.generateRandomSequence();
    sequencer.setMoveSequenceToRight();
    const auto after = sequencer.sequenceRange.get();
    const auto step = sequencer.getStep (0, 5);

    // With no step opened by the panel's reactions, this undo has nothing of theirs to revert. The
    // range and the step edited above must stay as they are.
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.sequenceRange.get(), after);
    EXPECT_EQ (sequencer.getStep (0, 5), step);
    EXPECT_NE (after, before);
}

TEST_F (SequencerPanelTest, ABarsDoubleClickFlashKeepsTheLayoutChangedMeanwhile)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXSequencerPanel panel (manager);
    KXTest::PanelWindow window (panel, {40, 40, 1000, 400});
    KXTest::DesktopMouse mouse{window};

    struct Case
    {
        const char* what;
        KXRangeBar& bar;
        juce::Point<float> doubleClickAt;
        std::function<void()> changeLayout;
    };

    auto& played = *panel.sequenceRangeBar;
    auto& random = *panel.leftRandomRangeBar;
    // Each case changes the bar's layout during the flash: turning stereo off stretches the random
    // bar, and resizing the window rescales the played bar.
    const Case cases[] = {
        {"stereo off", random, verticalCell (random, 1), [this] { sequencer.setStereoSequencerActive (false, false); }},
        {"window resized", played, horizontalCell (played, 3), [&window] { window.setSize (800, 320); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = c.bar.getBounds();

        mouse.setEventSpacing (50);
        mouse.moveTo (c.bar, c.doubleClickAt);
        mouse.press();
        mouse.release();
        mouse.press();
        mouse.release();
        mouse.setEventSpacing (1000);
        ASSERT_LT (c.bar.getAlpha(), 1.0f) << "the double-click flashes the bar";

        // Within the flash, before any turn of the message loop.
        c.changeLayout();
        // Captured right after the change, before the message loop runs, so it is the layout the
        // flash must not undo.
        const auto laidOut = c.bar.getBounds();
        ASSERT_NE (laidOut, before);

        // Waits until the alpha is back to 1 and the animator has let go of the bar. The bounds
        // are then compared with those laid out mid-flash, not with the ones the bar had when the
        // flash began.
        ASSERT_TRUE (KXTest::pumpUntil (
            [&c]
            { return c.bar.getAlpha() == 1.0f && !juce::Desktop::getInstance().getAnimator().isAnimating (&c.bar); }));
        EXPECT_EQ (c.bar.getBounds(), laidOut);
    }
}
