#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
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
    there until they have run, so that the order still holds.

    When the queue is full too (the message thread has also stalled for thousands of calls),
    each change is kept by its key, which names what it changes: one fixed slot per key holds the
    latest change made with that key, and every later change from another thread goes to these
    slots too until they have run. They run once everything kept or queued before them has run,
    each key's latest change once (or, for a change that gives a coalesced form, that form with
    the number of times it was made), in the order in which those latest changes were made. For
    a setting the latest value is what counts; so nothing that shows in the end is lost.

    Changes take the lock through Scope; reads that must see a whole model take it with
    ScopedLockType (they may wait, so never from the audio thread).
*/
class KXChangeLock
{
public:
    static constexpr size_t keptCapacity = 256;

    /** Keys 0 to latestCapacity - 1 name what a change changes. */
    static constexpr size_t latestCapacity = 48;
    static constexpr size_t latestBytes = 32;

    KXChangeLock();
    ~KXChangeLock();

    /** Holds the lock for one change, or keeps the change for later and holds nothing: then the
        caller returns at once, and change () repeats the whole call once the lock is free.

        key names what the change changes. Should the change have to be kept in its key's slot,
        change () runs once for all the changes made with that key meanwhile, or, when a
        coalesced form is given, coalesced (n) runs with n, the number of them (for a change
        whose repetitions add up). Both are small, trivially copyable calls. */
    class Scope
    {
    public:
        template <typename Change>
        Scope (KXChangeLock& lockToUse, size_t key, const Change& change)
            : lock (lockToUse), held (lock.enterOrKeep (key, change, RunOnce<Change>{change}))
        {
        }

        template <typename Change, typename Coalesced>
        Scope (KXChangeLock& lockToUse, size_t key, const Change& change, const Coalesced& coalesced)
            : lock (lockToUse), held (lock.enterOrKeep (key, change, coalesced))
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

    template <typename Change> struct RunOnce
    {
        Change change;
        void operator() (std::uint32_t) const noexcept { change(); }
    };

    /** One key's latest change, written by any thread without waiting and read by the holder
        (a sequence lock: odd while a change is being written, two more for each change). */
    struct LatestSlot
    {
        static constexpr size_t words = latestBytes / sizeof (std::uint64_t);

        std::atomic<std::uint32_t> sequence{0};
        std::atomic<std::uint64_t> stamp{0};
        std::atomic<void (*) (const std::uint64_t*, std::uint32_t)> run{nullptr};
        std::array<std::atomic<std::uint64_t>, words> payload{};
        std::uint32_t runUpTo = 0; // the holder's: the sequence whose change has run
    };

    template <typename Coalesced> static void runLatestChange (const std::uint64_t* words, std::uint32_t times)
    {
        alignas (Coalesced) unsigned char storage[sizeof (Coalesced)];
        std::memcpy (storage, words, sizeof (Coalesced));
        (*std::launder (reinterpret_cast<const Coalesced*> (storage))) (times);
    }

    template <typename Change, typename Coalesced>
    bool enterOrKeep (size_t key, const Change& change, const Coalesced& coalesced) noexcept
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

        if (!latestWaiting.load())
        {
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

            if (sendToMessageThread (change))
                return false;
        }

        keepLatest (key, coalesced);
        afterKeeping();
        return false;
    }

    template <typename Change> bool sendToMessageThread (const Change& change) noexcept
    {
        // Counted before it is queued, so that no later change overtakes it.
        ++changesSentToMessageThread;

        const auto queued = messageThreadQueue->post (
            [l = liveness, this, c = change]() mutable noexcept
            {
                const juce::ScopedLock sl (l->lock);

                if (!l->alive)
                    return;

                c();

                // The last of them lets the changes kept by key run behind them.
                if (--changesSentToMessageThread == 0 && latestWaiting.load())
                {
                    enter();
                    exit();
                }
            });

        if (!queued)
            --changesSentToMessageThread;

        return queued;
    }

    template <typename Coalesced> void keepLatest (size_t key, const Coalesced& coalesced) noexcept
    {
        using Stored = std::decay_t<Coalesced>;
        static_assert (std::is_trivially_copyable_v<Stored> && sizeof (Stored) <= latestBytes &&
                           alignof (Stored) <= alignof (std::uint64_t),
                       "a change kept by key must be small and trivially copyable: capture less");
        jassert (key < latestCapacity);

        // Raised first, so that every later change follows this one into the slots.
        latestWaiting.store (true);

        auto& slot = latestSlots[std::min (key, latestCapacity - 1)];
        auto sequence = slot.sequence.load (std::memory_order_relaxed);

        do
        {
            // Another thread is writing this key at this moment: its change counts as the later
            // one, which replaces this one.
            if ((sequence & 1) != 0)
                return;
        } while (!slot.sequence.compare_exchange_weak (sequence, sequence + 1, std::memory_order_relaxed));

        std::atomic_thread_fence (std::memory_order_release);

        std::array<std::uint64_t, LatestSlot::words> words{};
        std::memcpy (words.data(), &coalesced, sizeof (Stored));

        for (size_t i = 0; i < words.size(); ++i)
            slot.payload[i].store (words[i], std::memory_order_relaxed);

        slot.run.store (&runLatestChange<Stored>, std::memory_order_relaxed);
        slot.stamp.store (++latestStamp, std::memory_order_relaxed);
        slot.sequence.store (sequence + 2, std::memory_order_release);
    }

    bool ownedByThisThread() const noexcept;
    void becomeOwner() const noexcept;
    void runKept() const noexcept;
    void runLatest() const noexcept;
    void afterKeeping() noexcept;

    // Readers that must see a whole model take the lock from const functions.
    mutable juce::CriticalSection mutex;
    mutable std::atomic<juce::Thread::ThreadID> owner{nullptr};
    mutable int depth = 0; // the owner's
    mutable KXCallRing kept{keptCapacity};

    std::atomic<int> changesSentToMessageThread{0};
    mutable std::atomic<bool> latestWaiting{false};
    std::atomic<std::uint64_t> latestStamp{0};
    mutable std::array<LatestSlot, latestCapacity> latestSlots;
    juce::SharedResourcePointer<KXMessageThreadQueue> messageThreadQueue;
    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();
    KeptChangesRequest keptChangesRequest{*this};

    JUCE_DECLARE_NON_COPYABLE (KXChangeLock)
};
