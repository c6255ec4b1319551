#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

/** A fixed ring of small calls, made whole when the ring is made: any thread adds a call without
    allocating or taking a lock, and one consumer at a time runs them in the order in which they
    were added (calls added one after the other by one thread keep their order).

    A call is moved into a slot of callBytes and destroyed after it has run, or with the ring.
*/
class KXCallRing
{
public:
    static constexpr size_t callBytes = 48;

    /** capacity: a power of two. */
    explicit KXCallRing (size_t capacity);
    ~KXCallRing();

    /** Adds call (); false, with nothing added, when the ring is full. */
    template <typename Call> bool push (Call&& call) noexcept
    {
        using Stored = std::decay_t<Call>;
        static_assert (sizeof (Stored) <= callBytes && alignof (Stored) <= alignof (std::max_align_t),
                       "a call must fit its slot: capture less");
        static_assert (std::is_nothrow_constructible_v<Stored, Call&&>);

        auto* slot = claimSlot();

        if (slot == nullptr)
            return false;

        new (slot->storage) Stored (std::forward<Call> (call));
        slot->runAndDestroy = [] (void* storage, bool run)
        {
            auto* stored = std::launder (static_cast<Stored*> (storage));

            if (run)
                (*stored)();

            stored->~Stored();
        };
        publish (*slot);
        return true;
    }

    /** Runs the oldest call, or only destroys it when run is false; false when there was none
        ready. One consumer at a time. A call still being added holds back the calls behind it,
        so that they keep their order. */
    bool takeNext (bool run);

    /** Whether a call waits; exact only for the consumer, a hint for anyone else. */
    bool hasCalls() const noexcept;

    /** How many calls have been added (or are being added) since the ring was made, and how many
        of them have been taken; both wrap around. A call added before addedCount() returned n
        has been taken once takenCount() has reached n. */
    size_t addedCount() const noexcept { return enqueuePosition.load (std::memory_order_acquire); }
    size_t takenCount() const noexcept { return dequeuePosition.load (std::memory_order_acquire); }

private:
    struct Slot
    {
        std::atomic<size_t> sequence{0};
        void (*runAndDestroy) (void*, bool) = nullptr;
        alignas (std::max_align_t) unsigned char storage[callBytes];
    };

    Slot* claimSlot() noexcept;
    void publish (Slot& slot) noexcept;

    const size_t mask;
    std::unique_ptr<Slot[]> slots;
    std::atomic<size_t> enqueuePosition{0};
    std::atomic<size_t> dequeuePosition{0};

    KXCallRing (const KXCallRing&) = delete;
    KXCallRing& operator= (const KXCallRing&) = delete;
};
