/*
 * Runs the built plug-in's editor inside a small host while a separate thread keeps pushing audio
 * through the same instance. HostAudioThread starts processing as soon as it is constructed and
 * stops and joins when destroyed. HostWindow puts an editor on the desktop and keeps its own size
 * equal to the editor's. The test opens the editor ten times, resizes it from the host side each
 * time, and checks that it keeps a 4:3 shape and reopens at the last height. Only after the audio
 * thread has been joined does it check that no editor is left and release the plug-in.
 */
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "host/KXHostedPlugin.h"
#include "support/KXDisplay.h"
#include "support/KXTestHelpers.h"

namespace
{
/** The host's audio thread: plays blocks of a sine through the plug-in until stopped, counting
    them and noting any output that is not a finite number. */
class HostAudioThread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& instance) : plugin (instance)
    {
        // The thread starts in the constructor body, after `plugin` and `running` are initialised,
        // so `run` never sees an uninitialised member.
        thread = std::thread ([this] { run(); });
    }

    ~HostAudioThread()
    {
        // Clearing the flag first lets `run` finish its current block and leave its loop; the join
        // then guarantees that processBlock is not running when the plug-in is released later.
        running = false;
        thread.join();
    }

    std::atomic<int> blocks{0};
    std::atomic<bool> allFinite{true};

private:
    void run()
    {
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::int64_t position = 0;

        while (running)
        {
            // `position` keeps counting across blocks, so the sine continues without a jump from
            // one block to the next; both channels get the same sample.
            for (int i = 0; i < blockSize; ++i, ++position)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i,
                                      0.5f * static_cast<float> (std::sin (0.0627 * static_cast<double> (position))));

            // Processing happens in place, so the check below reads the plug-in's output.
            plugin.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (buffer.getSample (ch, i)))
                        allFinite = false;

            // The test reads this counter from the message thread to confirm that audio keeps
            // flowing while the window is open.
            ++blocks;
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{true};
    std::thread thread;
};

/** A host's plug-in window on the desktop, holding the host side of the plug-in's view. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& view) : editor (view)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    // The test declares `window` after `editor`, so the window is destroyed first; detaching the
    // editor here means the window no longer holds it as a child when the unique_ptr deletes it.
    ~HostWindow() override { removeChildComponent (&editor); }

    // When the plug-in changes its own view's size, the window follows, so the host window always
    // matches the editor.
    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
};

bool isFourToThree (juce::Rectangle<int> r)
{
    // Allows a difference of one pixel for rounding. For example, 827x620 passes because 620*4/3 =
    // 826.67 rounds to 827; 850x600 fails because it needs 800.
    return std::abs (r.getWidth() - juce::roundToInt (r.getHeight() * 4.0 / 3.0)) <= 1;
}
} // namespace

TEST_F (KXHostedPlugin, TheWindowOpensTenTimesResizesFromTheHostAndAudioPlaysMeanwhile)
{
    KX_SKIP_WITHOUT_DISPLAY();

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (44100.0, 512);

    // The first opening expects 1067x800, since 800*4/3 = 1066.67 rounds to 1067.
    int expectedHeight = 800;
    {
        HostAudioThread audio (*plugin);

        for (int opening = 0; opening < 10; ++opening)
        {
            SCOPED_TRACE (opening);
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            HostWindow window (*editor);

            // The window opens at the height the previous one was left at, 4:3 exactly.
            const juce::Rectangle<int> opened{juce::roundToInt (expectedHeight * 4.0 / 3.0), expectedHeight};
            // KXTest::pumpUntil retries the comparison, so a size the editor settles on after
            // opening still counts.
            EXPECT_TRUE (KXTest::pumpUntil ([&] { return editor->getLocalBounds() == opened; }))
                << editor->getLocalBounds().toString();

            // The host resizes it; the plug-in keeps its 4:3 shape.
            const int height = 600 + 20 * opening;
            // The host asks for a width 50 px wider than 4:3. For opening 0 that is 850x600, and
            // the plug-in must bring it back to a 4:3 width while keeping height 600.
            editor->setSize (height * 4 / 3 + 50, height);
            KXTest::pumpMessages();
            EXPECT_TRUE (isFourToThree (editor->getLocalBounds())) << editor->getLocalBounds().toString();
            EXPECT_EQ (editor->getHeight(), height);
            // This height is carried into the next opening, which checks that the plug-in
            // remembers the size of an editor after it has been deleted.
            expectedHeight = editor->getHeight();

            const int before = audio.blocks;
            // Waiting for 20 more blocks shows that the audio thread has kept running through this
            // opening and resize.
            EXPECT_TRUE (KXTest::pumpUntil ([&] { return audio.blocks >= before + 20; }));
        }

        EXPECT_TRUE (audio.allFinite);
    }

    // The audio thread has been joined by now, and each editor was deleted at the end of its
    // iteration, so the instance must report no active editor before its resources are released.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    plugin->releaseResources();
}
