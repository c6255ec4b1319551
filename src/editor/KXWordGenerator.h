#pragma once

#include <juce_core/juce_core.h>

/** Random preset names: a phrase drawn from the embedded list of 5000 two-word phrases. */
class KXWordGenerator
{
public:
    /** One line of the phrase list, each equally likely; message thread only, since the list is
        read through one stream shared by every instance. */
    static juce::String generateWord();

    /** The number of phrases in the list. */
    static int numPhrases();

private:
    static juce::MemoryInputStream& phrases();
};
