#pragma once

#include <cstdint>

/** Length of one step, 0 to 14 in the order of KXGlobal::QUANTIZATION_STRINGS. */
enum class KXNoteLength : std::uint8_t
{
    whole = 0,
    wholeDotted,
    half,
    halfDotted,
    halfTriplet,
    quarter,
    quarterDotted,
    quarterTriplet,
    eighth,
    eighthTriplet,
    sixteenth,
    sixteenthTriplet,
    thirtySecond,
    thirtySecondTriplet,
    sixtyFourth
};
