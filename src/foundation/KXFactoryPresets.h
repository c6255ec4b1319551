#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

/** The factory presets compiled into every build. */
struct KXFactoryPresets
{
    struct Entry
    {
        const char* resourceName;   // name of the embedded resource
        std::int32_t size;          // initial size handed to the resource lookup, which overwrites it
    };

    /** Display name of the preset loaded into a fresh instance. */
    static inline const juce::String presetDefault { "Dizer Oridar" };

    static constexpr std::array<Entry, 30> factoryPresets { {
        { "Dizer_Oridar_vlp",          1675 },
        { "Bruno_Beast_vlp",           1761 },
        { "Coordinate_Creator_vlp",    1681 },
        { "Delay_Swift_vlp",           1632 },
        { "Design_Collect_vlp",        1677 },
        { "Dynamic_Flame_vlp",         1676 },
        { "Equal_Macro_vlp",           1674 },
        { "Feather_Rock_vlp",          1762 },
        { "Flood_Alpha_vlp",           1761 },
        { "Four_Stretch_vlp",          3061 },
        { "Freak_Break_vlp",           1674 },
        { "Fusion_Set_vlp",            1609 },
        { "Future_Dub_vlp",            1673 },
        { "Gated_Cast_vlp",            1631 },
        { "Gimme_Drums_vlp",           1674 },
        { "Grid_Secure_vlp",           1674 },
        { "Magic_Miranda_vlp",         1763 },
        { "Mean_Wrench_vlp",           1674 },
        { "Quaint_Harmony_II_vlp",     1767 },
        { "Quaint_Harmony_vlp",        1764 },
        { "sierra_delta_vlp",          1762 },
        { "Slap_Beast_vlp",            1631 },
        { "Slow_Synth_Long_vlp",       1765 },
        { "Slow_Synth_vlp",            1673 },
        { "Slow_Wire_vlp",             1672 },
        { "Subtle_Strokes_vlp",        1764 },
        { "Support_Sound_vlp",         1676 },
        { "Vocal_Fiesta_vlp",          1675 },
        { "Wheel_Fall_vlp",            1673 },
        { "Whistle_Snake_vlp",         1763 },
    } };

    /** A resource name's display name (and file name without extension): the name less its
        last four characters ("_vlp"), with every "_" turned into a blank. */
    static juce::String displayName (const juce::String& resourceName)
    {
        return resourceName.dropLastCharacters (4).replaceCharacter ('_', ' ');
    }
};
