/*
 * Builds four fonts from typeface data embedded in the binary, once, inside a function-local
 * static. Callers then get copies of them at the height and kerning they ask for.
 */
#include "foundation/KXFonts.h"

#include <BinaryData.h>

namespace
{
juce::Font makeFont (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size)));
}
} // namespace

KXFonts::KXFonts()
    : heavyFont (makeFont (BinaryData::LeagueSpartanBlack_otf, BinaryData::LeagueSpartanBlack_otfSize)),
      boldFont (makeFont (BinaryData::LeagueSpartanExtraBold_otf, BinaryData::LeagueSpartanExtraBold_otfSize)),
      regularFont (makeFont (BinaryData::LeagueSpartanRegular_otf, BinaryData::LeagueSpartanRegular_otfSize)),
      bookFont (makeFont (BinaryData::LeagueSpartanLight_otf, BinaryData::LeagueSpartanLight_otfSize))
{
}

const KXFonts& KXFonts::fonts()
{
    // Constructed on the first call, with thread-safe initialisation guaranteed by the language;
    // later calls reuse the same typefaces.
    static const KXFonts instance;
    return instance;
}

juce::Font KXFonts::bold (float height, float kerning)
{
    return sized (fonts().boldFont, height, kerning);
}

juce::Font KXFonts::regular (float height, float kerning)
{
    return sized (fonts().regularFont, height, kerning);
}

juce::Font KXFonts::sized (const juce::Font& font, float height, float kerning)
{
    // Works on a copy, so the shared font keeps its own height.
    auto copy = font;
    copy.setHeight (height);
    return copy.withExtraKerningFactor (kerning);
}
