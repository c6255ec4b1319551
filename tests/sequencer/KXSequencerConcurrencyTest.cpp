/*
 * Runs three threads against one hosted sequencer at once. The first reads every field the block
 * processing reads, without the lock, and writes the playback counters. The second reads each host
 * parameter's value and text. The third makes 600 seeded edits through the model's setters and the
 * host parameters. Meanwhile the main thread pumps messages until the editor finishes, then stops
 * the readers. The expectations check only that the readers produced a positive checksum and that
 * more than 100 events reached the listener.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"
#include "support/KXTestHelpers.h"

namespace
{
/** Reads everything the block processing reads, without the lock, and writes what it
    publishes; returns a checksum so that the reads are not optimised away. */
long readAsTheAudioThreadDoes (KXSequencer& s, int pass)
{
    // Every read below feeds one running sum, so each unlocked read has to be performed.
    long sum = 0;
    const auto range = s.sequenceRange.get();

    for (int i = 0; i < KXSequencer::maxSteps; ++i)
        sum += s.getStep (0, i).numOfRepeats + s.getStep (1, i).numOfRepeats + (s.getStep (1, i).locked ? 1 : 0);

    sum += s.getNumOfSteps() + range.getStart() + range.getEnd();
    sum += static_cast<long> (s.dryWet.get() + s.slicedDuration.get() + s.fadesBetweenSlices.get());
    sum += static_cast<int> (s.quantization.get()) + static_cast<int> (s.motion.get()) + s.infinitySteps.get();
    sum += s.infinityActive.get() + s.stereoSequencerActive.get() + s.bypassActive.get() + s.momentaryActive.get();
    sum += s.linkSequencersActive.get() + s.lockStepsActive.get() + s.filterActive.get();

    for (const auto& note : s.triggerNotes)
        sum += note.get();

    // Writes the values the audio thread publishes, racing with the editor and the message thread.
    // pass % 16 keeps the step in 0..15 and the position in 0..0.9375, so pass 37 stores step 5
    // and position 0.3125.
    s.infinityCounter = s.infinityCounter.get() + 1;
    s.currentStep.store (pass % 16);
    s.playPosition.store ((pass % 16) / 16.0);
    return sum;
}

TEST (KXSequencerConcurrency, EditsAndLockFreeReadsDoNotRace)
{
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;
    KXTest::SequencerEvents events (s);

    // Cleared only after the editor thread has been joined, so both readers run through the whole
    // editing phase.
    std::atomic<bool> editing{true};
    std::atomic<long> checksum{0};

    std::thread audio (
        [&]
        {
            // At least one pass, however soon the editor ends.
            long sum = 0;
            int pass = 0;

            do
                sum += readAsTheAudioThreadDoes (s, pass++);
            while (editing.load());

            // Each reader adds its local sum to the shared atomic once, after its loop.
            checksum += sum;
        });

    std::thread hostReads (
        [&]
        {
            long sum = 0;

            // Reads every host parameter's value, and its text of at most 16 characters, while the
            // editor writes the same parameters.
            do
                for (auto* p : hosted.processor->getParameters())
                    sum += static_cast<long> (p->getValue() * 10.0f) + p->getText (p->getValue(), 16).length();
            while (editing.load());

            checksum += sum;
        });

    std::thread editor (
        [&]
        {
            // The fixed seed makes the 600 edits the same on every run.
            juce::Random random (1234);

            for (int i = 0; i < 600; ++i)
            {
                const auto side = static_cast<std::uint8_t> (random.nextInt (2));
                const auto step = static_cast<std::uint8_t> (random.nextInt (64));

                // i % 12 cycles through twelve kinds of edit, so each kind runs 50 times. Sides
                // are 0 or 1 and steps 0..63.
                switch (i % 12)
                {
                case 0:
                    s.setNumOfRepeatsForStep (side, step, static_cast<std::uint8_t> (random.nextInt (17)));
                    break;
                case 1:
                    s.setLockForStep (side, step);
                    break;
                case 2:
                    s.setNumOfStepsIndex (static_cast<std::uint8_t> (random.nextInt (6)), false);
                    break;
                case 3:
                    s.setMoveSequenceToRight();
                    break;
                case 4:
                    s.setMoveSequenceToLeft();
                    break;
                case 5:
                    s.setDryWet (random.nextDouble(), false);
                    break;
                case 6:
                    // The start is 0..7 and the end 8..15, so the start never exceeds the end.
                    s.setSequenceRange ({static_cast<unsigned char> (random.nextInt (8)),
                                         static_cast<unsigned char> (8 + random.nextInt (8))});
                    break;
                case 7:
                    s.setLinkSequencersActive (random.nextBool(), false);
                    break;
                case 8:
                    s.setComplexity (random.nextDouble(), false, true);
                    break;
                case 9:
                    s.setTriggerRootNoteIndex (random.nextInt (6));
                    break;
                case 10:
                    s.setMotion (static_cast<KXMotion> (random.nextInt (3)), false);
                    break;
                default:
                    hosted.parameter (random.nextInt (KXSequencer::numHostParameters)).setValue (random.nextFloat());
                    break;
                }
            }
        });

    // The message thread meanwhile delivers the posted notifications and host pushes, which
    // read the model and write it back through the host parameters.
    std::atomic<bool> editorDone{false};
    // Joining the editor on a helper thread leaves the main thread free to pump messages, so
    // posted notifications and host pushes run while edits are still being made; 60000 is the
    // limit passed to pumpUntil.
    std::thread waiter (
        [&]
        {
            editor.join();
            editorDone = true;
        });
    KXTest::pumpUntil ([&] { return editorDone.load(); }, 60000);
    waiter.join();

    editing = false;
    audio.join();
    hostReads.join();
    KXTest::pumpMessages();

    EXPECT_GT (checksum.load(), 0);
    EXPECT_GT (events.events.size(), 100u);
}
} // namespace
