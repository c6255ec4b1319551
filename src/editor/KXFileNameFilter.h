#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The input filter of every field whose text becomes a preset's file name: it keeps letters and
    digits of any script and the few allowed characters, and silently drops everything else as it
    is typed or pasted, path separators and dots among it. The letters are told apart without the
    process's locale, which a host may have left at "C". */
class KXFileNameFilter : public juce::TextEditor::InputFilter
{
public:
    explicit KXFileNameFilter (const juce::String& allowed);

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** The input without the characters the filter drops. */
    juce::String filter (const juce::String& input) const;

    /** The characters kept besides letters and digits. */
    juce::String allowedCharacters;
};
