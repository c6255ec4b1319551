#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace KXTest
{
/** Watches the preset files (any path with ".vlp" in it: presets, files to import, their
    temporary files) that product and framework code open, rename or remove, and records each
    one touched while a watched lock is held by any thread. The test programs link with --wrap
    for open, rename, remove and unlink, so those calls arrive here first. One watch at a time;
    other threads may touch files while it watches.

        KXTest::PresetFileWatch watch ({KXTest::PresetFileWatch::lock ("callback", callbackLock)});
        library.loadNextPreset();
        EXPECT_EQ (watch.touchedUnderLock(), juce::StringArray());
*/
class PresetFileWatch
{
public:
    struct Lock
    {
        juce::String name;

        /** True when the lock was free; runs on a thread of its own. */
        std::function<bool()> isFree;
    };

    /** A lock with tryEnter() and exit(), such as juce::CriticalSection or KXChangeLock. */
    template <typename LockType> static Lock lock (const juce::String& name, const LockType& lockToWatch)
    {
        return {name, [&lockToWatch]
                {
                    if (!lockToWatch.tryEnter())
                        return false;

                    lockToWatch.exit();
                    return true;
                }};
    }

    explicit PresetFileWatch (std::vector<Lock> locksToWatch);
    ~PresetFileWatch();

    PresetFileWatch (const PresetFileWatch&) = delete;
    PresetFileWatch& operator= (const PresetFileWatch&) = delete;

    /** Every preset file touched, oldest first: "file name (call)". */
    juce::StringArray touched() const;

    /** The ones touched while a watched lock was held: "file name (call) under lock name". */
    juce::StringArray touchedUnderLock() const;

    /** Called by the wrapped functions for every path. */
    static void notice (const char* path, const char* call);

private:
    void record (const char* path, const char* call);

    std::vector<Lock> locks;
    juce::StringArray all, underLock;
};
} // namespace KXTest
