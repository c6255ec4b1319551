#pragma once

#include <cstdint>
#include <type_traits>

/** One step of a sequence. Always copied, stored and moved whole, all three bytes together. */
struct KXStep
{
    /** Travels with the step through every copy, move, snapshot and the saved state; nothing
        consults it. */
    bool reserved = false;

    /** Generation, remix, complexity flattening and repeat-count edits leave a locked step's
        repeat count alone; a held density pad overrides it. */
    bool locked = false;

    /** How many times the step's slice of input is played while the step lasts, 1 to 16. */
    std::uint8_t numOfRepeats = 1;

    static constexpr std::uint8_t minRepeats = 1;
    static constexpr std::uint8_t maxRepeats = 16;

    bool operator== (const KXStep&) const = default;
};

// The audio thread reads steps byte by byte while the message thread rewrites them, and the
// saved state stores them as three-byte records.
static_assert (sizeof (KXStep) == 3);
static_assert (std::is_trivially_copyable_v<KXStep>);
