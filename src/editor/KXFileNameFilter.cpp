/*
 * Strips typed or pasted text down to letters and digits, as KXCharacterClasses tells them, plus
 * allowedCharacters. filterNewText hands every input to filter, so both paths apply one rule.
 */
#include "editor/KXFileNameFilter.h"

#include "editor/KXCharacterClasses.h"

KXFileNameFilter::KXFileNameFilter (const juce::String& allowed) : allowedCharacters (allowed) {}

juce::String KXFileNameFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    return filter (newInput);
}

juce::String KXFileNameFilter::filter (const juce::String& input) const
{
    juce::String kept;
    // The result is never longer than the input, so one allocation is enough.
    kept.preallocateBytes (input.getNumBytesAsUTF8());

    for (auto p = input.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (KXCharacterClasses::isLetterOrDigit (c) || allowedCharacters.containsChar (c))
            kept << juce::String::charToString (c);
    }

    return kept;
}
