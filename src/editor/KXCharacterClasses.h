#pragma once

#include <juce_core/juce_core.h>

/** Character classes that do not depend on the process's locale. Hosts often run in the C locale,
    where the C library's wide-character classes know no letter beyond ASCII. */
struct KXCharacterClasses
{
    /** True for a letter, a digit or a combining mark of any script (Unicode categories L, Nl,
        Nd, Mn and Mc), so that words in every script, accents written as marks included, stay
        whole; false for punctuation, symbols, spaces, separators and control or format
        characters. */
    static bool isLetterOrDigit (juce::juce_wchar character) noexcept;
};
