/*
 * Tests a shared queue that carries calls from other threads to the message thread. The tests
 * cover per-thread order, posting without allocating or taking blocking locks, and a fixed
 * capacity at which post returns false. They also cover requests that run at most once per
 * delivery and can be withdrawn, and a listener list that catches up after refused calls. Each
 * test gets the queue through juce::SharedResourcePointer and fills or drains it from a producer
 * thread. Results are read only after that thread is joined and messages are pumped on the test
 * thread, so the vectors and counters written by delivered calls need no locking.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXListenerList.h"
#include "foundation/KXMessageThreadQueue.h"
#include "support/KXAllocationCounter.h"
#include "support/KXTestHelpers.h"

namespace
{
// Counts its runs, so a test can tell whether raising it twice before one delivery gives one run
// or two.
struct CountingRequest : KXMessageThreadQueue::Request
{
    void run() override { ++runs; }
    int runs = 0;
};

// The base has a no-op default so the list can call changed on any listener.
struct Listener
{
    virtual ~Listener() = default;
    virtual void changed (int) {}
};

// Keeps every value in arrival order, so a test can compare the whole sequence heard.
struct Recorder : Listener
{
    void changed (int v) override { seen.push_back (v); }
    std::vector<int> seen;
};
} // namespace

TEST (KXMessageThreadQueue, CallsFromTwoThreadsArriveInEachThreadsOrderWithoutAllocating)
{
    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    std::vector<int> first, second;
    long allocations = 0, blockingLocks = 0;

    std::thread a (
        [&]
        {
            // The counter lives inside thread a's lambda, so its totals are copied out to
            // allocations and blockingLocks before the thread ends; thread b posts at the same
            // time to contend for the queue.
            const KXTest::AllocationCounter counter;

            // Each call captures i by value, so the vector ends up in the order the message thread
            // ran this thread's calls. The test thread pumps nothing until both joins, so all
            // 1,000 posts from both threads must be accepted while none are delivered.
            for (int i = 0; i < 500; ++i)
                EXPECT_TRUE (queue->post ([&first, i]() noexcept { first.push_back (i); }));

            allocations = counter.allocations();
            blockingLocks = counter.blockingLocks();
        });
    std::thread b (
        [&]
        {
            for (int i = 0; i < 500; ++i)
                EXPECT_TRUE (queue->post ([&second, i]() noexcept { second.push_back (i); }));
        });
    a.join();
    b.join();
    // Delivery happens only here, after both producers are done, so first and second are written
    // by one thread at a time.
    KXTest::pumpMessages();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (blockingLocks, 0);
    ASSERT_EQ (first.size(), 500u);
    ASSERT_EQ (second.size(), 500u);

    // 0..499 in sequence in each vector proves per-thread order; how the two threads' calls
    // interleave is not checked.
    for (int i = 0; i < 500; ++i)
        EXPECT_TRUE (first[static_cast<size_t> (i)] == i && second[static_cast<size_t> (i)] == i);
}

TEST (KXMessageThreadQueue, AFullQueueRefusesAndARequestRunsOnceAfterTheCalls)
{
    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    // Empties whatever earlier work left queued, so the fill loop below counts exactly the
    // capacity.
    KXTest::pumpMessages();
    CountingRequest request;
    int delivered = 0;
    int runsSeenByLastCall = -1;
    size_t accepted = 0;

    std::thread producer (
        [&]
        {
            // Posts until the first refusal, so accepted ends equal to the queue's capacity.
            while (queue->post ([&delivered]() noexcept { ++delivered; }))
                ++accepted;

            queue->post ([&]() noexcept { runsSeenByLastCall = request.runs; }); // refused too
            // Both raises come while the queue is still full, yet the request runs once after
            // delivery; a raise needs no free call slot, and the second raise adds no second run.
            queue->raise (request);
            queue->raise (request);
        });
    producer.join();

    EXPECT_EQ (accepted, KXMessageThreadQueue::capacity);
    KXTest::pumpMessages();
    EXPECT_EQ (delivered, static_cast<int> (accepted));
    // Still -1 shows the refused call never ran, even after the request did.
    EXPECT_EQ (runsSeenByLastCall, -1);
    EXPECT_EQ (request.runs, 1);

    // Room again once delivered; a withdrawn request never runs.
    EXPECT_TRUE (queue->post ([&delivered]() noexcept { ++delivered; }));
    // A raise followed by withdraw before any delivery leaves runs at 1, while the one post
    // accepted after delivery is counted by delivered.
    queue->raise (request);
    queue->withdraw (request);
    KXTest::pumpMessages();
    EXPECT_EQ (request.runs, 1);
    EXPECT_EQ (delivered, static_cast<int> (accepted) + 1);
}

TEST (KXMessageThreadQueue, AListenerListCatchesUpAfterPassesAFullQueueRefused)
{
    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    KXListenerList<Listener> list;
    Recorder recorder;
    list.add (&recorder);
    int current = 0;
    // The catch-up call reads current when it runs and sends it negated, so a catch-up value (-7)
    // cannot be mistaken for an ordinary call's 1 or 2.
    list.setCatchUpCall ([&current] (Listener& l) { l.changed (-current); });

    std::thread producer (
        [&]
        {
            // Fills the queue with empty calls so the list's calls below are refused.
            while (queue->post ([]() noexcept {}))
            {
            }

            // Refused: the listeners hear the state as it is once the queue has been delivered.
            current = 7;
            // Neither call gets through; the recorder later hears one catch-up that reads current
            // at delivery time.
            list.call ([] (Listener& l) { l.changed (1); });
            list.call ([] (Listener& l) { l.changed (2); });
        });
    producer.join();
    KXTest::pumpMessages();

    // Exactly one value: the two refused calls collapse into a single catch-up carrying -current =
    // -7.
    EXPECT_EQ (recorder.seen, std::vector<int> ({-7}));
}

TEST (KXMessageThreadQueue, ARequestWaitsForCallsQueuedBeforeItThatADeliveryLeftForTheNext)
{
    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    KXTest::pumpMessages();
    std::vector<juce::String> order;
    order.reserve (4);

    // Appends to the same log as the late call, so the log shows whether the request ran before or
    // after that call.
    struct LoggingRequest : KXMessageThreadQueue::Request
    {
        explicit LoggingRequest (std::vector<juce::String>& logToUse) : log (logToUse) {}
        void run() override { log.push_back ("request"); }
        std::vector<juce::String>& log;
    } request (order);

    std::thread producer (
        [&]
        {
            // The second call queues one more behind a full queue, which this delivery leaves
            // for the next, and raises the request after it.
            size_t index = 0;

            // index advances on every post attempt, including the final refused one. Only the call
            // holding i == 1 acts, and it does so while it is being delivered.
            while (queue->post (
                [&, i = index++]() noexcept
                {
                    if (i != 1)
                        return;

                    EXPECT_TRUE (queue->post ([&]() noexcept { order.push_back ("late call"); }));
                    queue->raise (request);
                }))
            {
            }
        });
    producer.join();

    // This first delivery runs the calls queued by the producer; the late call and the request
    // raised during it are left for the next delivery, so nothing is logged yet.
    KXMessageThreadQueue::deliverPendingCalls();
    EXPECT_TRUE (order.empty());

    KXMessageThreadQueue::deliverPendingCalls();
    // The request raised after the late call was queued waits for that call, so the call comes
    // first even though both wait for the same delivery.
    EXPECT_EQ (order, (std::vector<juce::String>{"late call", "request"}));
}
