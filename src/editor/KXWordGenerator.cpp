#include "editor/KXWordGenerator.h"

#include <BinaryData.h>

juce::MemoryInputStream& KXWordGenerator::phrases()
{
    // Read in place: the list is part of the program's data.
    static juce::MemoryInputStream words (BinaryData::_5000_random_phrases_txt,
                                          static_cast<size_t> (BinaryData::_5000_random_phrases_txtSize), false);
    return words;
}

int KXWordGenerator::numPhrases()
{
    static const int totalLines = []
    {
        auto& words = phrases();
        const auto position = words.getPosition();
        words.setPosition (0);

        // Counted to the end of the data, so that no empty line inside the list can shorten it.
        int lines = 0;

        while (!words.isExhausted())
        {
            words.readNextLine();
            ++lines;
        }

        words.setPosition (position);
        return lines;
    }();

    return totalLines;
}

juce::String KXWordGenerator::generateWord()
{
    const int total = numPhrases();

    if (total <= 0)
        return {};

    const int chosen = juce::Random().nextInt (total);
    auto& words = phrases();
    words.setPosition (0);

    juce::String line;

    for (int i = 0; i <= chosen; ++i)
        line = words.readNextLine();

    return line;
}
