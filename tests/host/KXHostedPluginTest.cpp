/*
 * Tests the built plug-in as a VST3 host sees it, through the KXHostedPlugin fixture. The tests
 * cover its reported identity, its parameter list and texts, audio at several rates and irregular
 * block sizes, state round trips between instances, and what the effect does to audio as a fake
 * host transport starts and bypass switches. fillTestSignal writes a stereo signal from a sample
 * position the caller keeps, so successive blocks join without a jump. processAndCountChanges uses
 * it to drive whole seconds of audio while moving a KXTest::FakeHostPlayhead along, and counts how
 * many output samples differ from their input.
 */
#include <array>
#include <atomic>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "host/KXHostedPlugin.h"
#include "support/KXFakeHostPlayhead.h"

namespace
{
// A sine on the left, a ramp on the right.
void fillTestSignal (juce::AudioBuffer<float>& buffer, int64_t& position, double sampleRate)
{
    // `position` advances once per sample frame, not once per channel, so the next call continues
    // exactly where this one stopped.
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        // The phase comes from the absolute position rather than from `i`, so block boundaries
        // leave no trace in the sine.
        buffer.setSample (0, i, 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * static_cast<double> (position) / sampleRate)));
        // The ramp runs from -0.5 up to 0.499 and repeats every 1000 samples; for example,
        // position 1250 gives 250/1000 - 0.5 = -0.25. A mono buffer gets only the sine.
        if (buffer.getNumChannels() > 1)
            buffer.setSample (1, i, static_cast<float> (position % 1000) / 1000.0f - 0.5f);
    }
}

/** Runs `seconds` of the test signal through the plug-in in blocks of 512 samples, the host's
    transport moving on with them; counts the output samples that differ from the input by more
    than the rounding of a mix of two equal signals. */
int processAndCountChanges (juce::AudioPluginInstance& plugin, KXTest::FakeHostPlayhead& host, int64_t& position,
                            double seconds)
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 44100.0;
    constexpr float tolerance = 1.0e-6f;
    int changes = 0;

    // The block count rounds up to whole blocks. For example, 0.2 s is 8820 samples, giving 18
    // blocks (9216 samples); 4 s is 176400 samples, giving 345 blocks.
    for (int done = 0; done < static_cast<int> (seconds * sampleRate); done += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillTestSignal (buffer, position, sampleRate);
        // The input is copied before processing because processBlock overwrites the buffer in
        // place.
        const juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        // The playhead moves by exactly the samples just processed, so the plug-in sees a
        // transport that stays in step with the audio.
        host.advance (blockSize);

        // Each channel's samples are counted separately, so a block can add at most 1024 changes.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                changes += std::abs (buffer.getSample (ch, i) - input.getSample (ch, i)) > tolerance ? 1 : 0;
    }

    return changes;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

TEST_F (KXHostedPlugin, IdentityAsTheHostSeesIt)
{
    EXPECT_EQ (description.name, "Vellip");
    EXPECT_EQ (description.manufacturerName, "Korlendaxis");
    EXPECT_EQ (description.version, "1.0.6");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Vellip");
    // The plug-in is an effect (not an instrument, as checked above) but accepts MIDI input; it
    // produces none.
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (KXHostedPlugin, SeventeenParametersInTheirFixedOrderWithTheirTexts)
{
    struct Expected
    {
        const char* name;
        const char* defaultText;
    };

    // The host addresses the parameters by their position: this order is part of every saved
    // project.
    const std::array<Expected, 17> expected{{
        {"WET", "100%"},
        {"GATE", "100%"},
        {"SMOOTH", "50%"},
        {"COMPLEXITY", "40%"},
        {"SEQUENCERS LENGTH", "16"},
        {"Quantization", "1/8"},
        {"MOTION", "FORWARD"},
        {"INFINITY STEPS", "1"},
        {"INFINITY ACTIVE", "OFF"},
        {"STEREO SEQUENCERS", "ON"},
        {"LINK L-R", "OFF"},
        {"LOCK STEPS ACTIVE", "OFF"},
        {"BYPASS", "OFF"},
        {"FILTER", "17000 HZ"},
        {"RES", "1"},
        {"FILTER ACTIVE", "OFF"},
        {"FILTER TYPE", "LP"},
    }};

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();

    // BYPASS is the host's bypass switch, and the only one. Behind the plug-in's own parameters
    // the VST3 wrapper adds only those through which VST3 hosts deliver MIDI controllers.
    ASSERT_GT (parameters.size(), 17);
    // The bypass parameter the host uses must be the plug-in's own BYPASS at position 12, not one
    // added by the wrapper.
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getParameterIndex(), 12);

    for (int i = 17; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (100);
        EXPECT_TRUE (name.startsWith ("MIDI CC ")) << "index " << i << ": " << name;
    }

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* parameter = parameters[static_cast<int> (i)];
        EXPECT_EQ (parameter->getName (100), expected[i].name) << "index " << i;
        // Each default is checked through the text the host would display, so a changed range,
        // default or formatting all show up here.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), juce::String (expected[i].defaultText))
            << expected[i].name;
    }

    // A normalised value of 1.0 picks the last entry of each choice parameter.
    EXPECT_EQ (parameters[5]->getText (1.0f, 100), "1/64");
    EXPECT_EQ (parameters[6]->getText (1.0f, 100), "PING-PONG");
    EXPECT_EQ (parameters[16]->getText (1.0f, 100), "HP");
}

TEST_F (KXHostedPlugin, AudioRunsAtSeveralRatesAndOddBlockSizes)
{
    struct Case { double sampleRate; int maxBlock; std::vector<int> blocks; };
    // Every block size is at most the prepared maximum. Sizes of 1 and 3 and odd sizes stress any
    // code that assumes whole or even blocks.
    const Case cases[] = { { 44100.0, 512, { 512, 511, 1, 37, 256, 500 } },
                           { 96000.0, 1024, { 1024, 999, 3, 700, 128 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        KXTest::FakeHostPlayhead host;
        auto plugin = load (c.sampleRate, c.maxBlock);
        ASSERT_NE (plugin, nullptr);
        plugin->setPlayHead (&host);
        plugin->prepareToPlay (c.sampleRate, c.maxBlock);

        // The first save of a new instance loads the default preset, whose steps repeat.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        // The transport is playing before any audio is processed, so the repeating steps are
        // active for every block.
        host.play (133.0, 0, c.sampleRate);

        int64_t position = 0;
        // One round at 44100 Hz is 1817 samples, so 50 rounds are about 2.06 s of audio. At 96000
        // Hz a round is 2854 samples, so 50 rounds are about 1.49 s.
        for (int round = 0; round < 50; ++round)
        {
            for (auto size : c.blocks)
            {
                juce::AudioBuffer<float> buffer (2, size);
                fillTestSignal (buffer, position, c.sampleRate);
                juce::MidiBuffer midi;
                plugin->processBlock (buffer, midi);
                host.advance (size, c.sampleRate);
                // ASSERT stops the test at the first block with a NaN or infinity; the trace shows
                // the failing sample rate.
                ASSERT_TRUE (allFinite (buffer));
            }
        }

        // Each case loads its own instance, which is released here before the next case loads
        // another.
        plugin->releaseResources();
    }
}

TEST_F (KXHostedPlugin, StateSavedByOneInstanceRestoresIntoAnother)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock again;
    second->getStateInformation (again);
    // A byte-for-byte match requires that restoring and saving again reproduces the identical
    // serialisation, not just equal parameter values.
    EXPECT_EQ (again, saved);
}

TEST_F (KXHostedPlugin, AParameterSetThroughTheHostChangesTheSavedState)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);
    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    auto* wet = plugin->getParameters()[0];
    // The value is normalised, so 0.3 of WET is displayed as 30%.
    wet->setValueNotifyingHost (0.3f);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block is processed after the change so that the new value can take effect before the
    // text and state are read.
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (wet->getCurrentValueAsText(), "30%");

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    EXPECT_NE (after, before);

    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (after.getData(), static_cast<int> (after.getSize()));
    // The value is read back from a fresh instance, so it must have come from the saved bytes.
    EXPECT_NEAR (other->getParameters()[0]->getValue(), 0.3f, 1.0e-6f);
    EXPECT_EQ (other->getParameters()[0]->getCurrentValueAsText(), "30%");
}

TEST_F (KXHostedPlugin, StepsSliceTheAudioAndBypassLeavesTheInput)
{
    KXTest::FakeHostPlayhead host;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayHead (&host);
    plugin->prepareToPlay (44100.0, 512);
    juce::MemoryBlock state;
    plugin->getStateInformation (state); // loads the default preset, whose steps repeat

    // Stopped, the input passes; playing, the repeated steps replay slices of it.
    int64_t position = 0;
    // The first 0.2 s is processed but not counted.
    processAndCountChanges (*plugin, host, position, 0.2);
    // While the transport is stopped, not a single output sample may differ from its input.
    EXPECT_EQ (processAndCountChanges (*plugin, host, position, 1.0), 0);

    host.play (120.0, 0);
    // 4 s gives up to 353280 counted samples, so more than 44100 differences means more than
    // roughly one in eight output samples was replaced.
    EXPECT_GT (processAndCountChanges (*plugin, host, position, 4.0), 44100);

    // Bypassed, the effect fades out (the mix within 55 ms) and leaves the input untouched.
    auto* bypass = plugin->getParameters()[12];
    // The name is checked before index 12 is used, so a reordered list fails here rather than
    // switching some other parameter.
    ASSERT_EQ (bypass->getName (100), "BYPASS");
    bypass->setValueNotifyingHost (1.0f);
    // This uncounted 0.2 s is long enough to cover the fade described above before the exact
    // comparison starts.
    processAndCountChanges (*plugin, host, position, 0.2);
    EXPECT_EQ (processAndCountChanges (*plugin, host, position, 2.0), 0);

    bypass->setValueNotifyingHost (0.0f);
    // Turning bypass off must bring the effect back to the same degree as before.
    EXPECT_GT (processAndCountChanges (*plugin, host, position, 4.0), 44100);
}
