/*
 * Tests how the MIDI manager takes its input list from a supplied device function, runs a polling
 * timer and publishes list changes to listeners. The fixture plays the system's role: each manager
 * built by makeManager reads the fixture's systemDevices on every poll, and has the fixture
 * registered as a listener so updates counts notifications. Each test sets systemDevices, builds a
 * manager, changes the list, then either calls timerCallback directly or lets the timer fire while
 * messages are pumped.
 */
#include <gtest/gtest.h>

#include "manager/KXMidiManager.h"
#include "support/KXTestHelpers.h"

namespace
{
// Builds a device info from a display name and an identifier; the cases below treat a difference
// in either field as a different device.
juce::MidiDeviceInfo device (const juce::String& name, const juce::String& identifier)
{
    return { name, identifier };
}

// Three devices reused across the tests; each differs from the others in both name and identifier.
const auto keys = device ("Keys", "hw:1");
const auto pads = device ("Pads", "hw:2");
const auto knobs = device ("Knobs", "hw:3");

// The system's device list as the tests set it, and a counter of published changes.
struct MidiManagerFixture : ::testing::Test, KXMidiManager::Listener
{
    void midiInputsUpdated() override { ++updates; }

    std::unique_ptr<KXMidiManager> makeManager()
    {
        // The lambda captures this, so every poll reads whatever systemDevices holds at that
        // moment; managers are locals of the test bodies, so the fixture outlives them.
        auto manager = std::make_unique<KXMidiManager> ([this] { return systemDevices; });
        // Registered only after construction, so the list read by the constructor can never be
        // counted as an update.
        manager->listeners.add (this);
        return manager;
    }

    juce::Array<juce::MidiDeviceInfo> systemDevices;
    int updates = 0;
};
} // namespace

TEST_F (MidiManagerFixture, StartsWithTheSystemListWithoutNotifyingAndPollsEveryTwoSeconds)
{
    systemDevices = { keys, pads };
    auto manager = makeManager();

    EXPECT_EQ (manager->inputDevices, systemDevices);
    EXPECT_TRUE (manager->isTimerRunning());
    EXPECT_EQ (manager->getTimerInterval(), 2000);
    // Messages are pumped so that any notification queued rather than sent at once would be
    // counted before updates is checked.
    KXTest::pumpMessages();
    EXPECT_EQ (updates, 0);
}

TEST_F (MidiManagerFixture, PublishesAChangedListAndIgnoresAnUnchangedOne)
{
    struct Case
    {
        const char* what;
        juce::Array<juce::MidiDeviceInfo> before, after;
        bool published;
    };

    // Each case builds a fresh manager on before and polls once with after. Order and identifier
    // both count as change, but an empty after is never published, so unplugging the last device
    // keeps the old list.
    const Case cases[] = {
        { "same devices", { keys, pads }, { keys, pads }, false },
        { "device added", { keys }, { keys, pads }, true },
        { "device removed, one left", { keys, pads }, { pads }, true },
        { "same devices swapped", { keys, pads }, { pads, keys }, true },
        { "same name, other identifier", { keys }, { device ("Keys", "hw:9") }, true },
        { "same identifier, other name", { keys }, { device ("Keys 2", "hw:1") }, true },
        { "first device plugged in", {}, { knobs }, true },
        { "last device unplugged", { keys }, {}, false },
        { "still nothing", {}, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        systemDevices = c.before;
        auto manager = makeManager();
        // Reset because one fixture counter is shared by every case in the loop.
        updates = 0;

        systemDevices = c.after;
        // Called directly so the poll runs synchronously instead of waiting for the timer.
        manager->timerCallback();

        EXPECT_EQ (manager->inputDevices, c.published ? c.after : c.before);
        EXPECT_EQ (updates, c.published ? 1 : 0);
    }
}

TEST_F (MidiManagerFixture, AnEmptyPollKeepsTheLastListUntilADifferentDeviceAppears)
{
    systemDevices = { keys, pads };
    auto manager = makeManager();

    systemDevices.clear();
    // Two empty polls in a row still leave the list from before the devices vanished.
    manager->timerCallback();
    manager->timerCallback();
    EXPECT_EQ (manager->inputDevices, (juce::Array<juce::MidiDeviceInfo> { keys, pads }));

    // The same devices back again are no change against the kept list.
    systemDevices = { keys, pads };
    manager->timerCallback();
    EXPECT_EQ (updates, 0);

    systemDevices.clear();
    manager->timerCallback();
    systemDevices = { knobs };
    // The kept keys, pads list is what this poll is compared against; knobs differs from it, so
    // exactly one update is published.
    manager->timerCallback();
    EXPECT_EQ (manager->inputDevices, systemDevices);
    EXPECT_EQ (updates, 1);
}

TEST_F (MidiManagerFixture, TheTimerPollsOnTheMessageThread)
{
    auto manager = makeManager();
    // The list changes only after construction, so the expected update can only come from the
    // timer firing while pumpUntil runs the message loop.
    systemDevices = { keys };

    ASSERT_TRUE (KXTest::pumpUntil ([this] { return updates == 1; }, 6000));
    EXPECT_EQ (manager->inputDevices, systemDevices);
}
