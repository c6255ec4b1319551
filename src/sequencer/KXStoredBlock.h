#pragma once

#include <juce_core/juce_core.h>

/** The text form of a byte block inside a state or preset attribute: the block's size in
    decimal, a ".", then juce::MemoryBlock's six-bits-per-character encoding.

    The text comes from outside (host projects, preset files), so decoding checks it first:
    the framework's decoder trusts the size before the "." and would allocate whatever it says.
*/
struct KXStoredBlock
{
    /** No block of the sequencer's state comes near this; larger claims are refused. */
    static constexpr int maxBytes = 16 * 1024;

    static juce::String encode (const juce::MemoryBlock& block);

    /** Decodes text into block when its size prefix is plain decimal digits of at most maxBytes
        and exactly as many valid characters follow as that size needs; false otherwise, with
        block untouched. */
    static bool decode (const juce::String& text, juce::MemoryBlock& block);
};
