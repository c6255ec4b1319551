#pragma once

#include <cstdint>

/** The generator's mode: a fresh random fill, or a variation of the current sequences. */
enum class KXRandomType : std::uint8_t
{
    random = 0,
    remix = 1
};
