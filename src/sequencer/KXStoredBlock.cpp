/*
 * Converts byte blocks to and from MemoryBlock's size-dot-payload text, and decode checks text
 * from outside before the framework parses it.
 */
#include "sequencer/KXStoredBlock.h"

namespace
{
// The framework's alphabet for this encoding, in order of value.
constexpr const char* encodingAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

int numCharactersFor (int numBytes)
{
    // Six bits per character, rounded up: 3 bytes need 4 characters, and 16 bytes need (128 + 5) /
    // 6 = 22.
    return (numBytes * 8 + 5) / 6;
}
} // namespace

juce::String KXStoredBlock::encode (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool KXStoredBlock::decode (const juce::String& text, juce::MemoryBlock& block)
{
    const auto dot = text.indexOfChar ('.');

    // No dot, or a dot at the very start, leaves no size to read.
    if (dot <= 0)
        return false;

    const auto prefix = text.substring (0, dot);
    constexpr int maxPrefixDigits = 5;

    if (prefix.length() > maxPrefixDigits || !prefix.containsOnly ("0123456789"))
        return false;

    const auto numBytes = prefix.getIntValue();

    if (numBytes > maxBytes)
        return false;

    const auto payload = text.substring (dot + 1);

    if (payload.length() != numCharactersFor (numBytes) || !payload.containsOnly (encodingAlphabet))
        return false;

    juce::MemoryBlock decoded;

    // The framework's decoder gets the whole text, prefix included, only after the size and length
    // checks have passed.
    if (!decoded.fromBase64Encoding (text))
        return false;

    block = std::move (decoded);
    return true;
}
