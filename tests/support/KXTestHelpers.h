#pragma once

#include <functional>

#include <juce_events/juce_events.h>

// The hosted plug-in's test loads the product as a plug-in, which delivers its own queue.
#if __has_include("foundation/KXMessageThreadQueue.h")
    #include "foundation/KXMessageThreadQueue.h"
    #define KX_TEST_DELIVER_QUEUED_CALLS() KXMessageThreadQueue::deliverPendingCalls()
#else
    #define KX_TEST_DELIVER_QUEUED_CALLS()
#endif

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace KXTest
{
/** Delivers one round of what waits for the message thread: the calls queued for it by other
    threads, then the next posted message (posted calls, timers that are due); false when there
    was no message. */
inline bool deliverOnce()
{
    KX_TEST_DELIVER_QUEUED_CALLS();
    return juce::dispatchNextMessageOnSystemQueue (true);
}

/** Delivers everything waiting on the message thread: queued calls, posted messages and the
    timers that are due. */
inline void pumpMessages()
{
    while (deliverOnce())
    {
    }

    KX_TEST_DELIVER_QUEUED_CALLS();
}

/** Runs the message loop until the condition holds or the time runs out; true when it holds. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (!deliverOnce())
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
