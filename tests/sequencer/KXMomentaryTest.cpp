/*
 * Tests momentary gestures on a KXSequencer and the mapping of trigger notes from a root index.
 * The gestures are density pads that force every step to one repeat count while held, and a held
 * remix; on release both restore the state from before. Picture captures the steps, base steps and
 * fixed-step orders of both sides, so whole states can be compared. playingSequencer builds a
 * state with locked and reserved steps and counts that differ from the base, so a restore that
 * missed any of these would show. KXTest::SequencerEvents records the listener calls in the order
 * they arrive.
 */
#include <limits>

#include <gtest/gtest.h>

#include "support/KXSequencerEvents.h"

namespace
{
// A snapshot of both sides; the defaulted == compares all three arrays member by member.
struct Picture
{
    std::array<KXSequencer::Sequence, 2> steps;
    std::array<KXSequencer::Sequence, 2> base;
    std::array<std::vector<int>, 2> orders;

    explicit Picture (const KXSequencer& s)
    {
        for (std::uint8_t side = 0; side < 2; ++side)
        {
            for (int i = 0; i < KXSequencer::maxSteps; ++i)
            {
                steps[side][static_cast<size_t> (i)] = s.getStep (side, i);
                base[side][static_cast<size_t> (i)] = s.getBaseStep (side, i);
            }

            // The fixed-step order of each side, the order complexity flattening follows in the
            // generation tests.
            orders[side] = s.getFixedSteps (side);
        }
    }

    bool operator== (const Picture&) const = default;
};

/** A sequencer with generated sequences, some locked and reserved steps and a flattened base. */
std::unique_ptr<KXSequencer> playingSequencer()
{
    auto s = std::make_unique<KXSequencer> (nullptr, nullptr);
    s->generateRandomSequence();
    s->setStep (0, 3, {true, true, 7}, false);
    s->setStep (1, 9, {false, true, 12}, false);
    // A complexity of 0.2 flattens some steps, so the current counts no longer equal the base.
    s->setComplexity (0.2, false, true);
    return s;
}

bool everyStepHas (const KXSequencer& s, int repeats)
{
    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            if (s.getStep (side, i).numOfRepeats != repeats)
                return false;

    return true;
}

TEST (KXMomentary, APadForcesEveryStepAndTheReleaseRestoresExactly)
{
    for (int pad = 0; pad < 15; ++pad)
    {
        auto s = playingSequencer();
        const Picture before (*s);
        KXTest::SequencerEvents events (*s);

        s->momentaryDensity (pad, true);

        // Pad n forces n + 2 repeats, so pads 0..14 cover counts 2..16. Locked step 3 of side 0
        // changes its count too but keeps both flags.
        EXPECT_TRUE (everyStepHas (*s, pad + 2)) << "locked steps too, pad " << pad;
        EXPECT_EQ (s->getStep (0, 3), (KXStep{true, true, static_cast<std::uint8_t> (pad + 2)}));
        EXPECT_TRUE (s->momentaryActive.get());
        // While a pad is held, only the counts change; the base and orders stay as they were.
        EXPECT_EQ (Picture (*s).base, before.base);
        EXPECT_EQ (Picture (*s).orders, before.orders);

        s->momentaryDensity (pad, false);

        EXPECT_TRUE (Picture (*s) == before);
        EXPECT_FALSE (s->momentaryActive.get());
        // Each press and each release sends sequencesWereUpdated and then momentaryDensityChanged
        // with the pad and its state.
        EXPECT_EQ (events.joined(), "sequencesWereUpdated, momentaryDensityChanged " + juce::String (pad) +
                                        " true, "
                                        "sequencesWereUpdated, momentaryDensityChanged " +
                                        juce::String (pad) + " false");
    }
}

TEST (KXMomentary, PadsOutsideTheTableAreIgnored)
{
    auto s = playingSequencer();
    const Picture before (*s);
    KXTest::SequencerEvents events (*s);

    // Valid pads are 0..14; -1 and anything from 15 up cause neither a change nor an event.
    for (const int pad : {-1, 15, 16, 1000})
    {
        s->momentaryDensity (pad, true);
        s->momentaryDensity (pad, false);
    }

    EXPECT_TRUE (Picture (*s) == before);
    EXPECT_EQ (events.joined(), "");
    EXPECT_FALSE (s->momentaryActive.get());
}

TEST (KXMomentary, OverlappingPadsRestoreTheStateFromBeforeTheFirstPress)
{
    auto s = playingSequencer();
    const Picture before (*s);

    s->momentaryDensity (3, true);
    EXPECT_TRUE (everyStepHas (*s, 5));
    s->momentaryDensity (7, true);
    EXPECT_TRUE (everyStepHas (*s, 9));
    // Releasing the first pad while the second is still held restores the state from before the
    // first press, not the state between the presses.
    s->momentaryDensity (3, false);
    EXPECT_TRUE (Picture (*s) == before);

    KXTest::SequencerEvents events (*s);
    // The second release restores the same state again and reports only pad 7.
    s->momentaryDensity (7, false);
    EXPECT_TRUE (Picture (*s) == before);
    EXPECT_EQ (events.joined(), "sequencesWereUpdated, momentaryDensityChanged 7 false");
}

TEST (KXMomentary, ARemixPlaysWhileHeldAndTheOldSequencesReturn)
{
    auto s = playingSequencer();
    s->setComplexity (0.4, false, true);
    const Picture before (*s);
    KXTest::SequencerEvents events (*s);

    s->momentaryRemix (true);

    EXPECT_TRUE (s->momentaryActive.get());
    EXPECT_FALSE (Picture (*s) == before);
    // A remix press sends two updates, and its release sends one.
    EXPECT_EQ (events.joined(), "sequencesWereUpdated, sequencesWereUpdated");

    events.clear();
    s->momentaryRemix (false);

    EXPECT_FALSE (s->momentaryActive.get());
    EXPECT_TRUE (Picture (*s) == before);
    EXPECT_EQ (events.joined(), "sequencesWereUpdated");

    // Raising and then lowering the complexity rebuilds the counts from base and orders, so
    // equality afterwards shows those were restored as well.
    s->setComplexity (1.0, false, true);
    s->setComplexity (0.4, false, true);
    EXPECT_TRUE (Picture (*s) == before) << "the old base and orders came back with the sequences";
}

TEST (KXMomentary, ARemixOverAHeldPadSharesItsSnapshot)
{
    auto s = playingSequencer();
    const Picture before (*s);

    s->momentaryDensity (2, true);
    // The remix shares the held pad's snapshot, so releasing the remix alone already returns to
    // the state before the pad was pressed.
    s->momentaryRemix (true);
    s->momentaryRemix (false);

    EXPECT_TRUE (Picture (*s) == before);
    EXPECT_FALSE (s->momentaryActive.get());
}

TEST (KXMomentary, AReleaseWithNothingHeldChangesNothing)
{
    auto s = playingSequencer();
    const Picture before (*s);
    KXTest::SequencerEvents events (*s);

    s->momentaryDensity (5, false);

    EXPECT_TRUE (Picture (*s) == before);
    // A release sends its events even when nothing is held.
    EXPECT_EQ (events.joined(), "sequencesWereUpdated, momentaryDensityChanged 5 false");
}

TEST (KXMomentary, AStateLoadWhileAPadIsHeldIsKeptAfterTheRelease)
{
    auto source = playingSequencer();
    source->setStep (0, 0, {false, false, 16}, false);
    juce::XmlElement saved ("sequencer");
    source->saveStateToXml (&saved);

    auto s = playingSequencer();
    s->momentaryDensity (6, true);
    // A load while the pad is held replaces the snapshot, so the release keeps the loaded state.
    s->loadStateFromXml (&saved);
    s->momentaryDensity (6, false);

    const Picture loaded (*s), stored (*source);
    EXPECT_EQ (loaded.steps, stored.steps);
    // The saved counts become the loaded base, while the source's own base differs from its counts
    // after flattening.
    EXPECT_EQ (loaded.base, stored.steps) << "the saved counts are the loaded base";
    EXPECT_EQ (loaded.orders, stored.orders);
    EXPECT_FALSE (s->momentaryActive.get());
}

TEST (KXMomentary, TriggerNotesAreTheWhiteKeysFromTheRoot)
{
    struct Case
    {
        int root;
        std::array<int, KXSequencer::numTriggerNotes> notes;
    };

    // The notes are 15 white keys rising from C at 12 * (root + 1): root 0 starts at 12, root 3 at
    // 48, and root 5 at 72.
    const Case cases[]{
        {0, {12, 14, 16, 17, 19, 21, 23, 24, 26, 28, 29, 31, 33, 35, 36}},
        {3, {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72}},
        {5, {72, 74, 76, 77, 79, 81, 83, 84, 86, 88, 89, 91, 93, 95, 96}},
    };

    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);

    for (const auto& c : cases)
    {
        s.setTriggerRootNoteIndex (c.root);

        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ (s.triggerNotes[i].get(), c.notes[i]) << "root " << c.root << " pad " << i;
    }

    // At root 5, pad 7 is one octave above 72, which is 84.
    EXPECT_EQ (s.triggerNotes[7].get(), 84) << "C5 plays pad 7 at root 5";
    // Setting the root it already has sends no event, so four calls leave three entries.
    s.setTriggerRootNoteIndex (5);
    EXPECT_EQ (events.joined(), "triggerRootNoteChanged 0, triggerRootNoteChanged 3, triggerRootNoteChanged 5");

    // The index is stored unclamped, and every note it then yields falls outside 0..127.
    s.setTriggerRootNoteIndex (std::numeric_limits<int>::max());
    EXPECT_EQ (s.triggerRootNoteIndex.get(), std::numeric_limits<int>::max());

    for (const auto& note : s.triggerNotes)
        EXPECT_FALSE (juce::isPositiveAndBelow (note.get(), 128)) << "a root far out of range matches no MIDI note";
}
} // namespace
