/*
 * Turns each sequencer notification into one string made of the callback's name and its arguments,
 * and appends it to a vector in the order of arrival, so that tests can compare or count
 * notifications. The constructor adds the recorder to the sequencer's listener list and the
 * destructor removes it, so the recorder must be destroyed before the sequencer it refers to. Each
 * override hands its name and values to a variadic add, which picks a text form for each argument
 * by its type.
 */
#pragma once

#include <algorithm>
#include <vector>

#include <juce_core/juce_core.h>

#include "sequencer/KXSequencer.h"

namespace KXTest
{
/** Records every notification of a sequencer as text, "name argument ...", with the values the
    listener receives. */
class SequencerEvents : public KXSequencer::Listener
{
public:
    explicit SequencerEvents (KXSequencer& sequencerToWatch) : sequencer (sequencerToWatch)
    {
        sequencer.listeners.add (this);
    }
    ~SequencerEvents() override { sequencer.listeners.remove (this); }

    // Public so that tests can compare the whole sequence directly; clear() empties it between the
    // phases of a test.
    std::vector<juce::String> events;

    void clear() { events.clear(); }

    /** How many events start with the given name. */
    int count (const juce::String& name) const
    {
        // Compares the whole text before the first space, so a name never matches a longer name
        // that starts with it; an event without arguments has no space, and upToFirstOccurrenceOf
        // then returns the whole string.
        return static_cast<int> (std::count_if (events.begin(), events.end(),
                                                [&] (const juce::String& e)
                                                { return e.upToFirstOccurrenceOf (" ", false, false) == name; }));
    }

    juce::String joined() const
    {
        juce::StringArray all;

        for (const auto& e : events)
            all.add (e);

        // For example "sequencesWereUpdated, dryWetChanged 0.50000000".
        return all.joinIntoString (", ");
    }

    void sequencesWereUpdated() override { add ("sequencesWereUpdated"); }
    void numOfRepeatsForStepChanged (std::uint8_t side, std::uint8_t step) override
    {
        add ("numOfRepeatsForStepChanged", side, step);
    }
    void lockForStepChanged (std::uint8_t side, std::uint8_t step) override { add ("lockForStepChanged", side, step); }
    void numOfStepsIndexChanged (std::uint8_t index, bool flag) override
    {
        add ("numOfStepsIndexChanged", index, flag);
    }
    // A range is recorded as its start, then its end.
    void sequenceRangeChanged (KXSequencer::StepRange r) override
    {
        add ("sequenceRangeChanged", r.getStart(), r.getEnd());
    }
    void dryWetChanged (double v) override { add ("dryWetChanged", v); }
    void slicedDurationChanged (double v) override { add ("slicedDurationChanged", v); }
    void fadesBetweenSlicesChanged (double v) override { add ("fadesBetweenSlicesChanged", v); }
    void quantizationChanged (KXNoteLength v) override { add ("quantizationChanged", static_cast<int> (v)); }
    void motionChanged (KXMotion v) override { add ("motionChanged", static_cast<int> (v)); }
    void infinityStepsChanged (std::uint8_t v) override { add ("infinityStepsChanged", v); }
    void infinityActiveChanged (bool v) override { add ("infinityActiveChanged", v); }
    void stereoSequencerActiveChanged (bool v) override { add ("stereoSequencerActiveChanged", v); }
    void linkSequencersActiveChanged (bool v) override { add ("linkSequencersActiveChanged", v); }
    void lockStepsActiveChanged (bool v) override { add ("lockStepsActiveChanged", v); }
    void complexityChanged (double v) override { add ("complexityChanged", v); }
    // For example "randomRangeChanged 1 2 10 false" for side 1, range 2 to 10, start not moved.
    void randomRangeChanged (std::uint8_t side, KXSequencer::StepRange r, bool startMoved) override
    {
        add ("randomRangeChanged", side, r.getStart(), r.getEnd(), startMoved);
    }
    void randomTypeChanged (KXRandomType v) override { add ("randomTypeChanged", static_cast<int> (v)); }
    void baypassChanged (bool v) override { add ("baypassChanged", v); }
    void momentaryDensityChanged (int pad, bool pressed) override { add ("momentaryDensityChanged", pad, pressed); }
    void triggerRootNoteChanged (int v) override { add ("triggerRootNoteChanged", v); }
    void filterFrequencyChanged (float v) override { add ("filterFrequencyChanged", v); }
    void filterResonanceChanged (float v) override { add ("filterResonanceChanged", v); }
    void filterTypeChanged (KXFilterType v) override { add ("filterTypeChanged", static_cast<int> (v)); }
    void filterActiveChanged (bool v) override { add ("filterActiveChanged", v); }

private:
    static juce::String text (bool v) { return v ? "true" : "false"; }
    // Doubles get eight decimal places, so 0.5 reads "0.50000000"; floats use juce::String's
    // default form.
    static juce::String text (double v) { return juce::String (v, 8); }
    static juce::String text (float v) { return juce::String (v); }

    // Takes the integer types and the enums that the callers have already cast to int;
    // std::uint8_t would otherwise be printed as a character. For bool, double and float, the
    // non-template overloads above win as exact matches.
    template <typename T> static juce::String text (T v) { return juce::String (static_cast<int> (v)); }

    // The fold expression appends a space and then each argument's text, in order: add
    // ("numOfRepeatsForStepChanged", 1, 3) gives "numOfRepeatsForStepChanged 1 3".
    template <typename... Args> void add (const char* name, Args... args)
    {
        juce::String e (name);
        ((e << " " << text (args)), ...);
        events.push_back (e);
    }

    // Kept by reference so that the destructor can unregister from the same sequencer.
    KXSequencer& sequencer;
};
} // namespace KXTest
