/*
 * Counts the heap allocations, frees and mutex locks made on the current thread while an
 * AllocationCounter is alive. The wrapped C functions and the replaced operator new and delete
 * funnel into thread-local counters, which count only while the counting flag is set and are never
 * reset. Each AllocationCounter records the counters when it is built and reports the growth since
 * then. It also restores the earlier flag when it ends, so counters can nest.
 */
#include "KXAllocationCounter.h"

#include <cstdlib>
#include <new>

#include <pthread.h>

// The test programs link with --wrap for malloc, calloc, realloc, free, pthread_mutex_lock and
// pthread_mutex_trylock, so calls from product and framework code arrive here first; the global
// operator new and delete are replaced outright. Only trivial thread-locals are touched, so the
// hooks themselves never allocate.

extern "C"
{
    // Under the linker's --wrap, these names reach the unwrapped library functions.
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    void __real_free (void*);
    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_mutex_trylock (pthread_mutex_t*);
}

namespace
{
// Thread-local, so allocations on other threads never show in a counter.
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;
thread_local long lockCount = 0;
thread_local long blockingLockCount = 0;

void countAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

void countDeallocation (void* p) noexcept
{
    // Freeing a null pointer releases nothing, so it is not counted.
    if (counting && p != nullptr)
        ++deallocationCount;
}

void* allocate (std::size_t size)
{
    countAllocation();

    // A zero-byte request asks for one byte, so the result is not null; failure throws, as
    // operator new must. Calling __real_malloc directly counts the allocation once, not again in
    // __wrap_malloc.
    if (auto* p = __real_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    void* p = nullptr;

    // posix_memalign's blocks are freed with free, so the aligned deletes share release below.
    if (::posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    countDeallocation (p);
    // Goes to __real_free directly, so one delete counts as one deallocation, not two.
    __real_free (p);
}
} // namespace

extern "C"
{
    void* __wrap_malloc (size_t size)
    {
        countAllocation();
        return __real_malloc (size);
    }

    void* __wrap_calloc (size_t count, size_t size)
    {
        countAllocation();
        return __real_calloc (count, size);
    }

    void* __wrap_realloc (void* p, size_t size)
    {
        countAllocation();
        // Every realloc counts as one allocation, whatever the pointer or size.
        return __real_realloc (p, size);
    }

    void __wrap_free (void* p)
    {
        countDeallocation (p);
        __real_free (p);
    }

    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // A blocking lock counts in both totals and a trylock only in locks, so blockingLocks
        // never exceeds locks.
        if (counting)
        {
            ++lockCount;
            ++blockingLockCount;
        }

        return __real_pthread_mutex_lock (mutex);
    }

    int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        if (counting)
            ++lockCount;

        return __real_pthread_mutex_trylock (mutex);
    }
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The allocation is counted before it is attempted, so a failed nothrow allocation still
    // counts.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Each delete form ignores size and alignment and ends in release.
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}

namespace KXTest
{
// Snapshots every counter and the current flag, so results cover only this counter's lifetime.
AllocationCounter::AllocationCounter() noexcept
    : allocationsAtStart (allocationCount), deallocationsAtStart (deallocationCount), locksAtStart (lockCount),
      blockingLocksAtStart (blockingLockCount), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    // Restores rather than clears, so an enclosing counter keeps counting after an inner one ends.
    counting = wasCounting;
}

long AllocationCounter::allocations() const noexcept
{
    // For example, 10 allocations at construction and 13 now gives 3.
    return allocationCount - allocationsAtStart;
}
long AllocationCounter::deallocations() const noexcept
{
    return deallocationCount - deallocationsAtStart;
}
long AllocationCounter::locks() const noexcept
{
    return lockCount - locksAtStart;
}
long AllocationCounter::blockingLocks() const noexcept
{
    return blockingLockCount - blockingLocksAtStart;
}
} // namespace KXTest
