/*
 * Tests the shared worker pool: how many threads it starts for a processor count, that its jobs
 * run on threads named "Pool", and that juce::SharedResourcePointer holders share one pool that
 * lives only while some holder does.
 */
#include <gtest/gtest.h>

#include "manager/KXThreadPool.h"
#include "support/KXTestHelpers.h"

TEST (KXThreadPool, OneThreadPerProcessorUpToFour)
{
    // The count is clamped to 1..4, so zero processors still give one thread and 64 give four.
    EXPECT_EQ (KXThreadPool::threadCountFor (0), 1);
    EXPECT_EQ (KXThreadPool::threadCountFor (1), 1);
    EXPECT_EQ (KXThreadPool::threadCountFor (2), 2);
    EXPECT_EQ (KXThreadPool::threadCountFor (4), 4);
    EXPECT_EQ (KXThreadPool::threadCountFor (64), 4);

    const juce::SharedResourcePointer<KXThreadPool> pool;
    // Compares against the live CPU count, so the check holds on any machine.
    EXPECT_EQ (pool->getNumThreads(), KXThreadPool::threadCountFor (juce::SystemStats::getNumCpus()));
}

TEST (KXThreadPool, JobsRunOnThreadsNamedPool)
{
    const juce::SharedResourcePointer<KXThreadPool> pool;
    juce::WaitableEvent done;
    juce::String threadName;

    pool->addJob (
        [&]
        {
            threadName = juce::Thread::getCurrentThread()->getThreadName();
            done.signal();
        });

    // Waits up to five seconds, and ASSERT stops the test before threadName is read if the job
    // never ran.
    ASSERT_TRUE (done.wait (5000));
    EXPECT_EQ (threadName, "Pool");
}

TEST (KXThreadPool, SharedWhileAnyHolderLives)
{
    auto first = std::make_unique<juce::SharedResourcePointer<KXThreadPool>>();
    auto second = std::make_unique<juce::SharedResourcePointer<KXThreadPool>>();
    EXPECT_EQ (&first->get(), &second->get());
    EXPECT_EQ (second->getReferenceCount(), 2);

    first.reset();
    EXPECT_EQ (second->getReferenceCount(), 1) << "the pool survives the first holder";

    second.reset();
    // A count of one shows that a fresh pool was made rather than the released one reused.
    const juce::SharedResourcePointer<KXThreadPool> third;
    EXPECT_EQ (third.getReferenceCount(), 1) << "the last holder took the old pool with it";
}
