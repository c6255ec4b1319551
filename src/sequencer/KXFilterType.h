#pragma once

#include <cstdint>

/** The response of the state-variable filter; the host parameter "Filter_Type" maps its
    normalised value v to truncate(2 × v), so 0 is low-pass and 1 is high-pass. */
enum class KXFilterType : std::uint8_t
{
    lowPass = 0,
    bandPass = 1,
    highPass = 2
};
