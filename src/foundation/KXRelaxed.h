#pragma once

#include <atomic>
#include <type_traits>

/** Whole-value access to fields that one thread writes while another reads them without a lock
    (the audio thread, the window's timers, the host's parameter threads).

    Relaxed ordering is enough: each field stands on its own, readers only need a value that is
    either the old or the new one, never a torn mixture, and the race is visible to
    ThreadSanitizer as the benign one it is.
*/
struct KXRelaxed
{
    /** A field that is always read and written whole; loads and stores are relaxed. */
    template <typename T> class Atomic
    {
    public:
        static_assert (std::is_trivially_copyable_v<T>);

        constexpr Atomic() noexcept = default;
        constexpr Atomic (T initial) noexcept : value (initial) {}

        T get() const noexcept { return value.load (std::memory_order_relaxed); }
        void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
        T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_relaxed); }

        operator T() const noexcept { return get(); }

        Atomic& operator= (T newValue) noexcept
        {
            set (newValue);
            return *this;
        }

        Atomic (const Atomic&) = delete;
        Atomic& operator= (const Atomic&) = delete;

    private:
        std::atomic<T> value{};
    };

    /** Reads a plain field (one byte of a packed record, for example) as one relaxed atomic load. */
    template <typename T> static T load (const T& field) noexcept
    {
        static_assert (std::is_trivially_copyable_v<T>);
        return std::atomic_ref<T> (const_cast<T&> (field)).load (std::memory_order_relaxed);
    }

    /** Writes a plain field as one relaxed atomic store. */
    template <typename T> static void store (T& field, T newValue) noexcept
    {
        static_assert (std::is_trivially_copyable_v<T>);
        std::atomic_ref<T> (field).store (newValue, std::memory_order_relaxed);
    }
};
