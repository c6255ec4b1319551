/*
 * Decodes each embedded resource whose name ends in _svg or _png into a drawable, once, when
 * images() first builds its static instance, and answers get() from that map, which never changes
 * afterwards.
 */
#include "foundation/KXImages.h"

#include <BinaryData.h>

namespace
{
constexpr int suffixLength = 4;

std::unordered_map<juce::String, std::unique_ptr<juce::Drawable>> decodeImageResources()
{
    std::unordered_map<juce::String, std::unique_ptr<juce::Drawable>> decoded;
    decoded.max_load_factor (1.0f);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String resourceName (BinaryData::namedResourceList[i]);

        if (! (resourceName.endsWithIgnoreCase ("_svg") || resourceName.endsWithIgnoreCase ("_png")))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        // Missing or undecodable data still gets an entry holding null, which get() then returns.
        auto drawable = data != nullptr ? juce::Drawable::createFromImageData (data, static_cast<size_t> (size)) : nullptr;
        // The suffix test ignores case, so "x_SVG" also becomes "x"; an SVG and a PNG sharing a
        // stem keep the later one.
        decoded[resourceName.dropLastCharacters (suffixLength)] = std::move (drawable);
    }

    return decoded;
}
} // namespace

KXImages::KXImages() : map (decodeImageResources()) {}

const KXImages& KXImages::images()
{
    static const KXImages instance;
    return instance;
}

juce::Drawable* KXImages::get (const juce::String& name)
{
    const auto& map = images().map;
    const auto found = map.find (name);
    return found != map.end() ? found->second.get() : nullptr;
}
