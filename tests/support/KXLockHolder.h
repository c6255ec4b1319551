#pragma once

#include <thread>

#include <juce_core/juce_core.h>

namespace KXTest
{
/** Holds a lock on a thread of its own, from construction until release(), as another thread
    (a host's state save, the window) holds a model's lock while the audio thread changes it. */
template <typename Lock> struct LockHolder
{
    explicit LockHolder (Lock& lockToHold)
        : thread (
              [this, &lockToHold]
              {
                  const juce::GenericScopedLock<Lock> sl (lockToHold);
                  holding.signal();
                  letGo.wait();
              })
    {
        holding.wait();
    }

    ~LockHolder()
    {
        if (thread.joinable())
            release();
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
} // namespace KXTest
