#pragma once

#include <juce_core/juce_core.h>

/** The process-wide pool that runs preset import and export jobs.

    Shared through juce::SharedResourcePointer: the first instance of the process creates it, the
    last one to go destroys it. Its threads are named "Pool" and start at once.
*/
class KXThreadPool : public juce::ThreadPool
{
public:
    KXThreadPool();

    /** The number of worker threads for a machine with the given number of logical processors:
        one per processor, at most four, at least one. */
    static int threadCountFor (int logicalProcessors) noexcept;
};
