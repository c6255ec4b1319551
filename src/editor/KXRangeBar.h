#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXListenerList.h"
#include "gui_kit/KXAnimator.h"

class KXManager;

/** A bar of equal cells in which the user selects a contiguous span, from a first cell (min) to a
    last cell (max): by dragging either end, dragging the whole span, pressing outside the span
    (which pulls the nearer end there and goes on dragging it) or double-clicking (all cells).
    A vertical bar counts its cells from the bottom.

    The bar keeps its own copy of the span, reports every change the user makes to its listeners
    and wraps each gesture in one undo step of the manager's history. Its owner mirrors the model
    into it with setRange without notification. Message thread only.
*/
class KXRangeBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Hears the user's changes; always called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void rangeMinAdjusted (KXRangeBar* /*bar*/, std::uint8_t /*min*/) {}
        virtual void rangeMaxAdjusted (KXRangeBar* /*bar*/, std::uint8_t /*max*/) {}
        virtual void rangeAdjusted (KXRangeBar* /*bar*/, std::uint8_t /*min*/, std::uint8_t /*max*/) {}
    };

    /** What a press started; noDrag between gestures. */
    enum DragMode
    {
        dragMin = 0,
        dragMax = 1,
        dragSpan = 2,
        pressedOutside = 3,
        noDrag = 4
    };

    KXRangeBar (KXManager& instanceManager, std::uint8_t min, std::uint8_t max, bool isHorizontal);
    ~KXRangeBar() override;

    /** Shows a span, each end limited to the last cell (not put in order). An unchanged span does
        nothing; with sendNotification a changed one opens an undo step and tells the listeners. */
    void setRange (std::uint8_t newMin, std::uint8_t newMax, juce::NotificationType notification);

    /** Moves the first cell, at most to one before the last. */
    void setMin (std::uint8_t newMin, juce::NotificationType notification);

    /** Moves the last cell, at least to one after the first. */
    void setMax (std::uint8_t newMax, juce::NotificationType notification);

    /** Changes the number of cells. Without notify the bar only keeps its span inside the new
        length: whoever owns the value it mirrors reports the span that goes with the length.
        With notify the listeners hear rangeAdjusted with the span ending at the new last cell. */
    void setLength (std::uint8_t numberOfCells, bool notify);

    std::uint8_t getMin() const noexcept { return min; }
    std::uint8_t getMax() const noexcept { return max; }
    std::uint8_t getLength() const noexcept { return numOfCells; }
    bool isHorizontal() const noexcept { return horizontal; }
    DragMode getDragMode() const noexcept { return dragMode; }

    /** The cell under a point of the bar, or -1 outside it. */
    int cellAt (juce::Point<float> position) const;

    /** What a press at a point of the bar would start. */
    DragMode zoneAt (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** How far the track is inset across its thickness, per cent of the bar's cross size on
        each side. */
    float insetPercent = 22.0f;

    KXListenerList<Listener> listeners;

private:
    int lastCellIndex() const noexcept;
    int clampToCells (int cell) const noexcept;

    /** The cell along the bar's length at a point, or -1 beyond either end. */
    int cellAlongLength (juce::Point<float> position) const;

    /** setRange for worked-out cells: each end is clamped to the cells before it is stored. */
    void setSpan (int newMin, int newMax, juce::NotificationType notification);
    void moveSpan (int cell);
    void openUndoStep();

    KXManager& manager;
    DragMode dragMode = noDrag;
    std::uint8_t min;
    std::uint8_t max;
    const bool horizontal;
    int lastCell = 0;
    float cellSize = 0.0f;
    std::uint8_t numOfCells = 16;

    /** Fades the bar in after a double-click. It changes the bar's alpha only: the bar's bounds
        belong to its owner's layout, which may change during the flash. */
    KXAnimator<float> flashAnimator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXRangeBar)
};
