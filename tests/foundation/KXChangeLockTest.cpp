/*
 * Tests a change lock through a small model whose change method opens a KXChangeLock::Scope and,
 * when the scope refuses, leaves a retry of the same call with the lock. A helper runs work on a
 * separate thread under a counter of allocations and blocking locks, and a LockHolder keeps the
 * lock taken on its own thread until release. The tests check that changes run at once when the
 * lock is free, are kept and run in order by the holder when it lets go, overflow to the message
 * thread in order, and, when that queue is full too, are kept per key with moves coalesced.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXChangeLock.h"
#include "support/KXAllocationCounter.h"
#include "support/KXFullQueue.h"
#include "support/KXLockHolder.h"
#include "support/KXTestHelpers.h"

namespace
{
/** A model whose changes append their number, made the way the product's models make them. */
struct Model
{
    void change (int number)
    {
        // The retry re-enters change, so when the scope converts to false nothing is appended now
        // and the number is appended later by whoever runs the retry.
        const KXChangeLock::Scope scope (lock, 0, [this, number] { change (number); });

        if (!scope)
            return;

        made.push_back (number);
        madeOn.push_back (std::this_thread::get_id());
    }

    KXChangeLock lock;
    std::vector<int> made;
    std::vector<std::thread::id> madeOn;
};

using Holder = KXTest::LockHolder<KXChangeLock>;

// Filled on the worker thread with the heap allocations and blocking lock calls the counter saw
// while the work ran.
struct Counts
{
    long allocations = 0, blockingLocks = 0;
};

/** Runs what on a thread that is not the message thread, counting what it does there. */
Counts offTheMessageThread (const std::function<void()>& what)
{
    Counts counts;
    std::thread other (
        [&]
        {
            const KXTest::AllocationCounter counter;
            what();
            // Read while the counter is still alive, so the counts cover only the work.
            counts = {counter.allocations(), counter.blockingLocks()};
        });
    // Joining before returning makes the counts and any model changes visible to the caller.
    other.join();
    return counts;
}

// Half-open range: numbers (0, 3) gives {0, 1, 2}, and from >= to gives an empty vector.
std::vector<int> numbers (int from, int to)
{
    std::vector<int> result;

    for (int i = from; i < to; ++i)
        result.push_back (i);

    return result;
}
} // namespace

TEST (KXChangeLock, AChangeWithTheLockFreeRunsAtOnceWithoutWaiting)
{
    Model model;
    // Reserving up front keeps push_back from allocating on the worker thread, which would fail
    // the zero-allocation check.
    model.made.reserve (4);
    model.madeOn.reserve (4);
    std::thread::id audioThread;

    const auto counts = offTheMessageThread (
        [&]
        {
            audioThread = std::this_thread::get_id();
            model.change (1);
            model.change (2);
        });

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingLocks, 0);
    EXPECT_EQ (model.made, (std::vector<int>{1, 2}));
    EXPECT_EQ (model.madeOn, (std::vector<std::thread::id>{audioThread, audioThread}));
}

TEST (KXChangeLock, ChangesMadeWhileAnotherThreadHoldsTheLockAreKeptAndRunInOrderWhenItLetsGo)
{
    Model model;
    model.made.reserve (8);
    model.madeOn.reserve (8);
    // While the holder has the lock, no change below can run at once.
    Holder holder (model.lock);

    const auto counts = offTheMessageThread (
        [&]
        {
            model.change (1);
            model.change (2);
            model.change (3);
        });

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingLocks, 0);
    const auto holderThread = holder.thread.get_id();
    holder.release();

    // The holder ran them just before it let go; what comes later comes after them.
    EXPECT_EQ (model.made, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ (model.madeOn, (std::vector<std::thread::id>{holderThread, holderThread, holderThread}));
    // With the lock free and nothing kept, change 4 runs at once on the worker.
    offTheMessageThread ([&] { model.change (4); });
    EXPECT_EQ (model.made, (std::vector<int>{1, 2, 3, 4}));
}

TEST (KXChangeLock, TheMessageThreadWaitsAndRunsKeptChangesBeforeItsOwn)
{
    Model model;
    Holder holder (model.lock);
    // Change 1 is kept, because the holder still has the lock.
    offTheMessageThread ([&] { model.change (1); });

    // Releasing from another thread lets the test thread block inside change 2 until the holder
    // lets go; the kept change 1 must still come first.
    std::thread letGoLater ([&] { holder.release(); });
    model.change (2); // waits for the holder
    letGoLater.join();

    EXPECT_EQ (model.made, (std::vector<int>{1, 2}));
}

TEST (KXChangeLock, WhenTheKeptStorageIsFullChangesGoToTheMessageThreadInOrder)
{
    // With C = keptCapacity, changes 0 to C - 1 fill the kept storage and the other 40 go to the
    // message thread.
    constexpr int total = static_cast<int> (KXChangeLock::keptCapacity) + 40;
    Model model;
    // Room for every number plus the extra change total, so no push_back allocates on the worker.
    model.made.reserve (total + 1);
    Holder holder (model.lock);

    const auto counts = offTheMessageThread (
        [&]
        {
            for (int i = 0; i < total; ++i)
                model.change (i);
        });

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingLocks, 0);
    holder.release();
    EXPECT_EQ (model.made, numbers (0, static_cast<int> (KXChangeLock::keptCapacity)));

    // Until the message thread has run them, later changes follow them there.
    offTheMessageThread ([&] { model.change (total); });
    // Still C: change total is queued behind the 40 instead of running, which keeps the order.
    EXPECT_EQ (model.made.size(), KXChangeLock::keptCapacity);

    KXTest::pumpMessages();
    EXPECT_EQ (model.made, numbers (0, total + 1));

    offTheMessageThread ([&] { model.change (total + 1); });
    EXPECT_EQ (model.made.back(), total + 1);
}

TEST (KXChangeLock, ANestedChangeOnTheHoldingThreadRunsAtOnce)
{
    Model model;
    std::vector<int> seen;

    offTheMessageThread (
        [&]
        {
            const KXChangeLock::Scope outer (model.lock, 1, [] {});
            ASSERT_TRUE (static_cast<bool> (outer));
            // The inner change, on the thread already inside the outer scope, runs at once instead
            // of being kept or waiting.
            model.change (7);
            seen = model.made;
        });

    EXPECT_EQ (seen, (std::vector<int>{7}));
}

TEST (KXChangeLock, ChangesQueuedForTheMessageThreadAreDroppedWhenTheLockGoes)
{
    int runs = 0;
    auto lock = std::make_unique<KXChangeLock>();
    Holder holder (*lock);

    offTheMessageThread (
        [&]
        {
            // C + 2 tries: C are kept and the 2 that overflow are posted to the message thread.
            for (size_t i = 0; i < KXChangeLock::keptCapacity + 2; ++i)
            {
                const KXChangeLock::Scope scope (*lock, 0, [&runs] { ++runs; });

                // Never true while the holder has the lock; runs grows only through retries.
                if (scope)
                    ++runs;
            }
        });

    holder.release();
    EXPECT_EQ (runs, static_cast<int> (KXChangeLock::keptCapacity));

    // Destroying the lock before pumping; runs staying at C shows the 2 posted retries were
    // dropped.
    lock.reset();
    KXTest::pumpMessages();
    EXPECT_EQ (runs, static_cast<int> (KXChangeLock::keptCapacity));
}

namespace
{
/** A model of settings, each key holding a value, and of moves, which add up; every change made
    is logged as (key, value), a coalesced run of moves as (moveKey, how many). */
struct Settings
{
    // moveKey also sizes values, so setting keys 0 to 8 index values and moves never touch it.
    static constexpr size_t moveKey = 9;

    void set (size_t key, int value)
    {
        const KXChangeLock::Scope scope (lock, key, [this, key, value] { set (key, value); });

        if (!scope)
            return;

        values[key] = value;
        made.emplace_back (key, value);
    }

    void move()
    {
        // The extra callback takes a count: kept moves fold into one, and the count arrives as
        // times and is applied in one addMoves.
        const KXChangeLock::Scope scope (
            lock, moveKey, [this] { move(); }, [this] (std::uint32_t times) { addMoves (static_cast<int> (times)); });

        if (scope)
            addMoves (1);
    }

    void addMoves (int count)
    {
        moves += count;
        made.emplace_back (moveKey, count);
    }

    KXChangeLock lock;
    std::array<int, moveKey> values{};
    int moves = 0;
    std::vector<std::pair<size_t, int>> made;
};

using Made = std::vector<std::pair<size_t, int>>;
} // namespace

TEST (KXChangeLock, WhenTheQueueIsFullTooEachKeyKeepsItsLatestChangeAndTheyRunAfterTheEarlierOnesInTheOrderMade)
{
    Settings model;
    model.made.reserve (KXChangeLock::keptCapacity + 16);
    Made expected;
    Holder holder (model.lock);

    const auto counts = offTheMessageThread (
        [&]
        {
            for (int i = 0; i < static_cast<int> (KXChangeLock::keptCapacity); ++i)
                model.set (0, i); // kept

            // The kept storage is full now, so this goes to the message thread queue.
            model.set (1, 100); // queued for the message thread
            KXTest::fillMessageThreadQueue();

            // Kept by key: the latest of each, in the order of those latest changes.
            model.set (2, 1);
            model.set (3, 1);
            // Replaces the kept set (2, 1); key 2 runs once with 2, placed after key 3 because it
            // was made later.
            model.set (2, 2);
            model.move();
            model.move();
            model.set (1, 101);
            // The last move places the folded moves after set (1, 101), and they run as a single
            // addMoves (3).
            model.move();
        });

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingLocks, 0);

    for (int i = 0; i < static_cast<int> (KXChangeLock::keptCapacity); ++i)
        expected.emplace_back (0, i);

    // The holder runs what it kept; the rest waits behind the change queued for the message thread.
    holder.release();
    EXPECT_EQ (model.made, expected);

    // A later change follows them, even with the lock free.
    offTheMessageThread ([&] { model.set (4, 7); });
    EXPECT_EQ (model.made, expected);

    KXTest::pumpMessages();
    // Trace: queued {1, 100} first, then the latest per key in the order made (3, 2, 1, moves),
    // then the later set (4, 7).
    expected.insert (expected.end(), {{1, 100}, {3, 1}, {2, 2}, {1, 101}, {Settings::moveKey, 3}, {4, 7}});
    EXPECT_EQ (model.made, expected);
    EXPECT_EQ (model.values[1], 101);
    EXPECT_EQ (model.moves, 3);

    // Everything has run: a change with the lock free runs at once again.
    offTheMessageThread ([&] { model.set (5, 1); });
    EXPECT_EQ (model.made.back(), (std::pair<size_t, int> (5, 1)));
}

TEST (KXChangeLock, TwoThreadsChangingThroughFullStorageEndOnTheirLatestValuesNeverGoingBack)
{
    constexpr int changesPerThread = 1500;
    Settings model;
    model.made.reserve (2 * changesPerThread + 64);
    std::atomic<int> madeByBoth{0};
    auto holder = std::make_unique<Holder> (model.lock);

    // The message thread queue is full before the producers start, so overflow past the kept
    // storage takes the per-key path.
    std::thread filler ([] { KXTest::fillMessageThreadQueue(); });
    filler.join();

    auto producer = [&] (size_t key)
    {
        return std::thread (
            [&, key]
            {
                for (int i = 1; i <= changesPerThread; ++i)
                {
                    model.set (key, i);
                    ++madeByBoth;
                }
            });
    };

    auto a = producer (0);
    auto b = producer (1);

    // Let go while both keep changing, once the kept storage has filled.
    while (madeByBoth.load() < static_cast<int> (KXChangeLock::keptCapacity) + 100)
        std::this_thread::yield();

    // Releasing mid-stream makes the holder's kept changes race with changes still arriving from
    // both threads.
    holder->release();
    a.join();
    b.join();
    KXTest::pumpMessages();

    EXPECT_EQ (model.values[0], changesPerThread);
    EXPECT_EQ (model.values[1], changesPerThread);

    std::array<int, 2> last{};

    for (const auto& [key, value] : model.made)
    {
        ASSERT_LT (key, 2u);
        // Values rising strictly per key show that no older value ever ran after a newer one; last
        // starts at 0 and each producer starts at 1.
        EXPECT_GT (value, last[key]) << "key " << key;
        last[key] = value;
    }
}
