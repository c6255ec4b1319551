/*
 * Checks that KXStoredBlock::encode writes a block as its byte count, a dot and a payload, and
 * that decode turns that text back into the same bytes for sizes from 0 to 16384. It also feeds
 * decode texts whose count, sign, spacing, base or payload disagree with the block, and a text
 * encoded from 16385 bytes. Each of these must be refused, and the output block must keep what it
 * held before.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "sequencer/KXStoredBlock.h"

namespace
{
// Fills each byte with i * 7 + 3 cut to a char, so bytes 0, 1 and 2 hold 3, 10 and 17.
// Neighbouring bytes always differ, so a shifted or dropped byte shows up in the comparison.
juce::MemoryBlock counting (size_t size)
{
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> (i * 7 + 3);

    return block;
}

TEST (KXStoredBlock, EveryBlockTheFormatCanHoldDecodesToItself)
{
    // The sizes run from empty up to 16384. The next test shows that one byte more is refused.
    for (const size_t size : {0, 1, 2, 3, 61, 912, 1024, 1408, 16384})
    {
        const auto block = counting (size);
        const auto text = KXStoredBlock::encode (block);
        EXPECT_TRUE (text.startsWith (juce::String (size) + "."));

        juce::MemoryBlock back;
        ASSERT_TRUE (KXStoredBlock::decode (text, back)) << size;
        ASSERT_EQ (back.getSize(), size);

        // Compared by hand: the framework's comparison passes null to memcmp for empty blocks.
        EXPECT_TRUE (size == 0 || std::memcmp (back.getData(), block.getData(), size) == 0);
    }
}

TEST (KXStoredBlock, TextsThatDoNotDescribeTheirBlockAreRefused)
{
    const auto valid = KXStoredBlock::encode (counting (61));
    // Everything after the first dot, so each case below can pair the same payload with a
    // different count prefix.
    const auto payload = valid.fromFirstOccurrenceOf (".", false, false);
    const auto big = KXStoredBlock::encode (counting (16385));

    const juce::String cases[]{
        "",
        ".",
        payload,
        "." + payload,
        "2000000000." + payload,
        "4294967357." + payload, // 61 modulo 2^32
        "-1." + payload,
        "+61." + payload,
        " 61." + payload,
        "61 ." + payload,
        "0x3d." + payload,
        "60." + payload,
        "62." + payload,
        "61." + payload.dropLastCharacters (1),
        "61." + payload + "A",
        "61." + payload.substring (0, 40) + "=" + payload.substring (41),
        "61." + payload.substring (0, 40) + " " + payload.substring (41),
        big,
    };

    for (const auto& text : cases)
    {
        // Filled beforehand so the second check can prove that a refused decode leaves its output
        // as it was.
        juce::MemoryBlock block ("untouched", 9);
        EXPECT_FALSE (KXStoredBlock::decode (text, block)) << text;
        EXPECT_EQ (block, juce::MemoryBlock ("untouched", 9));
    }
}
} // namespace
