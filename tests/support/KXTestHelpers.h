#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace KXTest
{
/** Delivers every message waiting on the message thread (posted calls, timers that are due). */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Runs the message loop until the condition holds or the time runs out; true when it holds. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** The user's home folder for this test program (a fresh temporary folder). */
inline juce::File home()
{
    return juce::File ("~");
}
} // namespace KXTest
