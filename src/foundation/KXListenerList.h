#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

/** The notification list of every model.

    Listeners always run on the message thread: a call made there runs its pass at once, a call
    from any other thread posts the pass to the message thread. A posted pass runs only while the
    list's owner is alive: the owner calls cancelPendingCalls() at the start of its destructor
    (the list's own destructor does it too), after which nothing posted earlier reaches it.

    A pass calls the listeners registered when it starts, in registration order. A listener
    removed during a pass is not called afterwards in it, and the ones behind it are called
    exactly once; a listener added during a pass waits for the next one.
*/
template <typename ListenerType>
class KXListenerList
{
public:
    KXListenerList() = default;

    ~KXListenerList() { cancelPendingCalls(); }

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
        another thread, the pass is posted; with no message manager running it is dropped. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (messageManager == nullptr)
            return;

        if (messageManager->isThisTheMessageThread())
        {
            const auto s = state; // a listener may destroy the list's owner during the pass
            const juce::ScopedLock sl (s->deliveryLock);

            if (s->alive)
                runPass (s, callback);

            return;
        }

        juce::MessageManager::callAsync ([s = state, cb = std::forward<Callback> (callback)]() mutable
        {
            const juce::ScopedLock sl (s->deliveryLock);

            if (s->alive)
                runPass (s, cb);
        });
    }

    /** Drops every pass posted and not yet delivered; waits for a delivery in progress on
        another thread. Owners call it first thing in their destructors. */
    void cancelPendingCalls()
    {
        const juce::ScopedLock sl (state->deliveryLock);
        state->alive = false;
    }

private:
    struct Pass
    {
        size_t next = 0;
        size_t end = 0;
    };

    struct State
    {
        std::shared_ptr<std::vector<ListenerType*>> listeners = std::make_shared<std::vector<ListenerType*>>();
        std::vector<Pass*> activePasses;
        juce::CriticalSection deliveryLock;
        bool alive = true;
    };

    template <typename Callback>
    static void runPass (const std::shared_ptr<State>& s, Callback& callback)
    {
        const auto keepAlive = s->listeners;
        Pass pass { 0, keepAlive->size() };
        s->activePasses.push_back (&pass);

        while (pass.next < pass.end && s->alive)
        {
            auto* listener = (*keepAlive)[pass.next++];

            if (listener != nullptr)
                callback (*listener);
        }

        s->activePasses.erase (std::find (s->activePasses.begin(), s->activePasses.end(), &pass));
    }

    std::shared_ptr<State> state = std::make_shared<State>();

    JUCE_DECLARE_NON_COPYABLE (KXListenerList)
};
