/*
 * Keeps a span of cells as two 8-bit ends and turns pointer gestures into span changes: a press
 * picks a zone with zoneAt, drags move one end or slide the whole span, and a release closes the
 * undo step that the first notified change opened. Every setter funnels into clampToCells, so
 * stored ends always lie within the current cell count. Notified changes open an undo step before
 * the listeners hear them, while changes sent without notification only store and repaint. paint
 * and the hit tests share cellSize, which resized derives from the bar's length.
 */
#include "editor/KXRangeBar.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "manager/KXManager.h"

namespace
{
// Inside the end cells of a horizontal bar, this much of the whole bar's width is the handle.
constexpr float handleOfWidth = 1.0f / 32.0f;
// The double-click fade runs in ten steps at one hundred steps per second.
constexpr int flashSteps = 10;
constexpr int flashStepsPerSecond = 100;
} // namespace

KXRangeBar::KXRangeBar (KXManager& instanceManager, std::uint8_t firstCell, std::uint8_t lastCellOfSpan,
                        bool isHorizontal)
    : manager (instanceManager), min (firstCell), max (lastCellOfSpan), horizontal (isHorizontal)
{
    // The animator's values are clamped into 0 to 1 before they reach setAlpha, and its end always
    // sets full opacity, so the bar is never left partly transparent.
    flashAnimator.numSteps = flashSteps;
    flashAnimator.frequencyHz = flashStepsPerSecond;
    flashAnimator.onValue = [this] (float alpha) { setAlpha (juce::jlimit (0.0f, 1.0f, alpha)); };
    flashAnimator.onFinished = [this] { setAlpha (1.0f); };
}

KXRangeBar::~KXRangeBar()
{
    // The timer and queued listener calls are stopped first, so that neither can reach this bar
    // once it is gone.
    flashAnimator.stopTimer();
    listeners.cancelPendingCalls();

    // A window closed during a drag sends no release: the drag's undo step ends here, or the
    // next gesture of any control would be undone together with it.
    if (dragMode != noDrag)
        manager.actionManager.finishAction();
}

//==============================================================================
// Every position is worked out in int and brought back into the bar's cells before it is stored
// or reported: an 8-bit "one before the first cell" is 255, a step the sequence does not have.
int KXRangeBar::lastCellIndex() const noexcept
{
    // With no cells this gives 0, not -1, so clampToCells still has a valid range of 0 to 0; with
    // 16 cells it gives 15.
    return std::max (0, static_cast<int> (numOfCells) - 1);
}

int KXRangeBar::clampToCells (int cell) const noexcept
{
    // Each end is clamped on its own, and the pair is never put in order: with 16 cells, -1
    // becomes 0 and 20 becomes 15.
    return std::clamp (cell, 0, lastCellIndex());
}

void KXRangeBar::setRange (std::uint8_t newMin, std::uint8_t newMax, juce::NotificationType notification)
{
    setSpan (newMin, newMax, notification);
}

void KXRangeBar::setSpan (int newMin, int newMax, juce::NotificationType notification)
{
    // Both ends are clamped before the comparison, so a request that clamps to the stored span is
    // no change and opens no undo step.
    const auto first = static_cast<std::uint8_t> (clampToCells (newMin));
    const auto last = static_cast<std::uint8_t> (clampToCells (newMax));

    if (first == min && last == max)
        return;

    min = first;
    max = last;
    repaint();

    if (notification == juce::dontSendNotification)
        return;

    // The undo step is opened before the listeners change the model, so that their change falls
    // inside this gesture's step.
    openUndoStep();
    listeners.call ([this] (Listener& l) { l.rangeAdjusted (this, min, max); });
}

void KXRangeBar::setMin (std::uint8_t newMin, juce::NotificationType notification)
{
    // The first cell stays below the last: with max 5, a request for 7 stores 4; with max 0, max -
    // 1 is -1 and clamps to 0.
    const auto first = static_cast<std::uint8_t> (clampToCells (std::min<int> (newMin, max - 1)));

    if (first == min)
        return;

    min = first;
    repaint();

    if (notification == juce::dontSendNotification)
        return;

    openUndoStep();
    listeners.call ([this] (Listener& l) { l.rangeMinAdjusted (this, min); });
}

void KXRangeBar::setMax (std::uint8_t newMax, juce::NotificationType notification)
{
    // The last cell stays above the first: with min 3, a request for 1 stores 4; when min is
    // already the last cell, min + 1 clamps back to it and both ends meet.
    const auto last = static_cast<std::uint8_t> (clampToCells (std::max<int> (newMax, min + 1)));

    if (last == max)
        return;

    max = last;
    repaint();

    if (notification == juce::dontSendNotification)
        return;

    openUndoStep();
    listeners.call ([this] (Listener& l) { l.rangeMaxAdjusted (this, max); });
}

void KXRangeBar::setLength (std::uint8_t numberOfCells, bool notify)
{
    if (numberOfCells == numOfCells)
        return;

    numOfCells = numberOfCells;
    // resized is called first so that cellSize matches the new count before anything is painted or
    // hit-tested.
    resized();
    repaint();

    if (!notify)
    {
        // The stored ends are clamped into the new length without telling anyone.
        setSpan (min, max, juce::dontSendNotification);
        return;
    }

    // The span ends at the new last cell and keeps at least two cells where there are two.
    const int last = lastCellIndex();
    // Example: going from 16 cells to 8 with min 10 gives last 7 and first 6; with a single cell,
    // last - 1 is -1 and both ends become 0. The stored min and max are not changed on this path.
    const auto first = static_cast<std::uint8_t> (clampToCells (std::min<int> (min, last - 1)));
    listeners.call ([this, first, last = static_cast<std::uint8_t> (last)] (Listener& l)
                    { l.rangeAdjusted (this, first, last); });
}

void KXRangeBar::openUndoStep()
{
    manager.actionManager.startAction();
}

//==============================================================================
int KXRangeBar::cellAlongLength (juce::Point<float> position) const
{
    const float along = horizontal ? position.x : position.y;
    const auto length = static_cast<float> (horizontal ? getWidth() : getHeight());

    // Only the coordinate along the length is tested, so a drag that strays off the bar's
    // thickness still tracks a cell. A bar with no cells or no size has no cell anywhere.
    if (numOfCells == 0 || cellSize <= 0.0f || along < 0.0f || along >= length)
        return -1;

    // The clamp covers float rounding at the far edge.
    const int fromStart = clampToCells (static_cast<int> (std::floor (along / cellSize)));
    // A vertical bar counts from the bottom: with height 160 and 16 cells, y = 5 lies in cell 15.
    return horizontal ? fromStart : lastCellIndex() - fromStart;
}

int KXRangeBar::cellAt (juce::Point<float> position) const
{
    if (position.x < 0.0f || position.y < 0.0f || position.x >= static_cast<float> (getWidth()) ||
        position.y >= static_cast<float> (getHeight()))
        return -1;

    return cellAlongLength (position);
}

KXRangeBar::DragMode KXRangeBar::zoneAt (juce::Point<float> position) const
{
    const int cell = cellAt (position);

    if (cell < 0)
        return noDrag;

    const int first = clampToCells (min);
    const int last = clampToCells (max);

    if (horizontal)
    {
        const float handle = handleOfWidth * static_cast<float> (getWidth());

        // Only the outer strip of each end cell is a handle: with width 320 and 16 cells of 20,
        // the handle is 10 wide, so with min 2 a press at x 45 drags min and one at x 55 drags the
        // span.
        if (cell == first && position.x < handle + static_cast<float> (cell) * cellSize)
            return dragMin;

        if (cell == last && position.x > static_cast<float> (cell + 1) * cellSize - handle)
            return dragMax;
    }
    else
    {
        // First is tested before last, so in a one-cell span the whole cell grabs min.
        if (cell == first)
            return dragMin;

        if (cell == last)
            return dragMax;
    }

    if (cell < first || cell > last)
        return pressedOutside;

    return dragSpan;
}

void KXRangeBar::mouseMove (const juce::MouseEvent& e)
{
    switch (zoneAt (e.position))
    {
    case dragMin:
        setMouseCursor (horizontal ? juce::MouseCursor::LeftEdgeResizeCursor : juce::MouseCursor::UpDownResizeCursor);
        break;
    case dragMax:
        setMouseCursor (horizontal ? juce::MouseCursor::RightEdgeResizeCursor : juce::MouseCursor::UpDownResizeCursor);
        break;
    case dragSpan:
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        break;
    case pressedOutside:
    case noDrag:
        setMouseCursor (juce::MouseCursor::NormalCursor);
        break;
    }

    repaint();
}

void KXRangeBar::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void KXRangeBar::mouseDown (const juce::MouseEvent& e)
{
    dragMode = zoneAt (e.position);
    const int cell = cellAt (e.position);
    // lastCell is the reference from which moveSpan measures each drag step.
    lastCell = cell;

    if (dragMode != pressedOutside)
        return;

    // The nearer end comes to the pressed cell, and the drag goes on with that end.
    if (cell < clampToCells (min))
    {
        // setMin keeps the end below max, and the drag then goes on moving that end as if its
        // handle had been pressed. A press that starts no gesture (cell -1) matches neither
        // branch.
        setMin (static_cast<std::uint8_t> (cell), juce::sendNotification);
        dragMode = dragMin;
    }
    else if (cell > clampToCells (max))
    {
        setMax (static_cast<std::uint8_t> (cell), juce::sendNotification);
        dragMode = dragMax;
    }
}

void KXRangeBar::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == noDrag)
        return;

    // cellAlongLength is used instead of cellAt so that leaving the bar across its thickness does
    // not stop the drag.
    const int cell = cellAlongLength (e.position);

    if (cell < 0)
        return;

    switch (dragMode)
    {
    case dragMin:
        // A pointer past the other end is ignored; at that end itself, setMin still keeps min one
        // below max.
        if (cell != min && cell <= max)
            setMin (static_cast<std::uint8_t> (cell), juce::sendNotification);
        break;
    case dragMax:
        if (cell != max && cell >= min)
            setMax (static_cast<std::uint8_t> (cell), juce::sendNotification);
        break;
    case dragSpan:
        moveSpan (cell);
        break;
    case pressedOutside:
    case noDrag:
        break;
    }
}

void KXRangeBar::moveSpan (int cell)
{
    if (cell == lastCell)
        return;

    // Example with 16 cells and span 3..6: a move from 5 to 1 would put first at -1, so the span
    // becomes 0..3 and keeps its four cells; a move of +12 would put last at 18, so the span
    // becomes 3..15.
    const int distance = cell - lastCell;
    const int first = min;
    const int last = max;

    // Against the start the span slides and keeps its length; against the end it grows, its
    // first cell staying where it is.
    if (first + distance < 0)
        setSpan (0, std::max (0, last - first), juce::sendNotification);
    else if (last + distance >= static_cast<int> (numOfCells))
        setSpan (first, lastCellIndex(), juce::sendNotification);
    else
        setSpan (first + distance, last + distance, juce::sendNotification);

    // lastCell follows the pointer even when the span was stopped at an end, so moving back starts
    // from where the pointer is.
    lastCell = cell;
}

void KXRangeBar::mouseUp (const juce::MouseEvent&)
{
    // A release closes the step even if the press changed nothing.
    manager.actionManager.finishAction();
    dragMode = noDrag;
}

void KXRangeBar::mouseDoubleClick (const juce::MouseEvent&)
{
    setSpan (0, lastCellIndex(), juce::sendNotification);

    // A one-shot change is an undo step of its own; left open, the next gesture of any control
    // would be undone together with it.
    manager.actionManager.finishAction();

    setAlpha (0.0f);
    // The bar becomes fully transparent, then the animator fades it back in to show that the span
    // was reset.
    flashAnimator.animate (0.0f, 1.0f);
}

//==============================================================================
void KXRangeBar::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float inset = insetPercent / 100.0f;

    juce::Rectangle<float> track;

    // The inset is taken from each side across the thickness: with height 50 and 22 per cent, the
    // track starts at y 11 and is 28 high.
    if (horizontal)
        track = {0.0f, inset * h, w, std::max (0.0f, h - 2.0f * inset * h)};
    else
        track = {inset * w, 0.0f, std::max (0.0f, w - 2.0f * inset * w), h};

    // Half the thickness as the corner radius gives the track and span rounded ends.
    const float corner = 0.5f * (horizontal ? track.getHeight() : track.getWidth());
    g.setColour (KXColours::sliderInactive);
    g.fillRoundedRectangle (track, corner);

    if (numOfCells == 0)
        return;

    const auto n = static_cast<float> (numOfCells);
    const auto first = static_cast<float> (clampToCells (min));
    const auto last = static_cast<float> (clampToCells (max));
    juce::Rectangle<float> span;

    if (horizontal)
    {
        const float a = first / n * track.getWidth();
        const float b = (last + 1.0f) / n * track.getWidth();
        span = {std::min (a, b), track.getY(), std::max (0.0f, b - a), track.getHeight()};
    }
    else
    {
        // A vertical span is flipped so that cell 0 sits at the bottom: with 16 cells, height 160
        // and span 2..5, it runs from y 100 to y 140.
        const float top = (1.0f - (last + 1.0f) / n) * track.getHeight();
        const float bottom = (1.0f - first / n) * track.getHeight();
        span = {track.getX(), top, track.getWidth(), std::max (0.0f, bottom - top)};
    }

    juce::Path outline;
    outline.addRoundedRectangle (span, corner);
    // The clip keeps the end marks drawn below inside the span's rounded outline.
    g.reduceClipRegion (outline);
    g.setColour (horizontal ? KXColours::horizontalRangeBarActiveBar : KXColours::verticalRangeActiveBar);
    g.fillRoundedRectangle (span, corner);

    if (horizontal)
        return;

    // The end cells of a vertical span are marked.
    g.setColour (KXColours::whiteActiveText);
    g.fillRoundedRectangle (span.withHeight (std::max (0.0f, cellSize)), corner);
    const float bottomCap = std::min (span.getHeight(), cellSize);
    // The bottom mark is cut to the span's height, so in a one-cell span it does not reach above
    // the span.
    g.fillRoundedRectangle (span.withTop (span.getBottom() - bottomCap), corner);
}

void KXRangeBar::resized()
{
    const auto length = static_cast<float> (horizontal ? getWidth() : getHeight());
    // A bar with no cells gets a cell size of 0, which cellAlongLength treats as no cell anywhere.
    cellSize = numOfCells > 0 ? length / static_cast<float> (numOfCells) : 0.0f;
}
