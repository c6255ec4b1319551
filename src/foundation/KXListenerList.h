#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

#include "foundation/KXMessageThreadQueue.h"

/** The notification list of every model.

    Listeners always run on the message thread: a call made there runs its pass at once, a call
    from any other thread queues the pass for the message thread without allocating or locking
    (KXMessageThreadQueue), behind every pass queued before it by that thread for any list. A
    queued pass runs only while the list's owner is alive: the owner calls cancelPendingCalls()
    at the start of its destructor (the list's own destructor does it too), after which nothing
    queued earlier reaches it.

    A pass refused by a full queue is not lost to the listeners: the list's catch-up pass, which
    tells them the owner's whole current state, runs once on the message thread after the queue
    has been delivered.

    A pass calls the listeners registered when it starts, in registration order. A listener
    removed during a pass is not called afterwards in it, and the ones behind it are called
    exactly once; a listener added during a pass waits for the next one.
*/
template <typename ListenerType> class KXListenerList
{
public:
    KXListenerList() = default;

    ~KXListenerList() { cancelPendingCalls(); }

    /** The pass that replaces passes a full queue refused; message thread, before any call. */
    void setCatchUpCall (std::function<void (ListenerType&)> catchUp) { state->catchUpCall = std::move (catchUp); }

    /** Registers a listener; null pointers and second registrations are ignored. */
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;

        auto& array = *state->listeners;

        if (std::find (array.begin(), array.end(), listener) == array.end())
            array.push_back (listener);
    }

    /** Unregisters a listener; safe during a pass, ignored for unknown pointers. */
    void remove (ListenerType* listener)
    {
        auto& array = *state->listeners;
        const auto it = std::find (array.begin(), array.end(), listener);

        if (it == array.end())
            return;

        const auto index = static_cast<size_t> (std::distance (array.begin(), it));
        array.erase (it);

        for (auto* pass : state->activePasses)
        {
            if (index < pass->next)
                --pass->next;

            if (index < pass->end)
                --pass->end;
        }
    }

    bool contains (ListenerType* listener) const
    {
        const auto& array = *state->listeners;
        return std::find (array.begin(), array.end(), listener) != array.end();
    }

    int size() const noexcept { return static_cast<int> (state->listeners->size()); }

    /** Runs callback (ListenerType&) on every listener, on the message thread. Called from
        another thread, the pass is queued (the callback must be small and copied whole: it
        captures the owner and plain values); with no message manager running it is dropped. */
    template <typename Callback> void call (Callback&& callback)
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (KXMessageThreadQueue::isMessageThread())
        {
            const auto s = state; // a listener may destroy the list's owner during the pass
            deliver (s, callback);
            return;
        }

        if (!queue->post ([s = state, cb = std::forward<Callback> (callback)]() mutable noexcept { deliver (s, cb); }))
            queue->raise (*state);
    }

    /** Drops every pass queued and not yet delivered; waits for a delivery in progress on
        another thread. Owners call it first thing in their destructors. */
    void cancelPendingCalls()
    {
        {
            const juce::ScopedLock sl (state->deliveryLock);
            state->alive = false;
        }

        // Outside the delivery lock, which a delivering catch-up pass takes inside the queue's.
        queue->withdraw (*state);
    }

private:
    struct Pass
    {
        size_t next = 0;
        size_t end = 0;
    };

    struct State : KXMessageThreadQueue::Request
    {
        std::shared_ptr<std::vector<ListenerType*>> listeners = std::make_shared<std::vector<ListenerType*>>();
        std::vector<Pass*> activePasses;
        juce::CriticalSection deliveryLock;
        bool alive = true;
        std::function<void (ListenerType&)> catchUpCall;
        std::weak_ptr<State> self;

        void run() override
        {
            if (const auto s = self.lock(); s != nullptr && catchUpCall != nullptr)
                deliver (s, catchUpCall);
        }
    };

    template <typename Callback> static void deliver (const std::shared_ptr<State>& s, Callback& callback)
    {
        const juce::ScopedLock sl (s->deliveryLock);

        if (s->alive)
            runPass (s, callback);
    }

    static std::shared_ptr<State> makeState()
    {
        auto s = std::make_shared<State>();
        s->self = s;
        return s;
    }

    template <typename Callback> static void runPass (const std::shared_ptr<State>& s, Callback& callback)
    {
        const auto keepAlive = s->listeners;
        Pass pass{0, keepAlive->size()};
        s->activePasses.push_back (&pass);

        while (pass.next < pass.end && s->alive)
        {
            auto* listener = (*keepAlive)[pass.next++];

            if (listener != nullptr)
                callback (*listener);
        }

        s->activePasses.erase (std::find (s->activePasses.begin(), s->activePasses.end(), &pass));
    }

    juce::SharedResourcePointer<KXMessageThreadQueue> queue;
    std::shared_ptr<State> state = makeState();

    JUCE_DECLARE_NON_COPYABLE (KXListenerList)
};
