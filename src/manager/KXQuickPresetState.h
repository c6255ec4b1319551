#pragma once

#include <cstdint>

/** The flags of one quick-preset slot. */
struct KXQuickPresetState
{
    std::uint8_t index = 0; // the slot number, 0 to 15, fixed
    bool occupied = false;  // the slot holds a stored sequence
    bool loaded = false;    // the sequencer holds this slot's sequence
};
