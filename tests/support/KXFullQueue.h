#pragma once

#include <cstddef>

#include <juce_events/juce_events.h>

#include "foundation/KXMessageThreadQueue.h"

namespace KXTest
{
/** Fills the process's message-thread queue with calls that do nothing until it refuses one, as
    a message thread that has stalled for thousands of notifications finds it; how many it took.
    Called from a thread that is not the message thread, it neither allocates nor locks. */
inline size_t fillMessageThreadQueue() noexcept
{
    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    size_t accepted = 0;

    while (queue->post ([]() noexcept {}))
        ++accepted;

    return accepted;
}
} // namespace KXTest
