#pragma once

namespace KXTest
{
/** Counts, on the calling thread only, what real-time code must not do: heap allocations and
    releases (operator new and delete, and malloc, calloc, realloc and free called from product
    or framework code) and mutex locks (pthread_mutex_lock and trylock; a juce::SpinLock is not
    counted). Counting runs from construction to destruction; scopes may nest, and other threads
    are never counted.

        KXTest::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.allocations(), 0);
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long allocations() const noexcept;
    long deallocations() const noexcept;
    long locks() const noexcept;

    /** The locks that may wait: pthread_mutex_lock, not trylock. */
    long blockingLocks() const noexcept;

private:
    long allocationsAtStart, deallocationsAtStart, locksAtStart, blockingLocksAtStart;
    bool wasCounting;
};
} // namespace KXTest
