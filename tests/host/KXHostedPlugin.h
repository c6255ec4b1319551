#pragma once

#include <atomic>
#include <memory>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

/* The built plug-in loaded into a small host, as a DAW loads it. Shared by the host's test
   files. */
namespace KXHostTest
{
// The build passes the plug-in's binary, .../Vellip.vst3/Contents/<arch>/Vellip.so.
inline const juce::File bundle =
    juce::File (VELLIP_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();

/** Waits until the plug-in has delivered what it posted to its own message thread (a JUCE
    plug-in on Linux runs one of its own): the values it reports to the host after loading a
    preset, for one. The host must not be torn down under such a delivery. */
inline void settle (juce::AudioPluginInstance& plugin)
{
    struct ChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
        std::atomic<int> changes{0};
    };

    constexpr int pollMilliseconds = 25;
    constexpr int quietPolls = 8;
    constexpr int maximumPolls = 400;

    ChangeCounter counter;
    plugin.addListener (&counter);

    for (int poll = 0, quiet = 0, last = -1; poll < maximumPolls && quiet < quietPolls; ++poll)
    {
        juce::Thread::sleep (pollMilliseconds);
        const int now = counter.changes;
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }

    plugin.removeListener (&counter);
}

struct SettleAndDelete
{
    void operator() (juce::AudioPluginInstance* plugin) const
    {
        settle (*plugin);
        delete plugin;
    }
};

using HostedPlugin = std::unique_ptr<juce::AudioPluginInstance, SettleAndDelete>;

} // namespace KXHostTest

class KXHostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (KXHostTest::bundle.isDirectory()) << KXHostTest::bundle.getFullPathName();
        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, KXHostTest::bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];
    }

    KXHostTest::HostedPlugin load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        KXHostTest::HostedPlugin instance (
            formats.createPluginInstance (description, sampleRate, blockSize, error).release());
        EXPECT_NE (instance, nullptr) << error;

        if (instance != nullptr)
            KXHostTest::settle (*instance);

        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};
