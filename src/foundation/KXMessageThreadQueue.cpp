#include "foundation/KXMessageThreadQueue.h"

namespace
{
static_assert ((KXMessageThreadQueue::capacity & (KXMessageThreadQueue::capacity - 1)) == 0,
               "positions wrap onto slots by masking");

std::atomic<KXMessageThreadQueue*> processQueue{nullptr};
} // namespace

KXMessageThreadQueue::KXMessageThreadQueue() : slots (std::make_unique<Slot[]> (capacity))
{
    // A slot's sequence says whose turn it is: equal to a position, the slot is free for the
    // producer of that position; one past it, it holds that position's call for the consumer.
    for (size_t i = 0; i < capacity; ++i)
        slots[i].sequence.store (i, std::memory_order_relaxed);

    processQueue.store (this);

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (deliveryIntervalMilliseconds);
}

KXMessageThreadQueue::~KXMessageThreadQueue()
{
    stopTimer();

    auto* self = this;
    processQueue.compare_exchange_strong (self, nullptr);

    while (runNext (false))
    {
    }
}

KXMessageThreadQueue::Slot* KXMessageThreadQueue::claimSlot() noexcept
{
    auto position = enqueuePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& slot = slots[position & (capacity - 1)];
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

void KXMessageThreadQueue::publish (Slot& slot) noexcept
{
    const auto position = slot.sequence.load (std::memory_order_relaxed);
    slot.sequence.store (position + 1, std::memory_order_release);
}

bool KXMessageThreadQueue::runNext (bool run)
{
    auto& slot = slots[dequeuePosition & (capacity - 1)];

    // A producer that has claimed the slot but not finished writing it holds back the calls
    // behind it until the next delivery, so that they keep their order.
    if (slot.sequence.load (std::memory_order_acquire) != dequeuePosition + 1)
        return false;

    slot.runAndDestroy (slot.storage, run);
    slot.sequence.store (dequeuePosition + capacity, std::memory_order_release);
    ++dequeuePosition;
    return true;
}

void KXMessageThreadQueue::raise (Request& request) noexcept
{
    if (request.raised.exchange (true, std::memory_order_acq_rel))
        return;

    auto* head = raisedRequests.load (std::memory_order_relaxed);

    do
        request.next = head;
    while (
        !raisedRequests.compare_exchange_weak (head, &request, std::memory_order_release, std::memory_order_relaxed));
}

void KXMessageThreadQueue::withdraw (Request& request)
{
    const juce::ScopedLock sl (requestLock);

    // A request that runs may end the owner of one raised with it.
    for (auto** link = &requestsBeingRun; *link != nullptr; link = &(*link)->next)
    {
        if (*link == &request)
        {
            *link = request.next;
            break;
        }
    }

    // Raisers only ever push, so taking the whole list and pushing back the others is safe.
    auto* list = raisedRequests.exchange (nullptr, std::memory_order_acquire);

    while (list != nullptr)
    {
        auto* next = list->next;
        list->raised.store (false, std::memory_order_relaxed);

        if (list != &request)
            raise (*list);

        list = next;
    }

    request.raised.store (true, std::memory_order_relaxed); // never raised again
}

void KXMessageThreadQueue::deliverPending()
{
    if (delivering)
        return;

    const juce::ScopedValueSetter<bool> deliveringNow (delivering, true);

    // Only what is queued now: calls queued meanwhile wait for the next delivery, so that a
    // producer that never stops cannot hold the message thread here.
    for (size_t i = 0; i < capacity && runNext (true); ++i)
    {
    }

    const juce::ScopedLock sl (requestLock);
    auto* list = raisedRequests.exchange (nullptr, std::memory_order_acquire);

    // Raised last first; run them in the order they were raised.
    while (list != nullptr)
    {
        auto* next = list->next;
        list->next = requestsBeingRun;
        requestsBeingRun = list;
        list = next;
    }

    while (requestsBeingRun != nullptr)
    {
        auto* request = requestsBeingRun;
        requestsBeingRun = request->next;
        request->raised.store (false, std::memory_order_release);
        request->run();
    }
}

void KXMessageThreadQueue::deliverPendingCalls()
{
    if (auto* queue = processQueue.load())
        queue->deliverPending();
}

void KXMessageThreadQueue::timerCallback()
{
    deliverPending();
}
