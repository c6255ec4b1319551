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
    // Noted before the flag, so that a delivery that finds the request raised sees it; a raiser
    // on another thread that saw fewer calls leaves the larger count.
    const auto before = calls.addedCount();
    auto noted = request.callsBefore.load (std::memory_order_relaxed);

    while (static_cast<std::ptrdiff_t> (before - noted) > 0 &&
           !request.callsBefore.compare_exchange_weak (noted, before, std::memory_order_relaxed))
    {
    }

    if (request.raised.exchange (true, std::memory_order_acq_rel))
        return;

    push (request);
}

void KXMessageThreadQueue::push (Request& request) noexcept
{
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

        // The others stay raised: no raiser pushes them meanwhile.
        if (list != &request)
            push (*list);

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
        request->raised.exchange (false, std::memory_order_acq_rel);

        // Calls queued before the request still wait (this delivery stopped at its limit, or a
        // call was still being added): it runs after them, at the next delivery.
        const auto waiting = request->callsBefore.load (std::memory_order_relaxed) - calls.takenCount();

        if (static_cast<std::ptrdiff_t> (waiting) > 0)
        {
            if (!request->raised.exchange (true, std::memory_order_acq_rel))
                push (*request);

            continue;
        }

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
