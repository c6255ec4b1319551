#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditorTestSupport.h"
#include "editor/KXRangeBar.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestInstance.h"

namespace
{
/** Everything a bar reports, in order. */
struct BarEvents : KXRangeBar::Listener
{
    struct Event
    {
        char kind; // '<' min, '>' max, '=' both
        int min;
        int max;

        bool operator== (const Event& other) const
        {
            return kind == other.kind && min == other.min && max == other.max;
        }
    };

    void rangeMinAdjusted (KXRangeBar*, std::uint8_t min) override { events.push_back ({'<', min, -1}); }
    void rangeMaxAdjusted (KXRangeBar*, std::uint8_t max) override { events.push_back ({'>', -1, max}); }
    void rangeAdjusted (KXRangeBar*, std::uint8_t min, std::uint8_t max) override
    {
        events.push_back ({'=', min, max});
    }

    std::vector<Event> events;
};

/** Writes a bar's changes into the sequencer's played range, so that undo steps show. */
struct PlayedRangeWriter : KXRangeBar::Listener
{
    explicit PlayedRangeWriter (KXSequencer& s) : sequencer (s) {}

    using Range = KXSequencer::StepRange;

    void rangeMinAdjusted (KXRangeBar*, std::uint8_t min) override
    {
        sequencer.setSequenceRange (Range (min, std::max (sequencer.sequenceRange.get().getEnd(), min)));
    }

    void rangeMaxAdjusted (KXRangeBar*, std::uint8_t max) override
    {
        const auto start = sequencer.sequenceRange.get().getStart();
        sequencer.setSequenceRange (Range (start, std::max (max, start)));
    }

    void rangeAdjusted (KXRangeBar*, std::uint8_t min, std::uint8_t max) override
    {
        sequencer.setSequenceRange (Range (min, std::max (max, min)));
    }

    KXSequencer& sequencer;
};

/** A horizontal bar of 16 cells, 20 pixels each, and a vertical one of 15 cells of 20 pixels. */
struct Bars : juce::Component
{
    explicit Bars (KXManager& manager) : horizontal (manager, 4, 9, true), vertical (manager, 3, 6, false)
    {
        vertical.setLength (15, false);
        addAndMakeVisible (horizontal);
        addAndMakeVisible (vertical);
        horizontal.listeners.add (&horizontalEvents);
        vertical.listeners.add (&verticalEvents);
    }

    void resized() override
    {
        horizontal.setBounds (10, 10, 320, 20);
        vertical.setBounds (350, 10, 20, 300);
    }

    KXRangeBar horizontal;
    KXRangeBar vertical;
    BarEvents horizontalEvents;
    BarEvents verticalEvents;
};

/** The middle of a cell of a horizontal bar of 16 cells of 20 pixels, with an offset inside it. */
juce::Point<float> horizontalCell (int cell, float within = 10.0f)
{
    return {20.0f * static_cast<float> (cell) + within, 10.0f};
}

/** The middle of a cell of the vertical bar (cell 0 at the bottom). */
juce::Point<float> verticalCell (int cell)
{
    return {10.0f, 300.0f - 20.0f * static_cast<float> (cell) - 10.0f};
}

struct RangeBarTest : ::testing::Test
{
    ~RangeBarTest() override { KXTest::pumpMessages(); }

    /** Presses at one point of a bar, drags through the others and releases at the last. */
    void drag (KXTest::DesktopMouse& mouse, KXRangeBar& bar, std::initializer_list<juce::Point<float>> points)
    {
        auto point = points.begin();
        mouse.moveTo (bar, *point);
        mouse.press();

        for (++point; point != points.end(); ++point)
            mouse.moveTo (bar, *point);

        mouse.release();
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
};
} // namespace

TEST_F (RangeBarTest, FindsItsHandlesSpanAndOutsideByZone)
{
    Bars bars (manager);
    bars.setSize (400, 340);
    auto& h = bars.horizontal;
    auto& v = bars.vertical;

    struct Case
    {
        KXRangeBar* bar;
        juce::Point<float> position;
        KXRangeBar::DragMode zone;
    };

    const Case cases[] = {
        // Span 4..9 of 16: the handles are the outer halves of the end cells (1/32 of the width).
        {&h, horizontalCell (4, 2.0f), KXRangeBar::dragMin},
        {&h, horizontalCell (4, 9.0f), KXRangeBar::dragMin},
        {&h, horizontalCell (4, 11.0f), KXRangeBar::dragSpan},
        {&h, horizontalCell (6), KXRangeBar::dragSpan},
        {&h, horizontalCell (9, 9.0f), KXRangeBar::dragSpan},
        {&h, horizontalCell (9, 11.0f), KXRangeBar::dragMax},
        {&h, horizontalCell (3, 19.0f), KXRangeBar::pressedOutside},
        {&h, horizontalCell (10, 1.0f), KXRangeBar::pressedOutside},
        {&h, {-1.0f, 10.0f}, KXRangeBar::noDrag},
        {&h, {320.0f, 10.0f}, KXRangeBar::noDrag},
        {&h, {100.0f, 20.0f}, KXRangeBar::noDrag},
        // Vertical span 3..6 of 15: the whole end cells are the handles, cell 0 at the bottom.
        {&v, verticalCell (3), KXRangeBar::dragMin},
        {&v, verticalCell (6), KXRangeBar::dragMax},
        {&v, verticalCell (4), KXRangeBar::dragSpan},
        {&v, verticalCell (2), KXRangeBar::pressedOutside},
        {&v, verticalCell (14), KXRangeBar::pressedOutside},
        {&v, {10.0f, 300.0f}, KXRangeBar::noDrag},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.bar->zoneAt (c.position), c.zone)
            << (c.bar == &h ? "horizontal " : "vertical ") << c.position.x << "," << c.position.y;

    EXPECT_EQ (h.cellAt (horizontalCell (0)), 0);
    EXPECT_EQ (h.cellAt (horizontalCell (15)), 15);
    EXPECT_EQ (v.cellAt (verticalCell (0)), 0);
    EXPECT_EQ (v.cellAt ({10.0f, 0.0f}), 14);

    // Where the span is one cell, its left half pulls min and its right half max.
    h.setRange (7, 7, juce::dontSendNotification);
    EXPECT_EQ (h.zoneAt (horizontalCell (7, 4.0f)), KXRangeBar::dragMin);
    EXPECT_EQ (h.zoneAt (horizontalCell (7, 16.0f)), KXRangeBar::dragMax);

    // With 32 or 64 cells a handle is as wide as a whole cell or more: min takes the whole cell.
    for (int cells : {32, 64})
    {
        h.setLength (static_cast<std::uint8_t> (cells), false);
        const float cell = 320.0f / static_cast<float> (cells);
        h.setRange (7, 7, juce::dontSendNotification);
        EXPECT_EQ (h.zoneAt ({7.0f * cell + 0.9f * cell, 10.0f}), KXRangeBar::dragMin) << cells;
        h.setRange (7, 9, juce::dontSendNotification);
        EXPECT_EQ (h.zoneAt ({9.0f * cell + 0.1f * cell, 10.0f}), KXRangeBar::dragMax) << cells;
    }
}

TEST_F (RangeBarTest, ShowsTheCursorOfTheZoneUnderTheMouse)
{
    KX_SKIP_WITHOUT_DISPLAY();

    Bars bars (manager);
    KXTest::PanelWindow window (bars, {40, 40, 400, 340});
    KXTest::DesktopMouse mouse{window};

    const auto cursorAt = [&] (KXRangeBar& bar, juce::Point<float> position)
    {
        mouse.moveTo (bar, position);
        return bar.getMouseCursor();
    };

    using Cursor = juce::MouseCursor;
    EXPECT_EQ (cursorAt (bars.horizontal, horizontalCell (4, 2.0f)), Cursor (Cursor::LeftEdgeResizeCursor));
    EXPECT_EQ (cursorAt (bars.horizontal, horizontalCell (9, 18.0f)), Cursor (Cursor::RightEdgeResizeCursor));
    EXPECT_EQ (cursorAt (bars.horizontal, horizontalCell (6)), Cursor (Cursor::DraggingHandCursor));
    EXPECT_EQ (cursorAt (bars.horizontal, horizontalCell (12)), Cursor (Cursor::NormalCursor));
    EXPECT_EQ (cursorAt (bars.vertical, verticalCell (3)), Cursor (Cursor::UpDownResizeCursor));
    EXPECT_EQ (cursorAt (bars.vertical, verticalCell (6)), Cursor (Cursor::UpDownResizeCursor));
    EXPECT_EQ (cursorAt (bars.vertical, verticalCell (5)), Cursor (Cursor::DraggingHandCursor));
}

TEST_F (RangeBarTest, AnEndDraggedOntoTheOtherStopsOneCellShort)
{
    KX_SKIP_WITHOUT_DISPLAY();

    Bars bars (manager);
    KXTest::PanelWindow window (bars, {40, 40, 400, 340});
    KXTest::DesktopMouse mouse{window};
    auto& h = bars.horizontal;
    using Event = BarEvents::Event;

    // Min from 4 over 5 .. 9 and on past the max: it stops at 8.
    drag (mouse, h,
          {horizontalCell (4, 2.0f), horizontalCell (5), horizontalCell (7), horizontalCell (9), horizontalCell (12)});
    EXPECT_EQ (h.getMin(), 8);
    EXPECT_EQ (h.getMax(), 9);
    EXPECT_EQ (bars.horizontalEvents.events, (std::vector<Event>{{'<', 5, -1}, {'<', 7, -1}, {'<', 8, -1}}));
    EXPECT_EQ (h.getDragMode(), KXRangeBar::noDrag);

    // Max from 9 down onto 8 and beyond it: it stops at 9, one after min.
    bars.horizontalEvents.events.clear();
    h.setRange (2, 9, juce::dontSendNotification);
    drag (mouse, h, {horizontalCell (9, 18.0f), horizontalCell (5), horizontalCell (2), horizontalCell (0)});
    EXPECT_EQ (h.getMin(), 2);
    EXPECT_EQ (h.getMax(), 3);
    EXPECT_EQ (bars.horizontalEvents.events, (std::vector<Event>{{'>', -1, 5}, {'>', -1, 3}}));

    // The vertical bar: max 6 dragged down onto min 3 stops at 4.
    drag (mouse, bars.vertical, {verticalCell (6), verticalCell (3), verticalCell (1)});
    EXPECT_EQ (bars.vertical.getMin(), 3);
    EXPECT_EQ (bars.vertical.getMax(), 4);
}

TEST_F (RangeBarTest, PressingOutsideTheSpanPullsTheNearerEndAndDragsIt)
{
    KX_SKIP_WITHOUT_DISPLAY();

    Bars bars (manager);
    KXTest::PanelWindow window (bars, {40, 40, 400, 340});
    KXTest::DesktopMouse mouse{window};
    auto& v = bars.vertical;
    using Event = BarEvents::Event;

    // Below the vertical span 3..6: min comes down to 1, and the drag goes on moving min.
    mouse.moveTo (v, verticalCell (1));
    mouse.press();
    EXPECT_EQ (v.getMin(), 1);
    EXPECT_EQ (v.getDragMode(), KXRangeBar::dragMin);
    mouse.moveTo (v, verticalCell (0));
    mouse.moveTo (v, verticalCell (5));
    mouse.release();
    EXPECT_EQ (v.getMin(), 5);
    EXPECT_EQ (v.getMax(), 6);
    EXPECT_EQ (bars.verticalEvents.events, (std::vector<Event>{{'<', 1, -1}, {'<', 0, -1}, {'<', 5, -1}}));

    // Beyond the horizontal span 4..9: max goes out to 13 and on to 15.
    drag (mouse, bars.horizontal, {horizontalCell (13), horizontalCell (15)});
    EXPECT_EQ (bars.horizontal.getMin(), 4);
    EXPECT_EQ (bars.horizontal.getMax(), 15);
}

TEST_F (RangeBarTest, AMovedSpanSlidesAtTheStartAndGrowsAtTheEnd)
{
    KX_SKIP_WITHOUT_DISPLAY();

    Bars bars (manager);
    KXTest::PanelWindow window (bars, {40, 40, 400, 340});
    KXTest::DesktopMouse mouse{window};
    auto& h = bars.horizontal;

    struct Case
    {
        int min, max;
        std::vector<int> cells; // the press, then every cell the drag passes through
        int expectedMin, expectedMax;
    };

    const Case cases[] = {
        {2, 5, {4, 0}, 0, 3},                       // four to the left in one step
        {2, 5, {4, 3, 2, 1, 0}, 0, 3},              // the same, cell by cell
        {10, 13, {10, 15}, 10, 15},                 // five to the right in one step: max to the end
        {10, 13, {10, 11, 12, 13, 14, 15}, 12, 15}, // cell by cell it stops at the end
        {2, 5, {3, 6, 3}, 2, 5},                    // there and back
    };

    for (const auto& c : cases)
    {
        h.setRange (static_cast<std::uint8_t> (c.min), static_cast<std::uint8_t> (c.max), juce::dontSendNotification);
        mouse.moveTo (h, horizontalCell (c.cells.front(), 15.0f));
        mouse.press();
        ASSERT_EQ (h.getDragMode(), KXRangeBar::dragSpan);

        for (size_t i = 1; i < c.cells.size(); ++i)
            mouse.moveTo (h, horizontalCell (c.cells[i], 15.0f));

        mouse.release();
        EXPECT_EQ (h.getMin(), c.expectedMin) << c.min << ".." << c.max;
        EXPECT_EQ (h.getMax(), c.expectedMax) << c.min << ".." << c.max;
    }

    // Off either end of the bar the drag does nothing; across the bar it goes on.
    h.setRange (4, 6, juce::dontSendNotification);
    mouse.moveTo (h, horizontalCell (5));
    mouse.press();
    mouse.moveTo (h, {-30.0f, 10.0f});
    EXPECT_EQ (h.getMin(), 4);
    mouse.moveTo (h, {20.0f * 8 + 10.0f, 60.0f});
    mouse.release();
    EXPECT_EQ (h.getMin(), 7);
    EXPECT_EQ (h.getMax(), 9);
}

TEST_F (RangeBarTest, EachGestureIsOneUndoStepAndADoubleClickIsOneOfItsOwn)
{
    KX_SKIP_WITHOUT_DISPLAY();

    Bars bars (manager);
    PlayedRangeWriter writer (sequencer);
    auto& h = bars.horizontal;
    h.listeners.add (&writer);
    sequencer.setSequenceRange ({4, 9});
    KXTest::PanelWindow window (bars, {40, 40, 400, 340});
    KXTest::DesktopMouse mouse{window};
    auto& undo = manager.actionManager;
    const auto range = [this] { return sequencer.sequenceRange.get(); };

    // A drag across three cells is one step.
    drag (mouse, h, {horizontalCell (4, 2.0f), horizontalCell (5), horizontalCell (6), horizontalCell (7)});
    EXPECT_EQ (range(), KXSequencer::StepRange (7, 9));

    // The double-click selects every cell and flashes the bar.
    mouse.setEventSpacing (50);
    mouse.moveTo (h, horizontalCell (8));
    mouse.press();
    mouse.release();
    mouse.press();
    mouse.release();
    mouse.setEventSpacing (1000);
    EXPECT_EQ (range(), KXSequencer::StepRange (0, 15));
    EXPECT_LT (h.getAlpha(), 1.0f);

    // The next gesture is undone alone, then the double-click, then the drag.
    drag (mouse, h, {horizontalCell (15, 18.0f), horizontalCell (11)});
    EXPECT_EQ (range(), KXSequencer::StepRange (0, 11));

    undo.undo();
    EXPECT_EQ (range(), KXSequencer::StepRange (0, 15));
    undo.undo();
    EXPECT_EQ (range(), KXSequencer::StepRange (7, 9));
    undo.undo();
    EXPECT_EQ (range(), KXSequencer::StepRange (4, 9));

    KXTest::pumpUntil ([&h] { return h.getAlpha() == 1.0f; });
    EXPECT_EQ (h.getAlpha(), 1.0f);
    h.listeners.remove (&writer);
}

TEST_F (RangeBarTest, AnUnchangedSpanOpensNoUndoStepAndTellsNobody)
{
    Bars bars (manager);
    auto& h = bars.horizontal;
    sequencer.setSequenceRange ({1, 3});

    h.setRange (4, 9, juce::sendNotification);
    h.setMin (4, juce::sendNotification);
    h.setMax (9, juce::sendNotification);
    EXPECT_TRUE (bars.horizontalEvents.events.empty());

    // Had a step been opened above, undo would return to the range it recorded.
    sequencer.setSequenceRange ({2, 6});
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.sequenceRange.get(), KXSequencer::StepRange (2, 6));

    // Mirroring changes what is shown, and neither reports nor opens a step.
    h.setRange (20, 30, juce::dontSendNotification);
    EXPECT_EQ (h.getMin(), 15);
    EXPECT_EQ (h.getMax(), 15);
    EXPECT_TRUE (bars.horizontalEvents.events.empty());
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.sequenceRange.get(), KXSequencer::StepRange (2, 6));
}

TEST_F (RangeBarTest, ALengthChangeKeepsTheSpanInsideAndReportsOnlyWhenAsked)
{
    Bars bars (manager);
    auto& h = bars.horizontal;
    using Event = BarEvents::Event;

    // Mirroring a length leaves the span to the model: nothing is reported, the span is cut.
    h.setRange (12, 15, juce::dontSendNotification);
    h.setLength (15, false);
    EXPECT_TRUE (bars.horizontalEvents.events.empty());
    EXPECT_EQ (h.getLength(), 15);
    EXPECT_EQ (h.getMin(), 12);
    EXPECT_EQ (h.getMax(), 14);

    h.setLength (8, false);
    EXPECT_EQ (h.getMin(), 7);
    EXPECT_EQ (h.getMax(), 7);
    EXPECT_TRUE (bars.horizontalEvents.events.empty());

    // A length the user chose reports the span ending at the new last cell, keeping two cells,
    // without changing the bar itself.
    h.setRange (3, 6, juce::dontSendNotification);
    h.setLength (4, true);
    EXPECT_EQ (bars.horizontalEvents.events, (std::vector<Event>{{'=', 2, 3}}));
    EXPECT_EQ (h.getMin(), 3);
    h.setLength (16, true);
    EXPECT_EQ (bars.horizontalEvents.events.back(), (Event{'=', 3, 15}));

    // An unchanged length does nothing.
    bars.horizontalEvents.events.clear();
    h.setLength (16, true);
    EXPECT_TRUE (bars.horizontalEvents.events.empty());

    // The cells follow the length.
    bars.setSize (400, 340);
    h.setLength (32, false);
    EXPECT_EQ (h.cellAt ({319.0f, 10.0f}), 31);
    EXPECT_EQ (h.cellAt ({10.0f, 10.0f}), 1);
}

TEST_F (RangeBarTest, NoGestureReportsACellOutsideTheBar)
{
    KX_SKIP_WITHOUT_DISPLAY();

    // Spans an 8-bit bar would wrap on: an end at 0 or at the last cell, or a stored span whose
    // first cell lies after its last.
    struct Case
    {
        int min, max;
        std::vector<int> cells;
    };

    const Case cases[] = {
        {0, 0, {0, 0}},      {0, 0, {0, 15}},   {15, 15, {15, 0}},  {15, 15, {15, 15}},
        {10, 5, {7, 0}},     {10, 5, {7, 15}},  {10, 5, {11, 15}},  {10, 5, {3, 12}},
        {12, 3, {12, 3, 0}}, {14, 15, {15, 0}}, {200, 255, {8, 0}}, {255, 0, {8, 15}},
    };

    for (const auto& c : cases)
    {
        Bars bars (manager);
        KXRangeBar bar (manager, static_cast<std::uint8_t> (c.min), static_cast<std::uint8_t> (c.max), true);
        bars.addAndMakeVisible (bar);
        BarEvents events;
        bar.listeners.add (&events);
        KXTest::PanelWindow window (bars, {40, 40, 400, 340});
        bar.setBounds (10, 10, 320, 20);
        KXTest::DesktopMouse mouse{window};

        for (float within : {2.0f, 10.0f, 18.0f})
        {
            mouse.moveTo (bar, horizontalCell (c.cells.front(), within));
            mouse.press();

            for (size_t i = 1; i < c.cells.size(); ++i)
                mouse.moveTo (bar, horizontalCell (c.cells[i], within));

            mouse.release();
        }

        bar.setMin (0, juce::sendNotification);
        bar.setMax (0, juce::sendNotification);
        bar.setMax (255, juce::sendNotification);
        bar.setMin (255, juce::sendNotification);

        EXPECT_FALSE (events.events.empty());

        for (const auto& e : events.events)
        {
            EXPECT_LE (e.min, 15) << c.min << ".." << c.max;
            EXPECT_LE (e.max, 15) << c.min << ".." << c.max;
        }

        EXPECT_LE (bar.getMin(), 15);
        EXPECT_LE (bar.getMax(), 15);
        bars.removeChildComponent (&bar);
    }
}

TEST_F (RangeBarTest, AnEndNeverPassesTheOtherAtTheFirstOrLastCell)
{
    // One before cell 0 and one after cell 15 are no cells: the ends stay where they are.
    KXRangeBar bar (manager, 0, 0, true);
    BarEvents events;
    bar.listeners.add (&events);

    bar.setMin (5, juce::sendNotification);
    EXPECT_EQ (bar.getMin(), 0);
    EXPECT_TRUE (events.events.empty());

    bar.setRange (15, 15, juce::dontSendNotification);
    bar.setMax (3, juce::sendNotification);
    EXPECT_EQ (bar.getMax(), 15);
    EXPECT_TRUE (events.events.empty());

    bar.setRange (14, 14, juce::dontSendNotification);
    bar.setMax (2, juce::sendNotification);
    EXPECT_EQ (bar.getMax(), 15);
    EXPECT_EQ (events.events, (std::vector<BarEvents::Event>{{'>', -1, 15}}));
}
