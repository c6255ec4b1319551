#pragma once

#include <functional>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/KXAllocationCounter.h"

namespace KXTest
{
/** What a thread did that real-time code must not do. */
struct ThreadCounts
{
    long allocations = 0, deallocations = 0, blockingLocks = 0;
};

/** Runs what on a thread of its own, as a host's audio thread does, holding the processor's
    callback lock, and counts what it does there. */
inline ThreadCounts onAudioThread (juce::AudioProcessor& processor, const std::function<void()>& what)
{
    ThreadCounts counts;
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            const AllocationCounter counter;
            what();
            counts = {counter.allocations(), counter.deallocations(), counter.blockingLocks()};
        });
    audio.join();
    return counts;
}
} // namespace KXTest
