#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/KXFilter.h"
#include "engine/KXProcessor.h"
#include "engine/KXRenderer.h"
#include "sequencer/KXSequencer.h"
#include "support/KXTestHelpers.h"

namespace
{
using Set = juce::AudioChannelSet;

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
    const auto start = ramp.getTargetValue();
    ramp.setTargetValue (start + 1.0f);
    int samples = 0;

    while (ramp.isSmoothing())
    {
        ramp.getNextValue();
        ++samples;
    }

    ramp.setCurrentAndTargetValue (start);
    return samples;
}
} // namespace

TEST (KXProcessor, IdentityTowardsTheHost)
{
    KXProcessor processor;

    EXPECT_EQ (processor.getName(), "Vellip");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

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
    ASSERT_EQ (parameters.size(), 17);

    const char* names[] = {"WET",           "GATE",           "SMOOTH",        "COMPLEXITY",
                           "SEQUENCERS LENGTH", "Quantization", "MOTION",        "INFINITY STEPS",
                           "INFINITY ACTIVE", "STEREO SEQUENCERS", "LINK L-R",   "LOCK STEPS ACTIVE",
                           "BYPASS",        "FILTER",         "RES",           "FILTER ACTIVE",
                           "FILTER TYPE"};

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getParameterIndex(), i);
        EXPECT_EQ (parameters[i]->getName (100), names[i]) << "index " << i;
    }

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

    const Case cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::mono(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::disabled(), Set::mono(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::createLCR(), Set::createLCR(), false},
        {Set::discreteChannels (2), Set::discreteChannels (2), false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " in, " << c.output.getDescription() << " out";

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
        processor.prepareToPlay (c.rate, 256);

        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ (sequencer.renderer->getChannelEngine (k).getCapacity(), c.buffer);
            EXPECT_EQ (sequencer.renderer->getChannelEngine (k).getLiveInputRampSamples(), c.liveRamp);
        }

        EXPECT_EQ (sequencer.filter->getRampLengthSamples(), c.filterAndWetRamp);
        EXPECT_EQ (rampLength (sequencer.wetSmoother), c.filterAndWetRamp);
        EXPECT_EQ (processor.levelMeters.getFallSamples(), c.meterFall);
        EXPECT_EQ (processor.playhead.getSampleRate(), c.rate);
        EXPECT_EQ (processor.playhead.getWholeNoteLength(), c.wholeNote);
        EXPECT_EQ (processor.playhead.getStepLength (11), c.sixteenthTriplet);
    }
}

TEST (KXProcessor, PrepareStartsTheWetAmountWhereItIs)
{
    KXProcessor processor;
    auto& sequencer = *processor.manager.sequencer;

    sequencer.setDryWet (0.3, true);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (sequencer.wetSmoother.getCurrentValue(), 0.3f);
    EXPECT_FALSE (sequencer.wetSmoother.isSmoothing());

    sequencer.setBypassActive (true, true);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (sequencer.wetSmoother.getCurrentValue(), 0.0f);
    EXPECT_FALSE (sequencer.wetSmoother.isSmoothing());
    KXTest::pumpMessages();
}

TEST (KXProcessor, TheMixIsDryFromTheFirstSampleWhenTheEffectIsOff)
{
    // A fully dry mix with a filter that changes the wet signal: the mixers must start at their
    // proportions, not sweep from fully wet over their first 50 ms.
    for (const auto& [dryWet, bypass] : {std::pair{0.0, false}, std::pair{0.7, true}})
    {
        KXProcessor processor;
        auto& sequencer = *processor.manager.sequencer;
        sequencer.setDryWet (dryWet, true);
        sequencer.setBypassActive (bypass, true);
        sequencer.setFilterFrequency (100.0f, true);
        sequencer.setFilterActive (true, true);

        for (const auto rate : {44100.0, 48000.0})
        {
            processor.prepareToPlay (rate, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, std::sin (0.3f * static_cast<float> (i + ch)));

            juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "sample " << i;
        }
    }

    KXTest::pumpMessages();
}

TEST (KXProcessor, CreatesAnEditor)
{
    KXProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, &processor);
}
