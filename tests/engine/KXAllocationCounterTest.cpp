/*
 * Checks the allocation counter that the audio-path tests depend on. Within a counter's scope it
 * must count operator new, malloc, frees and mutex locks made on the thread that built it. It must
 * not count spin locks or anything done on another thread, and nested counters must each count
 * their own scope.
 */
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include "support/KXAllocationCounter.h"

namespace
{
// Keeps the optimiser from eliding an allocation whose result is never used.
void keep (const void* p)
{
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must assume
    // the allocation is used and cannot drop it.
    asm volatile("" : : "r"(p) : "memory");
}
} // namespace

// The audio-path tests rely on this counter seeing what it must see. Counts are taken into
// locals before checking, because a failing check itself allocates and locks.
TEST (KXAllocationCounter, SeesNewMallocAndMutexLocksOnThisThreadOnly)
{
    long news = 0, mallocs = 0, frees = 0, mutexLocks = 0, spinLocks = 0, otherThread = 0;
    {
        KXTest::AllocationCounter counter;

        auto object = std::make_unique<int> (3);
        keep (object.get());
        // make_unique<int> makes exactly one operator new call, hence the expected 1.
        news = counter.allocations();

        juce::AudioBuffer<float> buffer (2, 64); // the framework's buffers allocate with malloc
        buffer.setSample (1, 63, 0.5f);
        // The buffer may make more than one malloc, so only "at least one" is checked.
        mallocs = counter.allocations() - news;

        object.reset();
        frees = counter.deallocations();

        juce::CriticalSection lock;
        {
            const juce::ScopedLock sl (lock);
        }
        mutexLocks = counter.locks();

        juce::SpinLock spin;
        {
            const juce::SpinLock::ScopedLockType sl (spin);
        }
        // The difference from the mutex count isolates the spin lock, which must add nothing.
        spinLocks = counter.locks() - mutexLocks;

        std::thread other (
            []
            {
                std::vector<int> v (1000);
                juce::CriticalSection otherLock;
                const juce::ScopedLock sl (otherLock);
            });
        // Snapshots are taken after the thread has started, so the std::thread constructor's own
        // allocation on this thread is left out of the difference.
        const auto allocationsAfterStart = counter.allocations();
        const auto locksAfterStart = counter.locks();
        other.join();
        otherThread = counter.allocations() - allocationsAfterStart + counter.locks() - locksAfterStart;
    }

    EXPECT_EQ (news, 1);
    EXPECT_GE (mallocs, 1);
    EXPECT_EQ (frees, 1);
    EXPECT_EQ (mutexLocks, 1);
    EXPECT_EQ (spinLocks, 0);
    EXPECT_EQ (otherThread, 0);
}

TEST (KXAllocationCounter, ScopesNestAndStop)
{
    long innerCount = 0, outerCount = 0, freshCount = 0;
    {
        KXTest::AllocationCounter outer;
        {
            KXTest::AllocationCounter inner;
            auto v = std::make_unique<int> (1);
            keep (v.get());
            innerCount = inner.allocations();
        }
        auto w = std::make_unique<int> (2);
        keep (w.get());
        // The inner allocation also counts for the enclosing counter, giving 2.
        outerCount = outer.allocations();
    }
    {
        KXTest::AllocationCounter fresh;
        // A new counter starts from zero, whatever earlier scopes counted.
        freshCount = fresh.allocations();
    }

    EXPECT_EQ (innerCount, 1);
    EXPECT_EQ (outerCount, 2);
    EXPECT_EQ (freshCount, 0);
}
