/*
 * Creates a thread pool sized to the logical processor count, kept between one and four threads.
 */
#include "KXThreadPool.h"

#include <algorithm>

namespace
{
constexpr int maxPoolThreads = 4;
}

KXThreadPool::KXThreadPool() : juce::ThreadPool (threadCountFor (juce::SystemStats::getNumCpus())) {}

int KXThreadPool::threadCountFor (int logicalProcessors) noexcept
{
    return std::clamp (logicalProcessors, 1, maxPoolThreads);
}
