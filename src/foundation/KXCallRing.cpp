#include "foundation/KXCallRing.h"

#include <cassert>

KXCallRing::KXCallRing (size_t capacity) : mask (capacity - 1), slots (std::make_unique<Slot[]> (capacity))
{
    assert (capacity > 0 && (capacity & mask) == 0); // positions wrap onto slots by masking

    // A slot's sequence says whose turn it is: equal to a position, the slot is free for the
    // producer of that position; one past it, it holds that position's call for the consumer.
    for (size_t i = 0; i < capacity; ++i)
        slots[i].sequence.store (i, std::memory_order_relaxed);
}

KXCallRing::~KXCallRing()
{
    while (takeNext (false))
    {
    }
}

KXCallRing::Slot* KXCallRing::claimSlot() noexcept
{
    auto position = enqueuePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& slot = slots[position & mask];
        const auto sequence = slot.sequence.load (std::memory_order_acquire);
        const auto difference = static_cast<std::ptrdiff_t> (sequence - position);

        if (difference == 0)
        {
            if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                return &slot;
        }
        else if (difference < 0)
        {
            return nullptr; // the consumer has not freed this slot yet: full
        }
        else
        {
            position = enqueuePosition.load (std::memory_order_relaxed);
        }
    }
}

void KXCallRing::publish (Slot& slot) noexcept
{
    const auto position = slot.sequence.load (std::memory_order_relaxed);
    slot.sequence.store (position + 1, std::memory_order_release);
}

bool KXCallRing::takeNext (bool run)
{
    const auto position = dequeuePosition.load (std::memory_order_relaxed);
    auto& slot = slots[position & mask];

    if (slot.sequence.load (std::memory_order_acquire) != position + 1)
        return false;

    slot.runAndDestroy (slot.storage, run);
    slot.sequence.store (position + mask + 1, std::memory_order_release);
    dequeuePosition.store (position + 1, std::memory_order_release);
    return true;
}

bool KXCallRing::hasCalls() const noexcept
{
    return enqueuePosition.load (std::memory_order_relaxed) != dequeuePosition.load (std::memory_order_relaxed);
}
