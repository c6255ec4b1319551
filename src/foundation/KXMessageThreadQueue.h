#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include <juce_events/juce_events.h>

#include "foundation/KXCallRing.h"

/** Hands calls from any thread, the audio thread included, to the message thread without
    allocating or taking a lock: each call is built in one of a fixed number of slots made when
    the queue is made, and the message thread runs them in the order in which they were queued.

    Posting a message to the message thread takes the framework's queue lock, so the queue never
    posts: a timer of its own delivers it, and deliverPending() delivers it at once on the
    message thread. One queue serves the process (every user holds a
    juce::SharedResourcePointer to it), so that calls queued one after the other by one thread
    are delivered in that order whatever object they are for.

    A full queue refuses a call. A user that must not lose what the call would have shown keeps
    a Request, which is never refused: raised from any thread, it runs once on the message thread
    after every call queued before it was last raised, however often it was raised meanwhile. So a
    request that re-reads the state is never followed by an older call carrying an older value.
*/
class KXMessageThreadQueue : private juce::Timer
{
public:
    static constexpr size_t capacity = 4096;
    static constexpr size_t callBytes = KXCallRing::callBytes;
    static constexpr int deliveryIntervalMilliseconds = 15;

    /** Something to do once on the message thread, raised without allocating. */
    class Request
    {
    public:
        virtual ~Request() = default;

        /** Message thread, after the calls queued before it was last raised. */
        virtual void run() = 0;

    private:
        friend class KXMessageThreadQueue;
        std::atomic<bool> raised{false};
        std::atomic<size_t> callsBefore{0};
        Request* next = nullptr;
    };

    KXMessageThreadQueue();
    ~KXMessageThreadQueue() override;

    /** Queues call () for the message thread; false, with nothing queued, when the queue is full.
        Never allocates or locks. The call is moved into its slot and destroyed after it has run
        (or with the queue). */
    template <typename Call> bool post (Call&& call) noexcept { return calls.push (std::forward<Call> (call)); }

    /** Raises a request; a request already raised and not yet run stays raised once. */
    void raise (Request& request) noexcept;

    /** Forgets a raised request that has not run; message thread (or once nothing can raise it
        any more). Its owner calls it before the request goes. */
    void withdraw (Request& request);

    /** Runs every queued call, then every raised request; message thread only. A call that
        delivers again (a nested message loop) returns at once. */
    void deliverPending();

    /** Whether the calling thread is the message thread; false without a message manager. Asks
        without a lock, unlike the framework's isThisTheMessageThread() in this version, which
        locks a mutex: the message thread is set once, when the message manager starts. */
    static bool isMessageThread() noexcept
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr &&
               messageManager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
    }

    /** Delivers the process's queue if there is one; message thread only. */
    static void deliverPendingCalls();

private:
    void timerCallback() override;
    void push (Request& request) noexcept;

    KXCallRing calls{capacity};
    std::atomic<Request*> raisedRequests{nullptr};
    Request* requestsBeingRun = nullptr;
    juce::CriticalSection requestLock;
    bool delivering = false;

    JUCE_DECLARE_NON_COPYABLE (KXMessageThreadQueue)
};
