#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four embedded typefaces, made once per process and shared by every window. The window
    draws with two of them, through bold() and regular(). */
class KXFonts
{
public:
    /** The single object, built on first use. */
    static const KXFonts& fonts();

    /** The bold face at the given height with the given extra kerning factor. */
    static juce::Font bold (float height, float kerning = 0.1f);

    /** The regular face at the given height with the given extra kerning factor. */
    static juce::Font regular (float height, float kerning = 0.1f);

    const juce::Font heavyFont;
    const juce::Font boldFont;
    const juce::Font regularFont;
    const juce::Font bookFont;

private:
    KXFonts();

    static juce::Font sized (const juce::Font& font, float height, float kerning);
};
