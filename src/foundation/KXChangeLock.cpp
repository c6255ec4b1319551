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

    runLatest();
}

void KXChangeLock::runLatest() const noexcept
{
    // Behind everything kept or queued before them; the last queued change brings them here.
    if (kept.hasCalls() || changesSentToMessageThread.load() != 0 || !latestWaiting.exchange (false))
        return;

    struct Latest
    {
        std::uint64_t stamp;
        void (*run) (const std::uint64_t*, std::uint32_t);
        std::uint32_t times;
        std::array<std::uint64_t, LatestSlot::words> payload;
    };

    std::array<Latest, latestCapacity> found;
    size_t count = 0;

    for (auto& slot : latestSlots)
    {
        const auto sequence = slot.sequence.load (std::memory_order_acquire);

        if (sequence == slot.runUpTo)
            continue;

        // Being written: its writer brings the holder back once it is done.
        if ((sequence & 1) != 0)
        {
            latestWaiting.store (true);
            continue;
        }

        Latest latest{slot.stamp.load (std::memory_order_relaxed),
                      slot.run.load (std::memory_order_relaxed),
                      (sequence - slot.runUpTo) / 2,
                      {}};

        for (size_t i = 0; i < latest.payload.size(); ++i)
            latest.payload[i] = slot.payload[i].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (slot.sequence.load (std::memory_order_relaxed) != sequence)
        {
            latestWaiting.store (true);
            continue;
        }

        slot.runUpTo = sequence;

        // In the order in which they were made.
        auto place = count++;

        for (; place > 0 && found[place - 1].stamp > latest.stamp; --place)
            found[place] = found[place - 1];

        found[place] = latest;
    }

    for (size_t i = 0; i < count; ++i)
        found[i].run (found[i].payload.data(), found[i].times);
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
    if ((kept.hasCalls() || latestWaiting.load()) && tryEnter())
        exit();
}

void KXChangeLock::KeptChangesRequest::run()
{
    lock.enter();
    lock.exit();
}
