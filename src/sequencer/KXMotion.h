#pragma once

#include <cstdint>

/** Direction of travel through the played range, shown as "FORWARD", "BACKWARD" and
    "PING-PONG". */
enum class KXMotion : std::uint8_t
{
    forward = 0,
    backward = 1,
    pingPong = 2
};
