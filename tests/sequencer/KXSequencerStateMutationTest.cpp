/*
 * Damages saved sequencer state for 4000 seeded rounds and checks that loading keeps the model
 * within its ranges. savedElements builds six starting elements, one per length index. Each has
 * its own stereo setting, random sequence, lock and complexity. Each round copies one element and
 * alters its two attributes at byte level, at text level, both or neither. It loads the result
 * into one long-lived sequencer, sometimes holding momentary density across the load or
 * regenerating afterwards. The invariant helper checks every 20th round and the last one.
 */
#include <gtest/gtest.h>

#include "support/KXSequencerInvariants.h"

namespace
{
/** Saved elements of differently configured sequencers: the starting points of the mutations. */
std::vector<std::unique_ptr<juce::XmlElement>> savedElements()
{
    std::vector<std::unique_ptr<juce::XmlElement>> saved;

    for (std::uint8_t lengthIndex = 0; lengthIndex < 6; ++lengthIndex)
    {
        KXSequencer s (nullptr, nullptr);
        s.setNumOfStepsIndex (lengthIndex, false);
        s.setStereoSequencerActive (lengthIndex % 2 == 0, false);
        s.generateRandomSequence();
        s.setLockForStep (1, lengthIndex);
        s.setComplexity (0.1 * lengthIndex, false, true);

        auto e = std::make_unique<juce::XmlElement> ("sequencer");
        s.saveStateToXml (e.get());
        saved.push_back (std::move (e));
    }

    return saved;
}

juce::String mutateBlock (const juce::String& text, juce::Random& random)
{
    juce::MemoryBlock block;

    // Text that is not a juce base64 block, or that decodes to nothing, is returned unchanged, so
    // the positions drawn below always have a byte to point at.
    if (!block.fromBase64Encoding (text) || block.isEmpty())
        return text;

    const auto changes = 1 + random.nextInt (8);

    for (int i = 0; i < changes; ++i)
    {
        const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (block.getSize())));

        // Four kinds of damage: a random byte, a 0 or 0xff byte, truncation at the position, or
        // growth by 0..63 zero bytes.
        switch (random.nextInt (4))
        {
        case 0:
            block[at] = static_cast<char> (random.nextInt (256));
            break;
        case 1:
            block[at] = static_cast<char> (random.nextBool() ? 0 : 0xff);
            break;
        case 2:
            block.setSize (at);
            // Truncation returns at once, since later positions could lie past the new end.
            return block.toBase64Encoding();
        default:
            block.setSize (block.getSize() + static_cast<size_t> (random.nextInt (64)), true);
            break;
        }
    }

    return block.toBase64Encoding();
}

juce::String mutateText (const juce::String& text, juce::Random& random)
{
    static const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-= 9");
    auto mutated = text;
    // jmax keeps the bound at least 1 for empty text.
    const auto at = random.nextInt (juce::jmax (1, mutated.length()));

    switch (random.nextInt (5))
    {
    case 0:
        return mutated.replaceSection (at, 1,
                                       juce::String::charToString (alphabet[random.nextInt (alphabet.length())]));
    case 1:
        return mutated.substring (0, at);
    case 2:
        // Replaces the size prefix with a random number. Random::nextInt() can be negative, so the
        // prefix may carry a minus sign.
        return juce::String (random.nextInt() % 100000) + "." + mutated.fromFirstOccurrenceOf (".", false, false);
    case 3:
        return mutated.fromFirstOccurrenceOf (".", false, false);
    default:
        return mutated.replaceSection (at, 0,
                                       juce::String::charToString (alphabet[random.nextInt (alphabet.length())]));
    }
}

TEST (KXSequencerStateMutation, ThousandsOfDamagedElementsLoadWithinTheModelsRanges)
{
    const auto saved = savedElements();
    juce::Random random (20261213);
    KXSequencer s (nullptr, nullptr);
    constexpr int rounds = 4000;

    for (int round = 0; round < rounds; ++round)
    {
        // A copy, so every round damages an intact saved element.
        juce::XmlElement e (*saved[static_cast<size_t> (random.nextInt (static_cast<int> (saved.size())))]);

        for (const auto* attribute : {"state", "allStepsData"})
        {
            const auto original = e.getStringAttribute (attribute);

            switch (random.nextInt (4))
            {
            case 0:
                e.setAttribute (attribute, mutateBlock (original, random));
                break;
            case 1:
                e.setAttribute (attribute, mutateText (original, random));
                break;
            case 2:
                e.setAttribute (attribute, mutateText (mutateBlock (original, random), random));
                break;
            default:
                break;
            }
        }

        // Every seventh round holds momentary density 0..14 across the load and releases it
        // afterwards.
        if (round % 7 == 0)
            s.momentaryDensity (round % 15, true);

        s.loadStateFromXml (&e);

        if (round % 7 == 0)
            s.momentaryDensity (round % 15, false);

        if (round % 50 == 0)
        {
            s.setComplexity (random.nextDouble(), false, true);
            s.generateRandomSequence();
            s.setMoveSequenceToLeft();
        }

        if (round % 20 == 0 || round == rounds - 1)
            KXTest::expectModelInRange (s, "round " + std::to_string (round));

        // Stops at the first failing round, whose number is in the message.
        if (HasFailure())
            return;
    }
}
} // namespace
