#include "foundation/KXChangeLock.h"

KXChangeLock::KXChangeLock() = default;

KXChangeLock::~KXChangeLock()
{
    messageThreadQueue->withdraw (keptChangesRequest);

    const juce::ScopedLock sl (liveness->lock);
    liveness->alive = false;
}

bool KXChangeLock::ownedByThisThread() const noexcept
{
    // Only this thread ever stores its own identity here, so a relaxed read is exact about it.
    return owner.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

void KXChangeLock::enter() const noexcept
{
    if (ownedByThisThread())
    {
        ++depth;
        return;
    }

    mutex.enter();
    becomeOwner();
}

bool KXChangeLock::tryEnter() const noexcept
{
    if (ownedByThisThread())
    {
        ++depth;
        return true;
    }

    if (!mutex.tryEnter())
        return false;

    becomeOwner();
    return true;
}

void KXChangeLock::exit() const noexcept
{
    // What was kept while this thread held the lock comes right after its own changes.
    if (depth == 1)
        runKept();

    if (--depth > 0)
        return;

    owner.store (nullptr, std::memory_order_relaxed);
    mutex.exit();
}

void KXChangeLock::becomeOwner() const noexcept
{
    owner.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    depth = 1;

    // What was kept before this thread took the lock comes before its own changes.
    runKept();
}

void KXChangeLock::runKept() const noexcept
{
    // Only as many as the storage holds: a thread that keeps adding cannot hold the holder here.
    for (size_t i = 0; i < keptCapacity && kept.takeNext (true); ++i)
    {
    }
}

void KXChangeLock::afterKeeping() noexcept
{
    // The holder may have let go between the try and the keeping, having found nothing kept.
    if (tryEnter())
    {
        exit();
        return;
    }

    messageThreadQueue->raise (keptChangesRequest);
}

void KXChangeLock::runKeptChanges() noexcept
{
    if (kept.hasCalls() && tryEnter())
        exit();
}

void KXChangeLock::KeptChangesRequest::run()
{
    lock.enter();
    lock.exit();
}
