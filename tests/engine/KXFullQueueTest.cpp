/*
 * Checks that changes made on the audio thread while the message thread's queue is full still
 * reach the models, and that a listener window ends up matching them. runRow builds a fresh
 * processor for each row of a static table and attaches a Mirror, which records what notifications
 * tell it. Each row then runs two rounds. In each round the message thread optionally prepares
 * state. The sequencer's lock may be held while the audio thread first fills its kept changes and
 * then the message queue before running the row's change. The lock is released and messages are
 * pumped, after which the mirror is compared with modelState and, in round two only, the
 * allocation and lock counts are checked.
 */
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/KXPlayhead.h"
#include "engine/KXProcessor.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"
#include "support/KXAudioThread.h"
#include "support/KXFakeHostPlayhead.h"
#include "support/KXFullQueue.h"
#include "support/KXLockHolder.h"
#include "support/KXTestHelpers.h"

// When the message thread has stalled so long that its queue is full, the audio thread's changes
// still take effect without allocating, and the window, once the message thread runs again, ends
// up showing exactly the models' state, though the notifications themselves were refused. The
// same when the sequencer's lock is held meanwhile and its kept changes have filled up too.

namespace
{
using State = std::map<juce::String, juce::String>;

// Twelve decimal places make the mirror-versus-model comparison catch any difference a coarser
// display would hide, while equal doubles still give equal strings.
juce::String text (double value)
{
    return juce::String (value, 12);
}

// Serialises both sides step by step as the repeat count followed by "L" when locked, each side
// ending in "| "; for example two steps repeating 2 then 1-locked give "2 1L | ". movedRight
// parses exactly this format, so the two must change together.
juce::String stepsOf (const KXSequencer& sequencer)
{
    juce::String steps;

    // Sides are indexed 0 and 1, matching the side argument of getStep.
    for (std::uint8_t side = 0; side < 2; ++side)
    {
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
        {
            const auto step = sequencer.getStep (side, i);
            steps << juce::String (step.numOfRepeats) << (step.locked ? "L " : " ");
        }

        steps << "| ";
    }

    return steps;
}

// A range from 2 to 9 becomes "2-9", the form used both by the mirror and by modelState.
juce::String rangeText (KXSequencer::StepRange range)
{
    return juce::String (range.getStart()) + "-" + juce::String (range.getEnd());
}

/** What the window can show of the models, read from the models. */
State modelState (KXProcessor& processor)
{
    // Reads every value straight from the models, bypassing notifications. Its keys must match the
    // ones Mirror writes, or the map comparison fails for a reason unrelated to the queue.
    auto& manager = processor.manager;
    auto& s = *manager.sequencer;
    auto& p = processor.playhead;

    return {
        {"steps", stepsOf (s)},
        {"length", juce::String (s.numOfStepsIndex.get())},
        {"played range", rangeText (s.sequenceRange.get())},
        {"dry/wet", text (s.dryWet.get())},
        {"slice length", text (s.slicedDuration.get())},
        {"slice fade", text (s.fadesBetweenSlices.get())},
        {"quantization", juce::String (static_cast<int> (s.quantization.get()))},
        {"motion", juce::String (static_cast<int> (s.motion.get()))},
        {"infinity steps", juce::String (s.infinitySteps.get())},
        {"infinity", juce::String (static_cast<int> (s.infinityActive.get()))},
        {"stereo", juce::String (static_cast<int> (s.stereoSequencerActive.get()))},
        {"link", juce::String (static_cast<int> (s.linkSequencersActive.get()))},
        {"lock steps", juce::String (static_cast<int> (s.lockStepsActive.get()))},
        {"complexity", text (s.complexity.get())},
        {"random range 0", rangeText (s.randomRange[0].get())},
        {"random range 1", rangeText (s.randomRange[1].get())},
        {"random type", juce::String (static_cast<int> (s.randomType.get()))},
        {"bypass", juce::String (static_cast<int> (s.bypassActive.get()))},
        {"trigger root", juce::String (s.triggerRootNoteIndex.get())},
        {"filter frequency", text (s.filterFrequency.get())},
        {"filter resonance", text (s.filterResonance.get())},
        {"filter type", juce::String (static_cast<int> (s.filterType.get()))},
        {"filter", juce::String (static_cast<int> (s.filterActive.get()))},
        {"sync", juce::String (static_cast<int> (p.isSyncToHost()))},
        {"playing", juce::String (static_cast<int> (p.isPlaying()))},
        {"tempo", text (p.getTempo())},
        {"eighth", text (p.getStepLength (static_cast<int> (KXNoteLength::eighth)))},
        {"height", juce::String (manager.editorHeight.load())},
        {"tooltips", juce::String (static_cast<int> (manager.toolTipsActive.load()))},
        {"pads shown", juce::String (static_cast<int> (manager.showDensityTriggerPads.load()))},
        {"density triggers", juce::String (static_cast<int> (manager.densityTriggersActive.load()))},
        {"extra panel", juce::String (static_cast<int> (manager.extraPanel.load()))},
        {"library", juce::String (static_cast<int> (manager.showLibrary.load()))},
        {"MIDI ignored", juce::String (static_cast<int> (manager.midiMappingsManager->ignoreMidiInputActive.load()))},
        {"preset", manager.libraryManager->getCurrentPresetName()},
    };
}

/** A window in miniature: keeps the last value each notification told it, and re-reads what a
    notification without a value asks it to (the steps, the step lengths), as the panels do. */
struct Mirror : KXSequencer::Listener,
                KXPlayhead::Listener,
                KXManager::Listener,
                KXMidiMappingsManager::Listener,
                KXLibraryManager::Listener
{
    // Inside the initialiser list, processor names the member, so shown starts as a snapshot of
    // the models taken before any listener is registered.
    explicit Mirror (KXProcessor& processorToMirror) : processor (processorToMirror), shown (modelState (processor))
    {
        // Registration comes after the snapshot, so every later difference between shown and the
        // models must have arrived through notifications.
        sequencer.listeners.add (this);
        processor.playhead.addListener (this);
        manager.listeners.add (this);
        manager.midiMappingsManager->listeners.add (this);
        manager.libraryManager->listeners.add (this);
    }

    // Listeners are removed in the reverse order of their registration.
    ~Mirror() override
    {
        manager.libraryManager->listeners.remove (this);
        manager.midiMappingsManager->listeners.remove (this);
        manager.listeners.remove (this);
        processor.playhead.removeListener (this);
        sequencer.listeners.remove (this);
    }

    // Step notifications carry no full grid, so the whole grid is re-read from the sequencer, as a
    // panel would.
    void sequencesWereUpdated() override { shown["steps"] = stepsOf (sequencer); }
    void numOfRepeatsForStepChanged (std::uint8_t, std::uint8_t) override { shown["steps"] = stepsOf (sequencer); }
    void lockForStepChanged (std::uint8_t, std::uint8_t) override { shown["steps"] = stepsOf (sequencer); }
    // The flag argument does not affect what the window shows, so it is ignored.
    void numOfStepsIndexChanged (std::uint8_t index, bool) override { shown["length"] = juce::String (index); }
    void sequenceRangeChanged (KXSequencer::StepRange range) override { shown["played range"] = rangeText (range); }
    void dryWetChanged (double v) override { shown["dry/wet"] = text (v); }
    void slicedDurationChanged (double v) override { shown["slice length"] = text (v); }
    void fadesBetweenSlicesChanged (double v) override { shown["slice fade"] = text (v); }
    void quantizationChanged (KXNoteLength v) override { shown["quantization"] = juce::String (static_cast<int> (v)); }
    void motionChanged (KXMotion v) override { shown["motion"] = juce::String (static_cast<int> (v)); }
    void infinityStepsChanged (std::uint8_t v) override { shown["infinity steps"] = juce::String (v); }
    void infinityActiveChanged (bool v) override { shown["infinity"] = juce::String (static_cast<int> (v)); }
    void stereoSequencerActiveChanged (bool v) override { shown["stereo"] = juce::String (static_cast<int> (v)); }
    void linkSequencersActiveChanged (bool v) override { shown["link"] = juce::String (static_cast<int> (v)); }
    void lockStepsActiveChanged (bool v) override { shown["lock steps"] = juce::String (static_cast<int> (v)); }
    void complexityChanged (double v) override { shown["complexity"] = text (v); }
    // The side picks the key, giving "random range 0" or "random range 1", the same keys
    // modelState writes.
    void randomRangeChanged (std::uint8_t side, KXSequencer::StepRange range, bool) override
    {
        shown["random range " + juce::String (side)] = rangeText (range);
    }
    void randomTypeChanged (KXRandomType v) override { shown["random type"] = juce::String (static_cast<int> (v)); }
    void baypassChanged (bool v) override { shown["bypass"] = juce::String (static_cast<int> (v)); }
    // The held pad is kept outside shown because modelState has no entry for it; -1 means no pad
    // is pressed, and runRow checks this value separately.
    void momentaryDensityChanged (int pad, bool pressed) override { pressedPad = pressed ? pad : -1; }
    void triggerRootNoteChanged (int v) override { shown["trigger root"] = juce::String (v); }
    void filterFrequencyChanged (float v) override { shown["filter frequency"] = text (v); }
    void filterResonanceChanged (float v) override { shown["filter resonance"] = text (v); }
    void filterTypeChanged (KXFilterType v) override { shown["filter type"] = juce::String (static_cast<int> (v)); }
    void filterActiveChanged (bool v) override { shown["filter"] = juce::String (static_cast<int> (v)); }

    void syncToHostChanged (bool v) override { shown["sync"] = juce::String (static_cast<int> (v)); }
    void transportChanged (bool v) override { shown["playing"] = juce::String (static_cast<int> (v)); }
    void tempoChanged (double v) override { shown["tempo"] = text (v); }
    // This notification carries no value, so the eighth-note length is read back from the playhead
    // at the time it arrives.
    void sampleMesuramentWasUpdate() override
    {
        shown["eighth"] = text (processor.playhead.getStepLength (static_cast<int> (KXNoteLength::eighth)));
    }

    void editorHeightChanged (int v) override { shown["height"] = juce::String (v); }
    void extraPanelChanged (KXExtraPanel v) override
    {
        // An extra panel hides the library without a notification of its own.
        shown["extra panel"] = juce::String (static_cast<int> (v));
        // The flag is read at the time of notification, so it reflects whatever the manager holds
        // then, not a value carried by the message.
        shown["library"] = juce::String (static_cast<int> (manager.showLibrary.load()));
    }
    void showLibraryChanged (bool v, bool) override { shown["library"] = juce::String (static_cast<int> (v)); }
    void toolTipsActiveChanged (bool v) override { shown["tooltips"] = juce::String (static_cast<int> (v)); }
    void showDensityMomentaryPadsChanged (bool v) override
    {
        shown["pads shown"] = juce::String (static_cast<int> (v));
    }
    void densityTriggersActiveChanged (bool v) override
    {
        shown["density triggers"] = juce::String (static_cast<int> (v));
    }

    void ignoreMidiInputActiveChanged (bool v) override { shown["MIDI ignored"] = juce::String (static_cast<int> (v)); }
    void loadedPresetChanged (juce::String name) override { shown["preset"] = name; }

    // Declaration order matters here: manager, sequencer and shown all use processor in their
    // initialisers, so it has to be bound first.
    KXProcessor& processor;
    KXManager& manager = processor.manager;
    KXSequencer& sequencer = *manager.sequencer;
    // Holds the same keys as modelState, with the last value each notification delivered.
    State shown;
    // Set by momentaryDensityChanged: the pad number while a pad is pressed, -1 after a release.
    int pressedPad = -1;
};

/** One thing the audio thread changes, in two rounds of different values (the first warms up). */
struct Row
{
    // Decides which passes a row joins: only sequencer rows run again with the lock held, and
    // window rows are exempt from the zero-blocking-locks check.
    enum Model
    {
        sequencer, // also run while the sequencer's lock is held
        transport,
        window // the manager's window state, which it guards with a lock of its own
    };

    // Used in the trace message, and its "density pad" prefix triggers the extra pressedPad check
    // in runRow.
    const char* name;
    Model model;
    // Runs on the audio thread; round 0 and round 1 use different values, so the second round is a
    // real change rather than a repeat.
    std::function<void (KXProcessor&, int round)> change;

    /** Whether the round's change took effect in the model, from the steps before it. */
    std::function<bool (KXProcessor&, int round, const juce::String& stepsBefore)> tookEffect;

    /** On the message thread before the round, where the change needs a state to act on. */
    std::function<void (KXProcessor&, int round)> prepare = nullptr;
};

// Shorthand used by every row to reach the sequencer owned by the manager.
KXSequencer& seq (KXProcessor& p)
{
    return *p.manager.sequencer;
}

// Relative tolerance of one part in a thousand of b: a = 0.2502 and b = 0.25 differ by 0.0002,
// which is within 0.00025, so they pass. When b is 0, only exact equality passes.
template <typename T> bool near (T a, T b)
{
    return std::abs (static_cast<double> (a) - static_cast<double> (b)) <= 1.0e-3 * std::abs (static_cast<double> (b));
}

/** The steps of both sides moved places to the right (within the first 16 steps). */
juce::String movedRight (const juce::String& steps, int places)
{
    // Splitting on "|" also yields a trailing token of spaces after the last separator; only
    // tokens 0 and 1 are used.
    juce::StringArray sides;
    sides.addTokens (steps, "|", "");
    juce::String result;

    for (int side = 0; side < 2; ++side)
    {
        juce::StringArray cells;
        cells.addTokens (sides[side].trim(), " ", "");
        // Starts as a copy, so any cells past the sixteenth stay where they were.
        juce::StringArray moved (cells);

        // Cell i goes to (i + places) mod 16; with two places, cell 15 wraps to 1 and cell 0 goes
        // to 2. A locked cell such as "1L" is a single token, so its lock moves with it.
        for (int i = 0; i < 16; ++i)
            moved.set ((i + places) % 16, cells[i]);

        // Joining with spaces and appending " | " rebuilds stepsOf's format exactly, so the two
        // strings can be compared for equality.
        result << moved.joinIntoString (" ") << " | ";
    }

    return result;
}

const std::vector<Row>& rows()
{
    using R = KXSequencer::StepRange;

    // Built once and reused for both passes. The optional fifth member is the prepare step, used
    // only by rows whose change needs existing state.
    static const std::vector<Row> table{
        {"dry/wet", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setDryWet (r ? 0.25 : 0.75, false); },
         [] (KXProcessor& p, int r, auto&) { return near (seq (p).dryWet.get(), r ? 0.25 : 0.75); }},
        {"slice length from the host", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setSlicedDuration (r ? 0.5 : 0.25, true); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).slicedDuration.get() == (r ? 0.5 : 0.25); }},
        {"slice fade", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setFadesBetweenSlices (r ? 0.125 : 0.75, false); },
         [] (KXProcessor& p, int r, auto&) { return near (seq (p).fadesBetweenSlices.get(), r ? 0.125 : 0.75); }},
        {"complexity, which rebuilds the steps", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setComplexity (r ? 1.0 : 0.0, false, true); },
         [] (KXProcessor& p, int r, auto&) { return near (seq (p).complexity.get(), r ? 1.0 : 0.0); },
         [] (KXProcessor& p, int r)
         {
             // Only before the first round: a sequence is generated on the message thread so the
             // complexity change has steps to rebuild.
             if (r == 0)
                 seq (p).generateRandomSequence();
         }},
        {"length, which fits the played range", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setNumOfStepsIndex (r ? 2 : 4, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).numOfStepsIndex.get() == (r ? 2 : 4); }},
        {"quantization", Row::sequencer,
         [] (KXProcessor& p, int r)
         { seq (p).setQuantization (r ? KXNoteLength::sixteenth : KXNoteLength::quarter, false); },
         [] (KXProcessor& p, int r, auto&)
         { return seq (p).quantization.get() == (r ? KXNoteLength::sixteenth : KXNoteLength::quarter); }},
        {"motion", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setMotion (r ? KXMotion::pingPong : KXMotion::backward, false); },
         [] (KXProcessor& p, int r, auto&)
         { return seq (p).motion.get() == (r ? KXMotion::pingPong : KXMotion::backward); }},
        {"infinity steps", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setInfinitySteps (r ? 8 : 4, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).infinitySteps.get() == (r ? 8 : 4); }},
        {"infinity", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setInfinityActive (r == 0, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).infinityActive.get() == (r == 0); }},
        {"stereo", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setStereoSequencerActive (r != 0, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).stereoSequencerActive.get() == (r != 0); }},
        {"link", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setLinkSequencersActive (r == 0, true); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).linkSequencersActive.get() == (r == 0); }},
        {"lock steps", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setLockStepsActive (r == 0, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).lockStepsActive.get() == (r == 0); }},
        {"bypass", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setBypassActive (r == 0, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).bypassActive.get() == (r == 0); }},
        {"filter frequency", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setFilterFrequency (r ? 500.0f : 2000.0f, false); },
         [] (KXProcessor& p, int r, auto&) { return near (seq (p).filterFrequency.get(), r ? 500.0f : 2000.0f); }},
        {"filter resonance", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setFilterResonance (r ? 4.0f : 2.0f, false); },
         [] (KXProcessor& p, int r, auto&) { return near (seq (p).filterResonance.get(), r ? 4.0f : 2.0f); }},
        {"filter type", Row::sequencer,
         [] (KXProcessor& p, int r)
         { seq (p).setFilterType (r ? KXFilterType::highPass : KXFilterType::bandPass, false); },
         [] (KXProcessor& p, int r, auto&)
         { return seq (p).filterType.get() == (r ? KXFilterType::highPass : KXFilterType::bandPass); }},
        {"filter", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setFilterActive (r == 0, false); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).filterActive.get() == (r == 0); }},
        {"random type", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setRandomType (r ? KXRandomType::random : KXRandomType::remix); },
         [] (KXProcessor& p, int r, auto&)
         { return seq (p).randomType.get() == (r ? KXRandomType::random : KXRandomType::remix); }},
        {"random range", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setRandomRange (1, r ? R (2, 9) : R (1, 4), r == 0); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).randomRange[1].get() == (r ? R (2, 9) : R (1, 4)); }},
        {"played range", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).setSequenceRange (r ? R (2, 9) : R (1, 12)); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).sequenceRange.get() == (r ? R (2, 9) : R (1, 12)); }},
        {"trigger root", Row::sequencer, [] (KXProcessor& p, int r) { seq (p).setTriggerRootNoteIndex (r ? 1 : 5); },
         [] (KXProcessor& p, int r, auto&) { return seq (p).triggerRootNoteIndex.get() == (r ? 1 : 5); }},
        {"density pad held, then another", Row::sequencer,
         [] (KXProcessor& p, int r) { seq (p).momentaryDensity (r ? 5 : 3, true); },
         [] (KXProcessor& p, int, const juce::String& before)
         { return seq (p).momentaryActive.get() && stepsOf (seq (p)) != before; }},
        {"density pad let go", Row::sequencer,
         [] (KXProcessor& p, int r)
         {
             // The press and the release happen in the same audio callback, so the check expects
             // momentaryActive off and the steps back to what they were.
             seq (p).momentaryDensity (r ? 5 : 3, true);
             seq (p).momentaryDensity (r ? 5 : 3, false);
         },
         [] (KXProcessor& p, int, const juce::String& before)
         { return !seq (p).momentaryActive.get() && stepsOf (seq (p)) == before; }},
        {"regeneration", Row::sequencer, [] (KXProcessor& p, int) { seq (p).generateRandomSequence(); },
         [] (KXProcessor& p, int, const juce::String& before) { return stepsOf (seq (p)) != before; }},
        {"moves, which add up", Row::sequencer,
         [] (KXProcessor& p, int)
         {
             // Right, right, left, right nets two places to the right, which tookEffect compares
             // against movedRight (before, 2).
             seq (p).setMoveSequenceToRight();
             seq (p).setMoveSequenceToRight();
             seq (p).setMoveSequenceToLeft();
             seq (p).setMoveSequenceToRight();
         },
         [] (KXProcessor& p, int, const juce::String& before) { return stepsOf (seq (p)) == movedRight (before, 2); },
         [] (KXProcessor& p, int) { seq (p).generateRandomSequence(); }},
        {"locks reset", Row::sequencer, [] (KXProcessor& p, int) { seq (p).resetLockSteps(); },
         [] (KXProcessor& p, int, auto&) { return !seq (p).getStep (0, 2).locked && !seq (p).lockStepsActive.get(); },
         [] (KXProcessor& p, int)
         {
             // Gives the reset something to clear: lock steps is switched on and side 0, step 2 is
             // locked, the exact step and flag tookEffect then checks.
             seq (p).setLockStepsActive (true, false);
             seq (p).setLockForStep (0, 2);
         }},

        {"tempo", Row::transport, [] (KXProcessor& p, int r) { p.playhead.setTempo (r ? 90.0 : 150.0, false); },
         [] (KXProcessor& p, int r, auto&) { return p.playhead.getTempo() == (r ? 90.0 : 150.0); }},
        {"transport", Row::transport, [] (KXProcessor& p, int r) { p.playhead.setPlaying (r == 0, false); },
         [] (KXProcessor& p, int r, auto&) { return p.playhead.isPlaying() == (r == 0); }},
        {"sync to host", Row::transport, [] (KXProcessor& p, int r) { p.playhead.setSyncToHost (r != 0, false); },
         [] (KXProcessor& p, int r, auto&) { return p.playhead.isSyncToHost() == (r != 0); }},
        {"sample rate", Row::transport,
         [] (KXProcessor& p, int r)
         {
             // The step lengths are recomputed for the new rate, so the mirror's "eighth" entry
             // has a new value to match.
             p.playhead.setSampleRate (r ? 48000.0 : 96000.0);
             p.playhead.updateSampleMeasurements();
         },
         [] (KXProcessor& p, int r, auto&) { return p.playhead.getSampleRate() == (r ? 48000.0 : 96000.0); }},

        {"window height", Row::window, [] (KXProcessor& p, int r) { p.manager.setEditorHeight (r ? 600 : 900, true); },
         [] (KXProcessor& p, int r, auto&) { return p.manager.editorHeight.load() == (r ? 600 : 900); }},
        {"tooltips", Row::window, [] (KXProcessor& p, int r) { p.manager.setToolTipsActive (r != 0); },
         [] (KXProcessor& p, int r, auto&) { return p.manager.toolTipsActive.load() == (r != 0); }},
        {"pads shown", Row::window, [] (KXProcessor& p, int r) { p.manager.setShowDensityTriggerPads (r == 0); },
         [] (KXProcessor& p, int r, auto&) { return p.manager.showDensityTriggerPads.load() == (r == 0); }},
        {"density triggers", Row::window, [] (KXProcessor& p, int r) { p.manager.setDensityTriggersActive (r == 0); },
         [] (KXProcessor& p, int r, auto&) { return p.manager.densityTriggersActive.load() == (r == 0); }},
        {"extra panel", Row::window,
         [] (KXProcessor& p, int r) { p.manager.setExtraPanel (r ? KXExtraPanel::info : KXExtraPanel::settings); },
         [] (KXProcessor& p, int r, auto&)
         { return p.manager.extraPanel.load() == (r ? KXExtraPanel::info : KXExtraPanel::settings); }},
        {"library over an extra panel", Row::window,
         [] (KXProcessor& p, int) { p.manager.setShowLibrary (true, false); },
         [] (KXProcessor& p, int, auto&)
         { return p.manager.showLibrary.load() && p.manager.extraPanel.load() == KXExtraPanel::none; },
         [] (KXProcessor& p, int) { p.manager.setExtraPanel (KXExtraPanel::info); }},
        {"MIDI input ignored", Row::window,
         [] (KXProcessor& p, int r) { p.manager.midiMappingsManager->setIgnoreMidiInputActive (r == 0); },
         [] (KXProcessor& p, int r, auto&)
         { return p.manager.midiMappingsManager->ignoreMidiInputActive.load() == (r == 0); }},
    };

    // The same static table serves every call, so each row keeps its place and its captured
    // lambdas across both passes.
    return table;
}

/** One row: the window, mirroring the models, sees each round's change once the message thread
    runs again, and the change itself took effect. */
void runRow (const Row& row, bool lockHeld)
{
    // Each row gets a fresh processor, host and mirror, so no row's state carries over into the
    // next.
    KXTest::FakeHostPlayhead host;
    KXProcessor processor;
    processor.setPlayHead (&host);
    // The processor is prepared at 44100 Hz with 64-sample blocks.
    processor.prepareToPlay (44100.0, 64);
    // Pumping delivers the notifications from setup before the mirror takes its snapshot, so they
    // cannot alter it later.
    KXTest::pumpMessages();
    Mirror mirror (processor);
    auto& sequencer = seq (processor);

    for (int round = 0; round < 2; ++round)
    {
        // Labels any failure with the round in which it happened.
        SCOPED_TRACE (round == 0 ? "first round" : "second round");

        // Messages are pumped after prepare so its notifications reach the mirror before the
        // baseline comparison.
        if (row.prepare != nullptr)
        {
            row.prepare (processor, round);
            KXTest::pumpMessages();
        }

        // An assertion, so a mismatched baseline ends the row at once instead of blaming the
        // audio-thread change.
        ASSERT_EQ (mirror.shown, modelState (processor));
        // Captured before the lock is taken and before the change, because several rows judge
        // their effect against it.
        const auto stepsBefore = stepsOf (sequencer);
        // Stays null unless this pass holds the sequencer's lock.
        std::unique_ptr<KXTest::LockHolder<KXChangeLock>> holder;

        if (lockHeld)
            holder = std::make_unique<KXTest::LockHolder<KXChangeLock>> (sequencer.lock);

        // onAudioThread returns the allocations, deallocations and blocking locks it counted while
        // the lambda ran.
        const auto counts =
            KXTest::onAudioThread (processor,
                                   [&]
                                   {
                                       // Changes kept while the lock is held, up to what the storage takes.
                                       if (lockHeld)
                                           for (size_t i = 0; i < KXChangeLock::keptCapacity; ++i)
                                               sequencer.setFilterResonance (i % 2 == 0 ? 3.0f : 6.0f, true);

                                       // The queue is filled only after the kept changes and
                                       // before the row's change, so that change's notifications
                                       // meet a full queue.
                                       KXTest::fillMessageThreadQueue();
                                       row.change (processor, round);
                                   });

        // The lock is released before the message thread runs again, so the comparison that
        // follows happens with the lock free.
        if (holder != nullptr)
            holder->release();

        // The message thread resumes here; everything the mirror learns from this round arrives in
        // this pump.
        KXTest::pumpMessages();

        // Checks that the change itself took effect, separately from whether the window saw it.
        EXPECT_TRUE (row.tookEffect (processor, round, stepsBefore));
        // After the pump, the mirror must match the models exactly, although the notifications
        // were refused while the queue was full.
        EXPECT_EQ (mirror.shown, modelState (processor));

        // Only density pad rows move pressedPad: 3 in round 0, 5 in round 1 while a pad is held,
        // and -1 once it is let go.
        if (juce::String (row.name).startsWith ("density pad"))
        {
            EXPECT_EQ (mirror.pressedPad, sequencer.momentaryActive.get() ? (round ? 5 : 3) : -1);
        }

        // Round 0 may allocate while it warms up, so the counts are checked only in round 1.
        if (round == 1)
        {
            EXPECT_EQ (counts.allocations, 0);
            EXPECT_EQ (counts.deallocations, 0);

            // Window rows go through the manager's own lock, so only sequencer and transport rows
            // must show no blocking lock.
            if (row.model != Row::window)
            {
                EXPECT_EQ (counts.blockingLocks, 0);
            }
        }
    }
}
} // namespace

// Runs every row without the lock first, then runs the sequencer rows again with the sequencer's
// lock held.
TEST (KXFullQueue, TheWindowEndsShowingTheModelsStateWhenTheQueueRefusedTheNotifications)
{
    for (const bool lockHeld : {false, true})
    {
        for (const auto& row : rows())
        {
            // The held lock belongs to the sequencer, so transport and window rows are skipped in
            // that pass.
            if (lockHeld && row.model != Row::sequencer)
                continue;

            // Names the row, and the lock pass when it applies, in any failure message.
            SCOPED_TRACE (juce::String (row.name) + (lockHeld ? ", the sequencer's lock held" : ""));
            runRow (row, lockHeld);
        }
    }
}
