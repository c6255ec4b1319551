/*
 * Tests KXPlayhead on its own: defaults, the step length table, tempo changes, rejected tempos and
 * rates, own-transport play and stop, locking and notification delivery. The playhead is built
 * around a KXTest::TestProcessor whose callback lock it shares, and a Recorder listener logs every
 * sync, transport and tempo notification and counts measurement updates. Threads in the later
 * tests hold that lock, or call setters, to show which setters wait for a block in progress and
 * that notifications from another thread arrive only once the message queue runs.
 */
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KXPlayhead.h"
#include "support/KXTestHelpers.h"
#include "support/KXTestProcessor.h"

namespace
{
struct Recorder : KXPlayhead::Listener
{
    // Each callback appends its argument, so a test can check both how many notifications came and
    // what each carried.
    void syncToHostChanged (bool sync) override { syncs.push_back (sync); }
    void transportChanged (bool playing) override { transports.push_back (playing); }
    void tempoChanged (double bpm) override { tempos.push_back (bpm); }
    // Only counted: the notification carries no value.
    void sampleMesuramentWasUpdate() override { ++measurements; }

    std::vector<bool> syncs, transports;
    std::vector<double> tempos;
    int measurements = 0;
};

struct PlayheadTest : ::testing::Test
{
    PlayheadTest() { playhead.addListener (&recorder); }
    ~PlayheadTest() override { playhead.removeListener (&recorder); }

    KXTest::TestProcessor processor;
    // Declared after processor, so it is built from an already constructed processor.
    KXPlayhead playhead{processor};
    Recorder recorder;
};
} // namespace

TEST_F (PlayheadTest, StartsSynchronisedStoppedAt120)
{
    EXPECT_EQ (playhead.getSamplePosition(), 0);
    EXPECT_EQ (playhead.getSampleRate(), 44100.0);
    EXPECT_EQ (playhead.getTempo(), 120.0);
    EXPECT_TRUE (playhead.isSyncToHost());
    EXPECT_FALSE (playhead.isPlaying());
}

TEST_F (PlayheadTest, StepLengthTableAtTwoRatesAndTempos)
{
    struct Case
    {
        double rate, bpm;
        std::array<double, 15> expected;
    };

    // Each row lists the 15 lengths in samples as fractions of a whole note; at 44100 Hz and 120
    // bpm the whole note is 4 beats of 0.5 s, 88200 samples, index 4 is a third of it (29400) and
    // index 14 a 64th (1378.125).
    const std::vector<Case> cases{
        {44100.0,
         120.0,
         {88200, 132300, 44100, 66150, 29400, 22050, 33075, 14700, 11025, 7350, 5512.5, 3675, 2756.25, 1837.5,
          1378.125}},
        {48000.0,
         120.0,
         {96000, 144000, 48000, 72000, 32000, 24000, 36000, 16000, 12000, 8000, 6000, 4000, 3000, 2000, 1500}},
        {48000.0,
         90.0,
         {128000, 192000, 64000, 96000, 128000.0 / 3.0, 32000, 48000, 64000.0 / 3.0, 16000, 32000.0 / 3.0, 8000,
          16000.0 / 3.0, 4000, 8000.0 / 3.0, 2000}},
    };

    for (const auto& c : cases)
    {
        playhead.setSampleRate (c.rate);
        playhead.setTempo (c.bpm, false);
        // The table is recomputed here, so its values reflect the rate and tempo just set.
        playhead.updateSampleMeasurements();

        EXPECT_DOUBLE_EQ (playhead.getWholeNoteLength(), c.expected[0]);
        EXPECT_DOUBLE_EQ (playhead.getQuarterNoteLength(), c.expected[0] / 4.0);

        for (int i = 0; i < 15; ++i)
            EXPECT_DOUBLE_EQ (playhead.getStepLength (i), c.expected[static_cast<size_t> (i)])
                << "rate " << c.rate << " bpm " << c.bpm << " note length " << i;
    }

    // The usual values are exact, not merely close.
    playhead.setSampleRate (44100.0);
    // Same tempo as the playhead already holds.
    playhead.setTempo (120.0, false);
    EXPECT_EQ (playhead.getStepLength (4), 29400.0);
    EXPECT_EQ (playhead.getStepLength (9), 7350.0);
    EXPECT_EQ (playhead.getStepLength (14), 1378.125);
}

TEST_F (PlayheadTest, UpdateNotifiesMeasurement)
{
    playhead.updateSampleMeasurements();
    EXPECT_EQ (recorder.measurements, 1);
}

TEST_F (PlayheadTest, TempoRescalesPositionToStayOnTheBeat)
{
    // The position is scaled by old over new tempo to stay on the same beat: 1001 × 120 / 60 =
    // 2002.
    playhead.setSamplePosition (1001);
    playhead.setTempo (60.0, false);
    EXPECT_EQ (playhead.getSamplePosition(), 2002);
    EXPECT_EQ (recorder.tempos, std::vector<double>{60.0});
    EXPECT_EQ (recorder.measurements, 1);

    playhead.setTempo (120.0, false);
    playhead.setSamplePosition (1001);
    // 1001 × 120 / 90 = 1334.67, kept as 1334: the fractional sample is dropped, not rounded.
    playhead.setTempo (90.0, false);
    EXPECT_EQ (playhead.getSamplePosition(), 1334);
}

TEST_F (PlayheadTest, SameTempoDoesNothing)
{
    playhead.setSamplePosition (1001);
    playhead.setTempo (120.0, false);
    EXPECT_EQ (playhead.getSamplePosition(), 1001);
    EXPECT_TRUE (recorder.tempos.empty());
    EXPECT_EQ (recorder.measurements, 0);
}

TEST_F (PlayheadTest, UnusableTempoIsIgnored)
{
    playhead.setSamplePosition (5000);

    // Zero, negative, NaN, infinite and a tiny positive tempo are all refused: tempo, position and
    // the step table stay, and no listener hears of it.
    for (const auto bpm :
         {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e-306})
        playhead.setTempo (bpm, false);

    EXPECT_EQ (playhead.getTempo(), 120.0);
    EXPECT_EQ (playhead.getSamplePosition(), 5000);
    // 11025 is an eighth of the whole note at 120 bpm, so the table was not rebuilt.
    EXPECT_EQ (playhead.getStepLength (8), 11025.0);
    EXPECT_TRUE (recorder.tempos.empty());
}

TEST_F (PlayheadTest, PlayWhilePlayingRestartsOwnTransportAndNotifiesOnce)
{
    // Own transport: starting play rewinds to sample 0.
    playhead.setSyncToHost (false, false);
    playhead.setSamplePosition (777);
    playhead.setPlaying (true, false);
    EXPECT_EQ (playhead.getSamplePosition(), 0);

    playhead.setSamplePosition (555);
    // Play while already playing rewinds again but reports nothing new: one transport and one
    // measurement notification in all.
    playhead.setPlaying (true, false);
    EXPECT_EQ (playhead.getSamplePosition(), 0);

    EXPECT_EQ (recorder.transports, std::vector<bool>{true});
    EXPECT_EQ (recorder.measurements, 1);
}

TEST_F (PlayheadTest, PlayWhileSynchronisedAndStopKeepPosition)
{
    // While synchronised to the host, play keeps the position.
    playhead.setSamplePosition (777);
    playhead.setPlaying (true, false);
    EXPECT_EQ (playhead.getSamplePosition(), 777);

    // Stopping keeps the position even on the own transport.
    playhead.setSyncToHost (false, false);
    playhead.setPlaying (false, false);
    EXPECT_EQ (playhead.getSamplePosition(), 777);
    EXPECT_EQ (recorder.transports, (std::vector<bool>{true, false}));
}

TEST_F (PlayheadTest, SyncNotifiesOnChangeOnly)
{
    // Setting the value it already has notifies nothing.
    playhead.setSyncToHost (true, false);
    EXPECT_TRUE (recorder.syncs.empty());

    playhead.setSyncToHost (false, true);
    EXPECT_EQ (recorder.syncs, std::vector<bool>{false});
}

TEST_F (PlayheadTest, UnchangedSyncDoesNotWaitForTheCallbackLock)
{
    // The thread holds the callback lock until release is set, standing in for a block that has
    // not finished.
    std::atomic<bool> locked{false}, release{false};
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            locked = true;
            while (!release)
                std::this_thread::yield();
        });

    while (!locked)
        std::this_thread::yield();

    // The same value returns before taking the lock, so this call does not wait for the thread.
    playhead.setSyncToHost (true, false); // would deadlock here if it took the lock
    release = true;
    audio.join();
    EXPECT_TRUE (recorder.syncs.empty());
}

TEST_F (PlayheadTest, SettersWaitForTheBlockInProgress)
{
    // The thread keeps the lock for 50 ms and checks that setTempo has not returned meanwhile.
    std::atomic<bool> locked{false}, setterDone{false};
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            locked = true;
            juce::Thread::sleep (50);
            EXPECT_FALSE (setterDone.load());
        });

    while (!locked)
        std::this_thread::yield();

    // Blocks until the thread gives up the callback lock.
    playhead.setTempo (100.0, false);
    setterDone = true;
    audio.join();
    EXPECT_EQ (playhead.getTempo(), 100.0);
}

TEST_F (PlayheadTest, NotificationsFromAnotherThreadArriveLaterWithCurrentValues)
{
    // Setters called off the message thread post their notifications instead of calling listeners
    // directly.
    std::thread audio (
        [&]
        {
            playhead.setTempo (100.0, false);
            playhead.setSyncToHost (false, false);
            playhead.setPlaying (true, false);
        });
    audio.join();

    // Nothing has been delivered yet, since the message queue has not run.
    EXPECT_TRUE (recorder.tempos.empty());

    // Changed again before delivery: the posted calls report the values current at delivery,
    // except the transport, which reports the value that was passed.
    playhead.setTempo (140.0, false);
    recorder.tempos.clear();
    // The posted tempo notification reads the tempo at delivery, 140, so the earlier 100 is never
    // reported.
    KXTest::pumpMessages();

    ASSERT_EQ (recorder.tempos.size(), 1u);
    EXPECT_EQ (recorder.tempos[0], 140.0);
    EXPECT_EQ (recorder.syncs, std::vector<bool>{false});
    EXPECT_EQ (recorder.transports, std::vector<bool>{true});
}

TEST_F (PlayheadTest, AdvanceAndDefaults)
{
    // Advance adds to the position: 512 + 100 = 612.
    playhead.advance (512);
    playhead.advance (100);
    EXPECT_EQ (playhead.getSamplePosition(), 612);

    playhead.setSampleRate (96000.0);
    // A zero or NaN rate is ignored, leaving 96000.
    playhead.setSampleRate (0.0);
    playhead.setSampleRate (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (playhead.getSampleRate(), 96000.0);

    playhead.setTempo (77.0, false);
    playhead.setSyncToHost (false, false);
    // Restores position 0, 44100 Hz, 120 bpm, sync on and stopped, and rebuilds the step table.
    playhead.setDefaults();
    EXPECT_EQ (playhead.getSamplePosition(), 0);
    EXPECT_EQ (playhead.getSampleRate(), 44100.0);
    EXPECT_EQ (playhead.getTempo(), 120.0);
    EXPECT_TRUE (playhead.isSyncToHost());
    EXPECT_FALSE (playhead.isPlaying());
    EXPECT_EQ (playhead.getStepLength (8), 11025.0);
}
