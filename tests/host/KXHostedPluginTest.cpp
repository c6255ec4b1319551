#include <array>
#include <cmath>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The build passes the plug-in's binary, .../Vellip.vst3/Contents/<arch>/Vellip.so.
const juce::File bundle = juce::File (VELLIP_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();

class KXHostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};

// A sine on the left, a ramp on the right.
void fillTestSignal (juce::AudioBuffer<float>& buffer, int64_t& position, double sampleRate)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        buffer.setSample (0, i, 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * static_cast<double> (position) / sampleRate)));
        if (buffer.getNumChannels() > 1)
            buffer.setSample (1, i, static_cast<float> (position % 1000) / 1000.0f - 0.5f);
    }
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

    // Behind the plug-in's own parameters the VST3 wrapper adds a bypass switch and the
    // parameters through which VST3 hosts deliver MIDI controllers.
    ASSERT_GT (parameters.size(), 17);
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_GE (plugin->getBypassParameter()->getParameterIndex(), 17);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* parameter = parameters[static_cast<int> (i)];
        EXPECT_EQ (parameter->getName (100), expected[i].name) << "index " << i;
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected[i].defaultText) << expected[i].name;
    }

    EXPECT_EQ (parameters[5]->getText (1.0f, 100), "1/64");
    EXPECT_EQ (parameters[6]->getText (1.0f, 100), "PING-PONG");
    EXPECT_EQ (parameters[16]->getText (1.0f, 100), "HP");
}

TEST_F (KXHostedPlugin, AudioRunsAtSeveralRatesAndOddBlockSizes)
{
    struct Case { double sampleRate; int maxBlock; std::vector<int> blocks; };
    const Case cases[] = { { 44100.0, 512, { 512, 511, 1, 37, 256, 500 } },
                           { 96000.0, 1024, { 1024, 999, 3, 700, 128 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto plugin = load (c.sampleRate, c.maxBlock);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (c.sampleRate, c.maxBlock);

        int64_t position = 0;
        for (int round = 0; round < 50; ++round)
        {
            for (auto size : c.blocks)
            {
                juce::AudioBuffer<float> buffer (2, size);
                fillTestSignal (buffer, position, c.sampleRate);
                juce::MidiBuffer midi;
                plugin->processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer));
            }
        }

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
    EXPECT_EQ (again, saved);
}
