/*
 * Tests a listener list: registration order, how duplicates and nulls are handled, changes made to
 * the list in the middle of a call pass, and calls made off the message thread, which are posted
 * and delivered when messages are pumped. A Recorder logs its id and can run a hook on each call,
 * so a listener can change the list or destroy its owner mid-pass. The Model shows what an owner
 * must do: it cancels pending calls in its destructor and reads its value inside the callback.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXListenerList.h"
#include "support/KXTestHelpers.h"

namespace
{
struct Listener
{
    virtual ~Listener() = default;
    virtual void changed (int) {}
};

struct Recorder : Listener
{
    explicit Recorder (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}
    void changed (int) override
    {
        log.push_back (id);
        if (onCall)
            onCall();
    }

    std::vector<int>& log;
    int id;
    std::function<void()> onCall;
};

// A model with a value and a list, notifying the way every model does.
struct Model
{
    // Cancelling here drops calls still posted for this list, so none of them reaches a destroyed
    // model.
    ~Model() { listeners.cancelPendingCalls(); }

    void set (int v)
    {
        value = v;
        // value is read inside the lambda, not captured, so a call posted from another thread
        // reports whatever value holds when it is delivered.
        listeners.call ([this] (Listener& l) { l.changed (value.load()); });
    }

    std::atomic<int> value { 0 };
    KXListenerList<Listener> listeners;
};

struct ValueReader : Listener
{
    void changed (int v) override { seen.push_back (v); }
    std::vector<int> seen;
};
} // namespace

TEST (KXListenerList, CallsInRegistrationOrderAndIgnoresDuplicatesAndNulls)
{
    std::vector<int> log;
    Recorder a (log, 1), b (log, 2), c (log, 3);
    KXListenerList<Listener> list;
    list.add (&a);
    list.add (&b);
    list.add (nullptr);
    list.add (&a);
    list.add (&c);
    // The null and the second &a were ignored.
    EXPECT_EQ (list.size(), 3);

    list.call ([] (Listener& l) { l.changed (0); });
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 3 }));

    list.remove (&b);
    // Removing a listener that is no longer in the list does nothing.
    list.remove (&b);
    log.clear();
    list.call ([] (Listener& l) { l.changed (0); });
    EXPECT_EQ (log, (std::vector<int> { 1, 3 }));
}

TEST (KXListenerList, RegisteredTwiceRemovedOnceIsGone)
{
    std::vector<int> log;
    Recorder a (log, 1);
    KXListenerList<Listener> list;
    list.add (&a);
    list.add (&a);
    list.remove (&a);
    EXPECT_FALSE (list.contains (&a));
    list.call ([] (Listener& l) { l.changed (0); });
    EXPECT_TRUE (log.empty());
}

TEST (KXListenerList, RemovalAndAdditionDuringAPass)
{
    struct Case
    {
        const char* name;
        int remover;                     // listener whose call removes `removed` (or adds when removed == 0)
        int removed;
        std::vector<int> firstPass, secondPass;
    };

    // Removing the next listener skips it in the same pass, while a listener added mid-pass is
    // first called on the next pass.
    const Case cases[] = {
        { "removes itself", 1, 1, { 1, 2, 3 }, { 2, 3 } },
        { "removes the next one", 1, 2, { 1, 3 }, { 1, 3 } },
        { "removes an earlier one", 2, 1, { 1, 2, 3 }, { 2, 3 } },
        { "removes the last one", 2, 3, { 1, 2 }, { 1, 2 } },
        { "adds a new one", 2, 0, { 1, 2, 3 }, { 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> log;
        Recorder r1 (log, 1), r2 (log, 2), r3 (log, 3), r4 (log, 4);
        // Slot 0 is unused so that ids index the array directly.
        Recorder* byId[] = { nullptr, &r1, &r2, &r3, &r4 };
        KXListenerList<Listener> list;
        list.add (&r1);
        list.add (&r2);
        list.add (&r3);

        // done makes the hook act only on the first pass, so the second pass shows the list as the
        // hook left it.
        bool done = false;
        byId[c.remover]->onCall = [&]
        {
            if (done)
                return;
            done = true;
            if (c.removed == 0)
                list.add (&r4);
            else
                list.remove (byId[c.removed]);
        };

        list.call ([] (Listener& l) { l.changed (0); });
        EXPECT_EQ (log, c.firstPass);
        log.clear();
        list.call ([] (Listener& l) { l.changed (0); });
        EXPECT_EQ (log, c.secondPass);
    }
}

TEST (KXListenerList, CallFromAnotherThreadIsDeliveredOnTheMessageThreadWithTheValueAtDelivery)
{
    Model model;
    ValueReader reader;
    model.listeners.add (&reader);

    std::atomic<bool> ranOnMessageThread { false };
    struct ThreadCheck : Listener
    {
        explicit ThreadCheck (std::atomic<bool>& f) : flag (f) {}
        void changed (int) override { flag = juce::MessageManager::getInstance()->isThisTheMessageThread(); }
        std::atomic<bool>& flag;
    } check (ranOnMessageThread);
    model.listeners.add (&check);

    std::thread host ([&] { model.set (5); });
    host.join();
    // set ran off the message thread, so the call was posted instead of run.
    EXPECT_TRUE (reader.seen.empty()) << "nothing runs before the message loop does";

    model.value = 9; // changed again before delivery: the listener reads the current value
    // pumpMessages runs the posted call on the test thread, which serves as the message thread
    // here.
    KXTest::pumpMessages();
    EXPECT_EQ (reader.seen, (std::vector<int> { 9 }));
    EXPECT_TRUE (ranOnMessageThread);
}

TEST (KXListenerList, PostedCallToADestroyedOwnerNeverRuns)
{
    ValueReader reader;
    {
        auto model = std::make_unique<Model>();
        model->listeners.add (&reader);
        std::thread host ([&] { model->set (3); });
        host.join();
        // Destroying the model cancels its posted call before any pump.
        model.reset();
    }

    KXTest::pumpMessages();
    EXPECT_TRUE (reader.seen.empty());
}

TEST (KXListenerList, CancelledCallsAreDropped)
{
    Model model;
    ValueReader reader;
    model.listeners.add (&reader);
    std::thread host ([&] { model.set (1); });
    host.join();
    model.listeners.cancelPendingCalls();
    KXTest::pumpMessages();
    EXPECT_TRUE (reader.seen.empty());
}

TEST (KXListenerList, ListenerMayDestroyTheOwnerDuringAPass)
{
    auto model = std::make_unique<Model>();
    std::vector<int> log;
    Recorder first (log, 1), second (log, 2);
    first.onCall = [&] { model.reset(); };
    model->listeners.add (&first);
    model->listeners.add (&second);
    // On the test thread, set calls listeners directly; the first listener destroys the model, and
    // the pass stops before the second.
    model->set (1);
    EXPECT_EQ (log, (std::vector<int> { 1 }));
}
