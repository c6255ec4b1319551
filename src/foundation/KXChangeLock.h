#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include <juce_events/juce_events.h>

#include "foundation/KXCallRing.h"
#include "foundation/KXMessageThreadQueue.h"

/** The recursive lock around every change of a model that the audio thread changes too.

    The message thread waits for it as for any lock. Any other thread (the audio thread, a host's
    automation thread) never waits: a change made while another thread holds the lock is kept, in
    storage made in advance, and runs as soon as the lock comes free, before any change made
    after it. Whoever takes or lets go of the lock runs the kept changes first; so does the next
    block (runKeptChanges) and, at the latest, the message thread's next delivery. Kept changes
    therefore run in the order in which they were made, after the change the holder was making
    and before anything later; with the lock free, a change runs at once, as it always did.

    When the kept storage is full (the lock held through hundreds of changes), changes go to the
    message thread's queue instead, and every later change from another thread follows them
    there until they have run, so that the order still holds. Only a message thread that has
    also stalled for thousands of queued calls loses a change.

    Changes take the lock through Scope; reads that must see a whole model take it with
    ScopedLockType (they may wait, so never from the audio thread).
*/
class KXChangeLock
{
public:
    static constexpr size_t keptCapacity = 256;

    KXChangeLock();
    ~KXChangeLock();

    /** Holds the lock for one change, or keeps the change for later and holds nothing: then the
        caller returns at once, and change () repeats the whole call once the lock is free. */
    class Scope
    {
    public:
        template <typename Change>
        Scope (KXChangeLock& lockToUse, Change&& change)
            : lock (lockToUse), held (lock.enterOrKeep (std::forward<Change> (change)))
        {
        }

        ~Scope()
        {
            if (held)
                lock.exit();
        }

        explicit operator bool() const noexcept { return held; }

    private:
        KXChangeLock& lock;
        const bool held;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    // The lock itself, for juce::GenericScopedLock: enter() waits.
    void enter() const noexcept;
    bool tryEnter() const noexcept;
    void exit() const noexcept;

    using ScopedLockType = juce::GenericScopedLock<KXChangeLock>;

    /** Runs the changes kept while another thread held the lock, if it is free; never waits.
        The block processing calls it first. */
    void runKeptChanges() noexcept;

private:
    /** Whether the calls queued for the message thread may still reach this lock's owner. */
    struct Liveness
    {
        juce::CriticalSection lock;
        bool alive = true;
    };

    /** Runs on the message thread what no holder ran: a change kept just as the lock came free. */
    struct KeptChangesRequest : KXMessageThreadQueue::Request
    {
        explicit KeptChangesRequest (KXChangeLock& owner) : lock (owner) {}
        void run() override;

        KXChangeLock& lock;
    };

    template <typename Change> bool enterOrKeep (Change&& change) noexcept
    {
        if (ownedByThisThread())
        {
            ++depth;
            return true;
        }

        if (KXMessageThreadQueue::isMessageThread())
        {
            enter();
            return true;
        }

        if (changesSentToMessageThread.load() == 0)
        {
            if (tryEnter())
                return true;

            if (kept.push (change))
            {
                afterKeeping();
                return false;
            }
        }

        sendToMessageThread (std::forward<Change> (change));
        return false;
    }

    template <typename Change> void sendToMessageThread (Change&& change) noexcept
    {
        // Counted before it is queued, so that no later change overtakes it.
        ++changesSentToMessageThread;

        const auto queued = messageThreadQueue->post (
            [l = liveness, this, c = std::forward<Change> (change)]() mutable noexcept
            {
                const juce::ScopedLock sl (l->lock);

                if (!l->alive)
                    return;

                c();
                --changesSentToMessageThread;
            });

        if (!queued)
            --changesSentToMessageThread;
    }

    bool ownedByThisThread() const noexcept;
    void becomeOwner() const noexcept;
    void runKept() const noexcept;
    void afterKeeping() noexcept;

    // Readers that must see a whole model take the lock from const functions.
    mutable juce::CriticalSection mutex;
    mutable std::atomic<juce::Thread::ThreadID> owner{nullptr};
    mutable int depth = 0; // the owner's
    mutable KXCallRing kept{keptCapacity};

    std::atomic<int> changesSentToMessageThread{0};
    juce::SharedResourcePointer<KXMessageThreadQueue> messageThreadQueue;
    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();
    KeptChangesRequest keptChangesRequest{*this};

    JUCE_DECLARE_NON_COPYABLE (KXChangeLock)
};
