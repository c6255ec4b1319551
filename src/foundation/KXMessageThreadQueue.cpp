#include "foundation/KXMessageThreadQueue.h"

namespace
{
std::atomic<KXMessageThreadQueue*> processQueue{nullptr};
} // namespace

KXMessageThreadQueue::KXMessageThreadQueue()
{
    processQueue.store (this);

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (deliveryIntervalMilliseconds);
}

KXMessageThreadQueue::~KXMessageThreadQueue()
{
    stopTimer();

    auto* self = this;
    processQueue.compare_exchange_strong (self, nullptr);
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
    for (size_t i = 0; i < capacity && calls.takeNext (true); ++i)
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
