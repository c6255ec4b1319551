/*
 * Tests KXProcessor as a host sees it: its identity and capabilities, the seventeen parameters in
 * fixed order, the bus layouts it accepts, the sizes prepareToPlay derives from the rate, a dry
 * mix from the first sample when the effect is off, filter changes racing a prepare, and saving
 * and restoring host state. layout builds a one-input, one-output bus layout for
 * checkBusesLayoutSupported and setBusesLayout; rampLength measures how many samples a linear
 * smoother takes after a jump. Many tests end by running the message queue, delivering the
 * notifications their setters posted.
 */
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/KXFilter.h"
#include "engine/KXProcessor.h"
#include "engine/KXRenderer.h"
#include "foundation/KXGlobal.h"
#include "manager/KXMidiMappingsManager.h"
#include "sequencer/KXSequencer.h"
#include "support/KXHostGestures.h"
#include "support/KXTestHelpers.h"

namespace
{
using Set = juce::AudioChannelSet;

// One input bus and one output bus.
juce::AudioProcessor::BusesLayout layout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}

/** Samples a linear ramp still has to go after a jump of its target. */
int rampLength (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp)
{
    // The count of steps does not depend on the size of the jump for a linear smoother, so any
    // jump measures the ramp; a jump of 1 is used here.
    const auto start = ramp.getTargetValue();
    ramp.setTargetValue (start + 1.0f);
    int samples = 0;

    // Counts getNextValue calls until the smoother reaches its target.
    while (ramp.isSmoothing())
    {
        ramp.getNextValue();
        ++samples;
    }

    // Puts the smoother back to its starting value, with no ramp left running.
    ramp.setCurrentAndTargetValue (start);
    return samples;
}
} // namespace

TEST (KXProcessor, IdentityTowardsTheHost)
{
    // A fresh processor, never prepared.
    KXProcessor processor;

    EXPECT_EQ (processor.getName(), "Vellip");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Only one program: setting another or renaming it leaves program 0 named "Default".
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    ASSERT_NE (processor.getBypassParameter(), nullptr);
    // The bypass parameter is the thirteenth, index 12, of the host list.
    EXPECT_EQ (processor.getBypassParameter(), processor.getParameters()[12]);
    EXPECT_EQ (processor.getBypassParameter()->getName (100), "BYPASS");

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
}

TEST (KXProcessor, ThePlayheadStartsSynchronisedAndStoppedAt120)
{
    KXProcessor processor;

    EXPECT_EQ (processor.playhead.getSamplePosition(), 0);
    EXPECT_EQ (processor.playhead.getSampleRate(), 44100.0);
    EXPECT_EQ (processor.playhead.getTempo(), 120.0);
    EXPECT_TRUE (processor.playhead.isSyncToHost());
    EXPECT_FALSE (processor.playhead.isPlaying());
    EXPECT_EQ (processor.levelMeters.getLeftLevel(), 0.0f);
    EXPECT_EQ (processor.levelMeters.getRightLevel(), 0.0f);
}

TEST (KXProcessor, SeventeenHostParametersInTheirFixedOrder)
{
    KXProcessor processor;
    auto& sequencer = *processor.manager.sequencer;

    // Each parameter is identified by its index in every saved project; the names are those the
    // host shows, and setting one through the host reaches its own setting.
    const auto& parameters = processor.getParameters();
    // Seventeen parameters; index i must report i and the name at names[i].
    ASSERT_EQ (parameters.size(), 17);

    const char* names[] = {"WET",
                           "GATE",
                           "SMOOTH",
                           "COMPLEXITY",
                           "SEQUENCERS LENGTH",
                           "Quantization",
                           "MOTION",
                           "INFINITY STEPS",
                           "INFINITY ACTIVE",
                           "STEREO SEQUENCERS",
                           "LINK L-R",
                           "LOCK STEPS ACTIVE",
                           "BYPASS",
                           "FILTER",
                           "RES",
                           "FILTER ACTIVE",
                           "FILTER TYPE"};

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getParameterIndex(), i);
        EXPECT_EQ (parameters[i]->getName (100), names[i]) << "index " << i;
    }

    // Normalised values from the host: 0.25 becomes a mix of 0.25, 1.0 on bypass turns it on, and
    // 1.0 on filter type selects the high-pass type.
    parameters[0]->setValueNotifyingHost (0.25f);
    parameters[12]->setValueNotifyingHost (1.0f);
    parameters[16]->setValueNotifyingHost (1.0f);
    EXPECT_DOUBLE_EQ (sequencer.dryWet.get(), 0.25);
    EXPECT_TRUE (sequencer.bypassActive.get());
    EXPECT_EQ (sequencer.filterType.get(), KXFilterType::highPass);
    KXTest::pumpMessages();
}

TEST (KXProcessor, BusLayouts)
{
    KXProcessor processor;

    struct Case
    {
        Set input, output;
        bool accepted;
    };

    // Only a stereo or a mono pair with both sides alike is accepted; mixed, disabled, surround
    // and discrete layouts are refused.
    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},         {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},     {Set::disabled(), Set::mono(), false},
        {Set::stereo(), Set::disabled(), false},     {Set::create5point1(), Set::create5point1(), false},
        {Set::createLCR(), Set::createLCR(), false}, {Set::discreteChannels (2), Set::discreteChannels (2), false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " in, " << c.output.getDescription() << " out";

    // A refused layout leaves the mono layout just set in place, one output channel.
    EXPECT_TRUE (processor.setBusesLayout (layout (Set::mono(), Set::mono())));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (processor.setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

TEST (KXProcessor, PrepareSizesAtTwoRates)
{
    struct Case
    {
        double rate;
        int buffer, liveRamp, filterAndWetRamp, meterFall;
        double wholeNote, sixteenthTriplet;
    };

    // 0.005 in single precision is a hair under 0.005: the filter and the wet amount ramp over
    // 239 samples at 48 kHz where the live input, in double precision, ramps over 240.
    for (const auto& c : {Case{48000.0, 384000, 240, 239, 24000, 96000.0, 4000.0},
                          Case{44100.0, 352800, 220, 220, 22050, 88200.0, 3675.0}})
    {
        SCOPED_TRACE (c.rate);
        KXProcessor processor;
        auto& sequencer = *processor.manager.sequencer;
        // Block size 256 does not enter any of the sizes checked below.
        processor.prepareToPlay (c.rate, 256);

        for (int k = 0; k < 2; ++k)
        {
            // Both channel engines hold 8 s of audio: 384000 at 48 kHz, 352800 at 44.1 kHz.
            EXPECT_EQ (sequencer.renderer->getChannelEngine (k).getCapacity(), c.buffer);
            // 5 ms of live input ramp: 240 samples at 48 kHz, 220 at 44.1 kHz.
            EXPECT_EQ (sequencer.renderer->getChannelEngine (k).getLiveInputRampSamples(), c.liveRamp);
        }

        EXPECT_EQ (sequencer.filter->getRampLengthSamples(), c.filterAndWetRamp);
        EXPECT_EQ (rampLength (sequencer.wetSmoother), c.filterAndWetRamp);
        // The meters fall over half a second: 24000 or 22050 samples.
        EXPECT_EQ (processor.levelMeters.getFallSamples(), c.meterFall);
        EXPECT_EQ (processor.playhead.getSampleRate(), c.rate);
        EXPECT_EQ (processor.playhead.getWholeNoteLength(), c.wholeNote);
        // Index 11 is 1/24 of the whole note: 96000 / 24 = 4000 at 48 kHz, 88200 / 24 = 3675 at
        // 44.1 kHz.
        EXPECT_EQ (processor.playhead.getStepLength (11), c.sixteenthTriplet);
    }
}

TEST (KXProcessor, PrepareStartsTheWetAmountWhereItIs)
{
    KXProcessor processor;
    auto& sequencer = *processor.manager.sequencer;

    // A mix set before prepare becomes the smoother's starting value, with no ramp from elsewhere.
    sequencer.setDryWet (0.3, true);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (sequencer.wetSmoother.getCurrentValue(), 0.3f);
    EXPECT_FALSE (sequencer.wetSmoother.isSmoothing());

    // With bypass on, the wet amount starts at 0 even though the mix setting is still 0.3.
    sequencer.setBypassActive (true, true);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (sequencer.wetSmoother.getCurrentValue(), 0.0f);
    EXPECT_FALSE (sequencer.wetSmoother.isSmoothing());
    KXTest::pumpMessages();
}

TEST (KXProcessor, FilterSettingsDuringPrepare)
{
    // The host may prepare again while the window or an automation thread sets the filter; the
    // filter is prepared under its own lock (the thread sanitizer build watches).
    KXProcessor processor;
    auto& sequencer = *processor.manager.sequencer;
    // Set by the automation thread when its loop ends, so the prepare loop below knows when to
    // stop.
    std::atomic<bool> done{false};

    // A bounded number of changes: each one posts notifications to the message thread, and an
    // unbounded loop floods its queue (very slow under the sanitizers).
    std::thread automation (
        [&]
        {
            // Every value lies in its range: frequency 100 to 5099 Hz, resonance 1 to 14, and one
            // of three filter types.
            for (int i = 0; i < 2000; ++i)
            {
                sequencer.setFilterFrequency (static_cast<float> (100 + i % 5000), true);
                sequencer.setFilterResonance (static_cast<float> (1 + i % 14), true);
                sequencer.setFilterType (static_cast<KXFilterType> (i % 3), true);
                sequencer.setFilterActive (i % 2 == 0, true);
            }
            done = true;
        });

    // At least four prepares, continuing while the automation thread runs, alternating 44100 and
    // 96000 Hz with blocks of 64 to 256 samples.
    for (int i = 0; i < 4 || !done; ++i)
        processor.prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, 64 * (1 + i % 4));

    automation.join();
    // A last prepare at 96 kHz after the thread has finished, so the check below sees a settled
    // rate.
    processor.prepareToPlay (96000.0, 256);
    KXTest::pumpMessages();

    // 479 rather than 480 = 0.005 × 96000, for the single-precision reason given in
    // PrepareSizesAtTwoRates.
    EXPECT_EQ (processor.manager.sequencer->filter->getRampLengthSamples(), 479);
}

TEST (KXProcessor, TheMixIsDryFromTheFirstSampleWhenTheEffectIsOff)
{
    // A fully dry mix with a filter that changes the wet signal: the mixers must start at their
    // proportions, not sweep from fully wet over their first 50 ms.
    for (const auto& [dryWet, bypass] : {std::pair{0.0, false}, std::pair{0.7, true}})
    {
        // Two ways the effect is off: a mix of 0, or bypass with a mix of 0.7; the active 100 Hz
        // filter would change the wet signal, so any wet share would show in the output.
        KXProcessor processor;
        auto& sequencer = *processor.manager.sequencer;
        sequencer.setDryWet (dryWet, true);
        sequencer.setBypassActive (bypass, true);
        sequencer.setFilterFrequency (100.0f, true);
        sequencer.setFilterActive (true, true);

        for (const auto rate : {44100.0, 48000.0})
        {
            // Prepared again at a second rate, the mixers must start from their proportions again.
            processor.prepareToPlay (rate, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            // A sine with a different phase per channel, so channel mix-ups would be visible.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, std::sin (0.3f * static_cast<float> (i + ch)));

            // A copy of the input to compare against after processing.
            juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            // Sample for sample equality, not closeness: every sample must equal the input.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "sample " << i;
        }
    }

    KXTest::pumpMessages();
}

TEST (KXProcessor, HostStateRoundTrip)
{
    KXProcessor first;
    juce::MemoryBlock initial;
    first.getStateInformation (initial); // a new instance's first save settles on the default preset

    auto& sequencer = *first.manager.sequencer;
    sequencer.setDryWet (0.25, true);
    sequencer.setQuantization (KXNoteLength::sixteenthTriplet, true);
    sequencer.setStep (0, 3, KXStep{false, true, 7}, false);
    // A learn completed directly with controller 33, without a MIDI message, so it is saved with
    // the state.
    first.manager.midiMappingsManager->armLearn ("WET");
    first.manager.midiMappingsManager->completeLearn (33);
    juce::MemoryBlock saved;
    // The changed settings make the second save differ from the first.
    first.getStateInformation (saved);
    EXPECT_NE (saved, initial);

    // The chunk is the framework's binary form of one element named after the state tag.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    // The saved block decodes to a single element whose tag is the state tag.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), KXGlobal::stateXmlTag);

    KXProcessor second;
    // A second instance restored from the block saves byte for byte the same block, carrying the
    // quantization, the step and the mapping.
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock restored;
    second.getStateInformation (restored);
    EXPECT_EQ (restored, saved);
    EXPECT_EQ (second.manager.sequencer->quantization.get(), KXNoteLength::sixteenthTriplet);
    EXPECT_EQ (second.manager.sequencer->getStep (0, 3), (KXStep{false, true, 7}));
    EXPECT_EQ (second.manager.midiMappingsManager->getControllerNumber ("WET"), 33);
    KXTest::pumpMessages();
}

TEST (KXProcessor, RestoreAcceptsTheStateTagInAnyCaseAndIgnoresEverythingElse)
{
    KXProcessor source;
    juce::MemoryBlock saved;
    source.getStateInformation (saved); // a new instance's first save settles on the default preset
    source.manager.sequencer->setMotion (KXMotion::pingPong, true);
    saved.reset();
    source.getStateInformation (saved);
    // The second save carries the ping-pong motion; its element is renamed and re-encoded below.
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);

    // Encodes an element in the framework's binary form, as the processor's own save does.
    auto binary = [] (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (element, block);
        return block;
    };

    // What the target saves untouched; a restore that is refused must leave its next save equal to
    // this.
    KXProcessor target;
    juce::MemoryBlock before;
    target.getStateInformation (before);

    // Both the saved block and the motion show whether a restore took effect.
    auto restoreAndCompare = [&] (const juce::MemoryBlock& data, bool changes, const char* what)
    {
        target.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        juce::MemoryBlock after;
        target.getStateInformation (after);
        EXPECT_EQ (after != before, changes) << what;
        EXPECT_EQ (target.manager.sequencer->motion.get() == KXMotion::pingPong, changes) << what;
    };

    // A preset's element is refused as host state.
    xml->setTagName (KXGlobal::presetXmlTag);
    restoreAndCompare (binary (*xml), false, "a preset's element");

    xml->setTagName ("something_else");
    restoreAndCompare (binary (*xml), false, "another element");

    // Raw bytes, an empty block and the first half of a real state are all refused without
    // changing anything.
    const char garbage[] = "VC2!this is not a state at all";
    restoreAndCompare (juce::MemoryBlock (garbage, sizeof (garbage)), false, "arbitrary bytes");
    restoreAndCompare (juce::MemoryBlock(), false, "nothing");
    juce::MemoryBlock truncated (saved.getData(), saved.getSize() / 2);
    restoreAndCompare (truncated, false, "half a state");

    // The state tag in upper case is accepted: the tag is matched without regard to case.
    xml->setTagName (KXGlobal::stateXmlTag.toUpperCase());
    restoreAndCompare (binary (*xml), true, "the state tag in capitals");
    KXTest::pumpMessages();
}

TEST (KXProcessor, TheHostsStateCallsReportNoEditsBack)
{
    // Restored settings, and the default preset of a first save, reach the host with the state
    // call; reported one by one afterwards they would look like the user's edits, and could reach
    // a host that is already tearing the instance down.
    KXProcessor source;
    // The first save of a new instance settles on the default preset; the second carries a mix of
    // 0.25 and ping-pong motion.
    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    source.manager.sequencer->setDryWet (0.25, true);
    source.manager.sequencer->setMotion (KXMotion::pingPong, true);
    saved.reset();
    source.getStateInformation (saved);

    // The save and restore are run once from another thread, as a host may call them, and once
    // from this one.
    for (const auto fromHostThread : {true, false})
    {
        KXProcessor target;
        // Records the begin, value and end calls the processor sends to the host; joined gives
        // them as one string, empty when none were sent.
        KXTest::HostGestures host (target);

        // The first save, then the restore: neither may send any gesture to the host.
        auto saveAndRestore = [&]
        {
            juce::MemoryBlock first;
            target.getStateInformation (first);
            target.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        };

        if (fromHostThread)
            std::thread (saveAndRestore).join();
        else
            saveAndRestore();

        // Any notifications posted from the other thread run here, before the check.
        KXTest::pumpMessages();
        EXPECT_EQ (host.joined(), "") << fromHostThread;
        EXPECT_EQ (target.manager.sequencer->motion.get(), KXMotion::pingPong);

        // The window's changes are reported as ever.
        target.manager.sequencer->setDryWet (0.5, false);
        // A change made with notifying off still reaches the host as one gesture on parameter 0:
        // begin, value 0.5, end.
        EXPECT_EQ (host.joined(), "begin 0, value 0 0.5, end 0");
    }
}

TEST (KXProcessor, CreatesAnEditor)
{
    KXProcessor processor;
    // Declared after the processor, so the unique_ptr destroys the editor before the processor it
    // points to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, &processor);
}
