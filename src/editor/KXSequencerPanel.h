#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KXRangeBar.h"
#include "editor/KXSlidersSequencer.h"
#include "sequencer/KXSequencer.h"

class KXManager;

/** The part of the window that shows and edits the two step sequences: a strip of step bars per
    sequence (the right one only in stereo), the played range above them and, at the right edge,
    the random range of each sequence. Everything shown comes from the sequencer through its
    listener operations; the range bars' changes go back through the sequencer's setters. */
class KXSequencerPanel : public juce::Component, public KXSequencer::Listener, public KXRangeBar::Listener
{
public:
    explicit KXSequencerPanel (KXManager& instanceManager);
    ~KXSequencerPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void numOfStepsIndexChanged (std::uint8_t index, bool) override;
    void sequenceRangeChanged (KXSequencer::StepRange range) override;
    void stereoSequencerActiveChanged (bool stereo) override;
    void randomRangeChanged (std::uint8_t side, KXSequencer::StepRange range, bool) override;

    void rangeMinAdjusted (KXRangeBar* bar, std::uint8_t min) override;
    void rangeMaxAdjusted (KXRangeBar* bar, std::uint8_t max) override;
    void rangeAdjusted (KXRangeBar* bar, std::uint8_t min, std::uint8_t max) override;

    KXManager& manager;
    KXSequencer& sequencer;

    std::unique_ptr<KXRangeBar> sequenceRangeBar;
    std::unique_ptr<KXRangeBar> leftRandomRangeBar;
    std::unique_ptr<KXRangeBar> rightRandomRangeBar;
    std::unique_ptr<KXSlidersSequencer> leftSliders;
    std::unique_ptr<KXSlidersSequencer> rightSliders;

private:
    /** The side a random range bar stands for, or -1 for any other bar. */
    int sideOf (const KXRangeBar* bar) const;

    std::unique_ptr<KXRangeBar> makeBar (KXSequencer::StepRange range, bool horizontal, const juce::String& id,
                                         float insetPercent);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXSequencerPanel)
};
