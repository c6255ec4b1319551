/*
 * Lays out the sequencer page: a horizontal bar for the played range across the top, left and
 * right slider strips below it, and a vertical random-range bar for each side in a column at the
 * right. Data runs both ways: the sequencer's listener calls mirror its ranges into the bars
 * without notification, and the bars' listener calls turn the user's changes into setSequenceRange
 * and setRandomRange. The right strip and the right random bar are shown only while the stereo
 * sequencer is active, and in that case resized splits the height between the two sides.
 */
#include "editor/KXSequencerPanel.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"
#include "manager/KXManager.h"

namespace
{
using StepRange = KXSequencer::StepRange;

// The inset per cent across each bar's thickness, passed to KXRangeBar::insetPercent.
constexpr float sequenceBarInsetPercent = 44.0f;
constexpr float randomBarInsetPercent = 42.1f;
// Each vertical random-range bar has this many cells.
constexpr std::uint8_t randomRangeCells = 15;

// Layout fractions of the panel's width or height.
constexpr float sideMarginOfWidth = 0.0464f;
constexpr float bottomGapOfHeight = 0.019299999f;
constexpr float randomColumnXOfWidth = 0.96699995f;
constexpr float randomColumnWidthOfWidth = 0.019299999f;
constexpr float randomColumnTopOfHeight = 0.096999995f;
constexpr float sequenceBarOfHeight = 0.07f;
constexpr float rightRandomGapOfHeight = 0.0069999998f;
constexpr float rightRandomOffsetOfHeight = 0.02f;
constexpr float rightRandomShortenOfHeight = 0.01f;
constexpr float labelStripOfWidth = 0.099999994f;
constexpr float labelSizeOfWidth = 0.0081f;
constexpr float labelXOfWidth = 0.019f;
constexpr float leftLabelYOfHeight = 0.52f;
constexpr float rightLabelYOfHeight = 0.9716f;

juce::String toolTipFor (const juce::String& id)
{
    const auto& table = KXToolTips::toolTipsForIDs;
    const auto entry = table.find (id);
    // A missing ID gives an empty tooltip.
    return entry != table.end() ? entry->second : juce::String();
}
} // namespace

KXSequencerPanel::KXSequencerPanel (KXManager& instanceManager)
    : manager (instanceManager), sequencer (*instanceManager.sequencer)
{
    leftSliders = std::make_unique<KXSlidersSequencer> (0, manager);
    addAndMakeVisible (*leftSliders);
    rightSliders = std::make_unique<KXSlidersSequencer> (1, manager);
    // The right strip is added hidden and shown only when the stereo flag is set.
    addChildComponent (*rightSliders);
    rightSliders->setVisible (sequencer.stereoSequencerActive.get());

    sequenceRangeBar =
        makeBar (sequencer.sequenceRange.get(), true, KXParametersIDs::sequenceRangeBar, sequenceBarInsetPercent);
    leftRandomRangeBar =
        makeBar (sequencer.randomRange[0].get(), false, KXParametersIDs::randomRangeBar, randomBarInsetPercent);
    rightRandomRangeBar =
        makeBar (sequencer.randomRange[1].get(), false, KXParametersIDs::randomRangeBar, randomBarInsetPercent);

    // The number of cells is set before the range, because setRange clamps each end to the bar's
    // current cell count: with 32 steps, a range mirrored while the bar still had its 16 cells
    // would have its end cut to 15.
    numOfStepsIndexChanged (sequencer.numOfStepsIndex.get(), false);
    sequenceRangeChanged (sequencer.sequenceRange.get());
    randomRangeChanged (0, sequencer.randomRange[0].get(), true);
    randomRangeChanged (1, sequencer.randomRange[1].get(), true);
    stereoSequencerActiveChanged (sequencer.stereoSequencerActive.get());

    // The panel registers as a listener only after every bar shows the sequencer's state.
    sequencer.listeners.add (this);
}

KXSequencerPanel::~KXSequencerPanel()
{
    // Removing the panel stops the sequencer from calling it after it is gone.
    sequencer.listeners.remove (this);
}

std::unique_ptr<KXRangeBar> KXSequencerPanel::makeBar (StepRange range, bool horizontal, const juce::String& id,
                                                       float insetPercent)
{
    auto bar = std::make_unique<KXRangeBar> (manager, range.getStart(), range.getEnd(), horizontal);
    bar->setComponentID (id);
    bar->setTooltip (toolTipFor (id));

    if (!horizontal)
        bar->setLength (randomRangeCells, false);

    bar->insetPercent = insetPercent;
    // The panel hears every bar and tells them apart by pointer in the adjust callbacks.
    bar->listeners.add (this);
    addAndMakeVisible (*bar);
    return bar;
}

//==============================================================================
void KXSequencerPanel::paint (juce::Graphics& g)
{
    // The L and R labels are drawn only in stereo mode.
    if (!sequencer.stereoSequencerActive.get())
        return;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float size = std::max (0.0f, labelSizeOfWidth * w);

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::bold (size));
    g.drawText ("L", juce::Rectangle<float> (labelXOfWidth * w, leftLabelYOfHeight * h, size, size),
                juce::Justification::centred, false);
    g.drawText ("R", juce::Rectangle<float> (labelXOfWidth * w, rightLabelYOfHeight * h, size, size),
                juce::Justification::centred, false);
}

void KXSequencerPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int margin = KXPixels::nearest (sideMarginOfWidth, w);
    const int innerWidth = std::max (0, w - 2 * margin);
    const int usableHeight = std::max (0, h - KXPixels::nearest (bottomGapOfHeight, h));

    const int columnX = KXPixels::nearest (randomColumnXOfWidth, w);
    const int columnWidth = std::max (0, KXPixels::nearest (randomColumnWidthOfWidth, w));
    const int columnTop = KXPixels::nearest (randomColumnTopOfHeight, h);
    const int columnHeight = std::max (0, usableHeight - columnTop);

    const int barHeight = std::min (usableHeight, KXPixels::nearest (sequenceBarOfHeight, h));
    sequenceRangeBar->setBounds (margin, 0, innerWidth, barHeight);
    const int stripsHeight = usableHeight - barHeight;

    int rightHeight = 0;
    int rightColumnHeight = 0;

    if (sequencer.stereoSequencerActive.get())
    {
        // In stereo the right strip takes the lower half of the strips' height, rounded down, and
        // the left strip takes the rest: with 401 pixels, right gets 200 and left 201.
        rightHeight = std::min (stripsHeight, static_cast<int> (0.5f * static_cast<float> (stripsHeight)));
        rightSliders->setBounds (margin, barHeight + stripsHeight - rightHeight, innerWidth, rightHeight);

        rightColumnHeight = std::min (columnHeight, rightHeight - KXPixels::nearest (rightRandomGapOfHeight, h));
        // The right random bar is placed at the bottom of the column, lowered by an offset and
        // shortened, so that it lines up with the right strip.
        rightRandomRangeBar->setBounds (
            columnX, KXPixels::nearest (rightRandomOffsetOfHeight, h) + columnTop + columnHeight - rightColumnHeight,
            columnWidth, std::max (0, rightColumnHeight - KXPixels::nearest (rightRandomShortenOfHeight, h)));
    }

    // In mono, rightHeight and rightColumnHeight are still 0, so the left strip and the left
    // random bar take the full height.
    leftSliders->setBounds (margin, barHeight, innerWidth, stripsHeight - rightHeight);
    leftRandomRangeBar->setBounds (columnX, columnTop, columnWidth, std::max (0, columnHeight - rightColumnHeight));
}

//==============================================================================
void KXSequencerPanel::numOfStepsIndexChanged (std::uint8_t, bool)
{
    // The sequencer fits the played range to the new length itself and reports it; the bar only
    // takes the new number of cells, so that no range built from what it showed before is sent.
    sequenceRangeBar->setLength (static_cast<std::uint8_t> (sequencer.getNumOfSteps()), false);
}

void KXSequencerPanel::sequenceRangeChanged (StepRange range)
{
    // Mirroring without notification opens no undo step and does not send the range back to the
    // sequencer.
    sequenceRangeBar->setRange (range.getStart(), range.getEnd(), juce::dontSendNotification);
}

void KXSequencerPanel::randomRangeChanged (std::uint8_t side, StepRange range, bool)
{
    // Only sides 0 and 1 have a bar, and any other side is ignored.
    if (side > 1)
        return;

    auto& bar = side == 0 ? *leftRandomRangeBar : *rightRandomRangeBar;
    bar.setRange (range.getStart(), range.getEnd(), juce::dontSendNotification);
}

void KXSequencerPanel::stereoSequencerActiveChanged (bool stereo)
{
    rightSliders->setVisible (stereo);
    rightRandomRangeBar->setVisible (stereo);
    // The layout is rebuilt because the left strip's height depends on the stereo flag.
    resized();
    // Only the label strip at the left is repainted, since that is where L and R are drawn or
    // cleared.
    repaint (0, 0, std::min (getWidth(), KXPixels::nearest (labelStripOfWidth, getWidth())), getHeight());
}

//==============================================================================
int KXSequencerPanel::sideOf (const KXRangeBar* bar) const
{
    if (bar == leftRandomRangeBar.get())
        return 0;

    if (bar == rightRandomRangeBar.get())
        return 1;

    // -1 means the sequence bar or a bar the panel does not own.
    return -1;
}

void KXSequencerPanel::rangeMinAdjusted (KXRangeBar* bar, std::uint8_t min)
{
    if (bar == sequenceRangeBar.get())
    {
        // The end is raised to at least the new start, so the range sent never has its start after
        // its end: with end 3 and min 5, the range is 5..5.
        sequencer.setSequenceRange (StepRange (min, std::max (sequencer.sequenceRange.get().getEnd(), min)));
        return;
    }

    if (const int side = sideOf (bar); side >= 0)
    {
        const auto end = sequencer.randomRange[static_cast<size_t> (side)].get().getEnd();
        sequencer.setRandomRange (static_cast<std::uint8_t> (side), StepRange (min, std::max (end, min)), true);
    }
}

void KXSequencerPanel::rangeMaxAdjusted (KXRangeBar* bar, std::uint8_t max)
{
    if (bar == sequenceRangeBar.get())
    {
        const auto start = sequencer.sequenceRange.get().getStart();
        // The new end is kept at least at the stored start, the same rule as for a new start.
        sequencer.setSequenceRange (StepRange (start, std::max (max, start)));
        return;
    }

    if (const int side = sideOf (bar); side >= 0)
    {
        const auto start = sequencer.randomRange[static_cast<size_t> (side)].get().getStart();
        sequencer.setRandomRange (static_cast<std::uint8_t> (side), StepRange (start, std::max (max, start)), false);
    }
}

void KXSequencerPanel::rangeAdjusted (KXRangeBar* bar, std::uint8_t min, std::uint8_t max)
{
    // The bar does not put its ends in order, so max is raised to min here before the range is
    // built.
    const auto range = StepRange (min, std::max (max, min));

    if (bar == sequenceRangeBar.get())
        sequencer.setSequenceRange (range);
    else if (const int side = sideOf (bar); side >= 0)
        sequencer.setRandomRange (static_cast<std::uint8_t> (side), range, true);
}
