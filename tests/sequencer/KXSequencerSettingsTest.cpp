/*
 * Drives each of eighteen settings through the same checks from one table. Storing the current
 * value sends nothing. A change notifies listeners and reports one begin, value, end gesture to
 * the host on the message thread. A change flagged as coming from the host is not reported back. A
 * change made on a worker thread appears only after the message loop is pumped. Further tests
 * cover a reported value that a float cannot hold exactly, two quick changes, pushes pending when
 * the processor is destroyed, a sequencer without host parameters, the pass counter reset and the
 * filter receiving its settings.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/KXFilter.h"
#include "support/KXHostGestures.h"
#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"
#include "support/KXTestHelpers.h"

namespace
{
// One setting under test: a setter storing its default, a change to another value that passes the
// fromHost flag through, the listener events expected in order, the host parameter index and the
// normalised value the host then holds.
struct SettingCase
{
    const char* name;
    std::function<void (KXSequencer&)> setStoredValue;
    std::function<void (KXSequencer&, bool fromHost)> change;
    std::vector<juce::String> events;
    int parameter; // -1: no host parameter
    // The examples are consistent with dividing the index by the largest index. Index 4 of 0..5
    // gives 0.8, 10 of 0..14 gives 10/14, and 1 of 0..2 gives 0.5. Cutoff 20 reports 0 and
    // resonance 15 reports 1.
    float reported;
};

// Values that a float represents exactly, so the host's answer to the push decodes to the value
// stored and changes nothing.
const std::vector<SettingCase> settingCases{
    {"dry/wet",
     [] (KXSequencer& s) { s.setDryWet (1.0, false); },
     [] (KXSequencer& s, bool h) { s.setDryWet (0.25, h); },
     {"dryWetChanged 0.25000000"},
     0,
     0.25f},
    {"gate",
     [] (KXSequencer& s) { s.setSlicedDuration (1.0, false); },
     [] (KXSequencer& s, bool h) { s.setSlicedDuration (0.75, h); },
     {"slicedDurationChanged 0.75000000"},
     1,
     0.75f},
    {"smooth",
     [] (KXSequencer& s) { s.setFadesBetweenSlices (0.5, false); },
     [] (KXSequencer& s, bool h) { s.setFadesBetweenSlices (0.125, h); },
     {"fadesBetweenSlicesChanged 0.12500000"},
     2,
     0.125f},
    {"complexity",
     [] (KXSequencer& s) { s.setComplexity (0.4, false, true); },
     [] (KXSequencer& s, bool h) { s.setComplexity (0.5, h, true); },
     {"complexityChanged 0.50000000", "sequencesWereUpdated"},
     3,
     0.5f},
    {"length",
     [] (KXSequencer& s) { s.setNumOfStepsIndex (3, false); },
     [] (KXSequencer& s, bool h) { s.setNumOfStepsIndex (4, h); },
     {"numOfStepsIndexChanged 4 true", "sequenceRangeChanged 0 31"},
     4,
     0.8f},
    {"quantization",
     [] (KXSequencer& s) { s.setQuantization (KXNoteLength::eighth, false); },
     [] (KXSequencer& s, bool h) { s.setQuantization (KXNoteLength::sixteenth, h); },
     {"quantizationChanged 10"},
     5,
     10.0f / 14.0f},
    {"motion",
     [] (KXSequencer& s) { s.setMotion (KXMotion::forward, false); },
     [] (KXSequencer& s, bool h) { s.setMotion (KXMotion::backward, h); },
     {"motionChanged 1"},
     6,
     0.5f},
    {"infinity steps",
     [] (KXSequencer& s) { s.setInfinitySteps (1, false); },
     [] (KXSequencer& s, bool h) { s.setInfinitySteps (64, h); },
     {"infinityStepsChanged 64"},
     7,
     1.0f},
    {"infinity",
     [] (KXSequencer& s) { s.setInfinityActive (false, false); },
     [] (KXSequencer& s, bool h) { s.setInfinityActive (true, h); },
     {"infinityActiveChanged true"},
     8,
     1.0f},
    {"stereo",
     [] (KXSequencer& s) { s.setStereoSequencerActive (true, false); },
     [] (KXSequencer& s, bool h) { s.setStereoSequencerActive (false, h); },
     {"stereoSequencerActiveChanged false"},
     9,
     0.0f},
    {"link",
     [] (KXSequencer& s) { s.setLinkSequencersActive (false, false); },
     [] (KXSequencer& s, bool h) { s.setLinkSequencersActive (true, h); },
     {"linkSequencersActiveChanged true"},
     10,
     1.0f},
    {"lock steps",
     [] (KXSequencer& s) { s.setLockStepsActive (false, false); },
     [] (KXSequencer& s, bool h) { s.setLockStepsActive (true, h); },
     {"lockStepsActiveChanged true"},
     11,
     1.0f},
    {"bypass",
     [] (KXSequencer& s) { s.setBypassActive (false, false); },
     [] (KXSequencer& s, bool h) { s.setBypassActive (true, h); },
     {"baypassChanged true"},
     12,
     1.0f},
    {"cutoff",
     [] (KXSequencer& s) { s.setFilterFrequency (17000.0f, false); },
     [] (KXSequencer& s, bool h) { s.setFilterFrequency (20.0f, h); },
     {"filterFrequencyChanged 20"},
     13,
     0.0f},
    {"resonance",
     [] (KXSequencer& s) { s.setFilterResonance (1.0f, false); },
     [] (KXSequencer& s, bool h) { s.setFilterResonance (15.0f, h); },
     {"filterResonanceChanged 15"},
     14,
     1.0f},
    {"filter on",
     [] (KXSequencer& s) { s.setFilterActive (false, false); },
     [] (KXSequencer& s, bool h) { s.setFilterActive (true, h); },
     {"filterActiveChanged true"},
     15,
     1.0f},
    {"filter type",
     [] (KXSequencer& s) { s.setFilterType (KXFilterType::lowPass, false); },
     [] (KXSequencer& s, bool h) { s.setFilterType (KXFilterType::bandPass, h); },
     {"filterTypeChanged 1"},
     16,
     0.5f},
    {"random type",
     [] (KXSequencer& s) { s.setRandomType (KXRandomType::random); },
     [] (KXSequencer& s, bool) { s.setRandomType (KXRandomType::remix); },
     {"randomTypeChanged 1"},
     -1,
     0.0f},
};

// Builds the begin, value, end text of one gesture, with the value printed by juce::String
// (float). A setting without a parameter expects no gesture at all.
juce::String gestureFor (const SettingCase& c)
{
    if (c.parameter < 0)
        return {};

    const auto p = juce::String (c.parameter);
    return "begin " + p + ", value " + p + " " + juce::String (c.reported) + ", end " + p;
}

juce::String joined (const std::vector<juce::String>& events)
{
    juce::StringArray all;

    for (const auto& e : events)
        all.add (e);

    return all.joinIntoString (", ");
}

TEST (KXSequencerSettings, AnUnchangedValueSendsNothing)
{
    for (const auto& c : settingCases)
    {
        KXTest::WatchedSequencer watched;
        auto& [hosted, events, host] = watched;
        // A non-zero pass count shows that storing the current infinity settings does not restart
        // it, while a real change would.
        hosted.sequencer.infinityCounter = 3;

        c.setStoredValue (hosted.sequencer);

        EXPECT_EQ (events.joined(), "") << c.name;
        EXPECT_EQ (host.joined(), "") << c.name;
        EXPECT_EQ (hosted.sequencer.infinityCounter.get(), 3) << c.name;
    }
}

TEST (KXSequencerSettings, AChangeNotifiesAndReportsOneGestureToTheHost)
{
    for (const auto& c : settingCases)
    {
        KXTest::WatchedSequencer watched;
        auto& [hosted, events, host] = watched;

        // With fromHost false the sequencer reports the change to the host; with fromHost true, in
        // the next test, it must not.
        c.change (hosted.sequencer, false);

        EXPECT_EQ (events.joined(), joined (c.events)) << c.name;
        EXPECT_EQ (host.joined(), gestureFor (c)) << c.name;

        for (const auto& m : host.messages())
            EXPECT_TRUE (m.onMessageThread) << c.name;

        if (c.parameter >= 0)
        {
            EXPECT_EQ (hosted.parameter (c.parameter).getValue(), c.reported) << c.name;
        }
    }
}

TEST (KXSequencerSettings, AChangeFromTheHostIsNotReportedBack)
{
    for (const auto& c : settingCases)
    {
        KXTest::WatchedSequencer watched;
        auto& [hosted, events, host] = watched;

        c.change (hosted.sequencer, true);

        EXPECT_EQ (events.joined(), joined (c.events)) << c.name;
        // Listeners still hear the change; only the report to the host is suppressed, so a host's
        // own value is not echoed back to it.
        EXPECT_EQ (host.joined(), "") << c.name;
    }
}

TEST (KXSequencerSettings, AChangeOnAnotherThreadArrivesLaterOnTheMessageThread)
{
    for (const auto& c : settingCases)
    {
        KXTest::WatchedSequencer watched;
        auto& [hosted, events, host] = watched;

        // The change runs on a worker thread that is joined at once. Notifications and the gesture
        // are posted, so nothing shows until the loop is pumped.
        std::thread ([&] { c.change (hosted.sequencer, false); }).join();

        EXPECT_EQ (events.joined(), "") << c.name;
        EXPECT_EQ (host.joined(), "") << c.name;

        KXTest::pumpMessages();

        EXPECT_EQ (events.joined(), joined (c.events)) << c.name;
        EXPECT_EQ (host.joined(), gestureFor (c)) << c.name;

        for (const auto& m : host.messages())
            EXPECT_TRUE (m.onMessageThread) << c.name;
    }
}

TEST (KXSequencerSettings, AReportedValueComesBackAsTheHostHoldsIt)
{
    KXTest::WatchedSequencer watched;
    auto& [hosted, events, host] = watched;

    hosted.sequencer.setDryWet (0.3, false);

    // 0.3 has no exact float. The host keeps 0.3f, and its answer to the push is stored as the
    // double of 0.3f. That value prints as 0.30000001 and fires a second event, while the host
    // sees one gesture.
    EXPECT_EQ (events.joined(), "dryWetChanged 0.30000000, dryWetChanged 0.30000001");
    EXPECT_EQ (hosted.sequencer.dryWet.get(), static_cast<double> (0.3f));
    EXPECT_EQ (host.joined(), "begin 0, value 0 0.3, end 0");
}

TEST (KXSequencerSettings, TwoQuickChangesOnTheAudioThreadEndAtTheLastValue)
{
    KXTest::WatchedSequencer watched;
    auto& [hosted, events, host] = watched;

    std::thread (
        [&]
        {
            hosted.sequencer.setDryWet (0.5, false);
            hosted.sequencer.setDryWet (0.6, false);
        })
        .join();

    KXTest::pumpMessages();

    EXPECT_EQ (hosted.sequencer.dryWet.get(), static_cast<double> (0.6f));
    EXPECT_EQ (hosted.parameter (0).getValue(), 0.6f);
    // Each change posts its own gesture, and they are delivered in order, so the model and the
    // parameter both end at 0.6f.
    EXPECT_EQ (host.joined(), "begin 0, value 0 0.5, end 0, begin 0, value 0 0.6, end 0");
}

TEST (KXSequencerSettings, PassCountRestartsOnlyWhenThePassLengthOrModeChanges)
{
    KXSequencer s (nullptr, nullptr);

    // Starting from 3, setInfinitySteps (4) changes the length from 1 and resets the count to 0.
    // From 2, setInfinityActive (true) changes the mode and resets it. Repeating both values
    // afterwards changes nothing, so the count stays 2.
    s.infinityCounter = 3;
    s.setInfinitySteps (4, false);
    EXPECT_EQ (s.infinityCounter.get(), 0);

    s.infinityCounter = 2;
    s.setInfinityActive (true, false);
    EXPECT_EQ (s.infinityCounter.get(), 0);

    s.infinityCounter = 2;
    s.setInfinitySteps (4, false);
    s.setInfinityActive (true, false);
    EXPECT_EQ (s.infinityCounter.get(), 2);
}

TEST (KXSequencerSettings, StereoAndLinkSwitchesLeaveTheSequencesAlone)
{
    KXSequencer s (nullptr, nullptr);
    s.setStep (0, 2, {false, false, 5}, false);
    s.setStep (1, 2, {false, true, 9}, false);

    s.setStereoSequencerActive (false, false);
    s.setStereoSequencerActive (true, false);
    s.setLinkSequencersActive (true, false);

    EXPECT_EQ (s.getStep (0, 2), (KXStep{false, false, 5}));
    EXPECT_EQ (s.getStep (1, 2), (KXStep{false, true, 9}));
}

TEST (KXSequencerSettings, APushPostedJustBeforeTheProcessorGoesNeverRuns)
{
    KXTest::HostedSequencer hosted;

    std::thread (
        [&]
        {
            // Both pushes are posted from a worker thread and are still pending when the processor
            // is destroyed below.
            hosted.sequencer.setDryWet (0.5, false);
            hosted.sequencer.setFilterType (KXFilterType::highPass, false);
        })
        .join();

    hosted.processor.reset();

    // The posted pushes would reach the deleted parameters here; the address sanitizer build
    // reports any such use.
    KXTest::pumpMessages();
}

TEST (KXSequencerSettings, WithoutHostParametersNothingIsPushed)
{
    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);

    s.setDryWet (0.3, false);
    // Listener events still arrive, including the one posted from the worker thread, with no host
    // parameter to push to.
    std::thread ([&] { s.setMotion (KXMotion::pingPong, false); }).join();
    KXTest::pumpMessages();

    EXPECT_EQ (events.joined(), "dryWetChanged 0.30000000, motionChanged 2");
}
} // namespace

namespace
{
TEST (KXSequencerSettings, FilterSettingsReachTheFilter)
{
    KXTest::WatchedSequencer watched;
    auto& [hosted, events, host] = watched;
    auto& s = hosted.sequencer;
    // A 32000 Hz sample rate, 512-sample blocks and two channels put half the sample rate at
    // 16000, below the requested 20000.
    s.filter->prepare ({32000.0, 512, 2});

    s.setFilterFrequency (20000.0f, false);
    s.setFilterResonance (15.0f, false);
    s.setFilterType (KXFilterType::highPass, false);
    s.setFilterActive (true, false);

    EXPECT_EQ (s.filterFrequency.get(), 20000.0f) << "the requested cutoff, not the one the filter can reach";
    EXPECT_EQ (s.filter->getTargetFrequency(), 20000.0f);
    EXPECT_EQ (s.filter->getTargetResonance(), 15.0f);
    EXPECT_EQ (s.filter->getTargetType(), KXFilterType::highPass);
    EXPECT_TRUE (s.filter->isActive());
    EXPECT_EQ (s.filter->getCurrentOnOff(), 0.0f) << "switched in by a ramp";
    // One gesture per setter, in call order: 13 cutoff, 14 resonance, 16 type, 15 on. Each is
    // normalised to 1.
    EXPECT_EQ (host.joined(), "begin 13, value 13 1, end 13, begin 14, value 14 1, end 14, "
                              "begin 16, value 16 1, end 16, begin 15, value 15 1, end 15");

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    // One block of silence advances the ramps. The cutoff settles at 15999, just under 16000, and
    // the on/off ramp reaches 1.
    s.filter->process (juce::dsp::AudioBlock<float> (silence));

    EXPECT_EQ (s.filter->getCurrentCutoff(), 15999.0f);
    EXPECT_EQ (s.filter->getCurrentOnOff(), 1.0f);
}
} // namespace
