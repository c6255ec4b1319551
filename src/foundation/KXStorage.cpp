/*
 * Derives the product's folders once from the user's application-data and music folders. The data
 * folder sits under the data root, with an extra "Application Support" level in the Mac layout;
 * the preset and factory folders sit under the music folder. Nothing on disk is touched.
 */
#include "KXStorage.h"

namespace
{
juce::File dataFolderFor (const juce::File& applicationDataFolder, bool macLayout)
{
    const auto base = macLayout ? applicationDataFolder.getChildFile ("Application Support")
                                : applicationDataFolder;
    return base.getChildFile ("Korlendaxis").getChildFile ("Vellip");
}
} // namespace

// factoryFolder is built from presetsFolder, so presetsFolder must stay declared before it.
KXStorage::KXStorage (const juce::File& applicationDataFolder, const juce::File& musicFolder, bool macLayout)
    : dataFolder (dataFolderFor (applicationDataFolder, macLayout)),
      presetsFolder (musicFolder.getChildFile ("Korlendaxis").getChildFile ("Vellip").getChildFile ("Presets")),
      factoryFolder (presetsFolder.getChildFile ("Factory"))
{
}

const KXStorage& KXStorage::getInstance()
{
   #if JUCE_MAC
    constexpr bool macLayout = true;
   #else
    constexpr bool macLayout = false;
   #endif

    static const KXStorage instance (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                     juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                     macLayout);
    return instance;
}
