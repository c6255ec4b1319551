#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXChangeLock.h"
#include "support/KXAllocationCounter.h"
#include "support/KXTestHelpers.h"

namespace
{
/** A model whose changes append their number, made the way the product's models make them. */
struct Model
{
    void change (int number)
    {
        const KXChangeLock::Scope scope (lock, [this, number] { change (number); });

        if (!scope)
            return;

        made.push_back (number);
        madeOn.push_back (std::this_thread::get_id());
    }

    KXChangeLock lock;
    std::vector<int> made;
    std::vector<std::thread::id> madeOn;
};

/** Holds the lock on a thread of its own until released. */
struct Holder
{
    explicit Holder (KXChangeLock& lockToHold)
        : thread (
              [this, &lockToHold]
              {
                  const KXChangeLock::ScopedLockType sl (lockToHold);
                  holding.signal();
                  letGo.wait();
              })
    {
        holding.wait();
    }

    /** Lets go of the lock and waits until the thread has ended: the changes kept meanwhile have
        run by then, on the holder's thread. */
    void release()
    {
        letGo.signal();
        thread.join();
    }

    juce::WaitableEvent holding, letGo;
    std::thread thread;
};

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
            counts = {counter.allocations(), counter.blockingLocks()};
        });
    other.join();
    return counts;
}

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
    offTheMessageThread ([&] { model.change (4); });
    EXPECT_EQ (model.made, (std::vector<int>{1, 2, 3, 4}));
}

TEST (KXChangeLock, TheMessageThreadWaitsAndRunsKeptChangesBeforeItsOwn)
{
    Model model;
    Holder holder (model.lock);
    offTheMessageThread ([&] { model.change (1); });

    std::thread letGoLater ([&] { holder.release(); });
    model.change (2); // waits for the holder
    letGoLater.join();

    EXPECT_EQ (model.made, (std::vector<int>{1, 2}));
}

TEST (KXChangeLock, WhenTheKeptStorageIsFullChangesGoToTheMessageThreadInOrder)
{
    constexpr int total = static_cast<int> (KXChangeLock::keptCapacity) + 40;
    Model model;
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
            const KXChangeLock::Scope outer (model.lock, [] {});
            ASSERT_TRUE (static_cast<bool> (outer));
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
            for (size_t i = 0; i < KXChangeLock::keptCapacity + 2; ++i)
            {
                const KXChangeLock::Scope scope (*lock, [&runs] { ++runs; });

                if (scope)
                    ++runs;
            }
        });

    holder.release();
    EXPECT_EQ (runs, static_cast<int> (KXChangeLock::keptCapacity));

    lock.reset();
    KXTest::pumpMessages();
    EXPECT_EQ (runs, static_cast<int> (KXChangeLock::keptCapacity));
}
