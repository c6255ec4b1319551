/*
 * Pins the shared constants to literal expected values: parameter identifiers and their order, the
 * state and preset tags, the file extension, option string tables, factory preset names and
 * palette colours. A change to any constant must be matched here. The first test reads the
 * constants while another translation unit is still being statically initialised, so they must
 * already be built by then.
 */
#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXParametersIDs.h"

namespace
{
// Read from another file's static initialiser: must already be built.
const juce::String idReadAtStaticInit = KXParametersIDs::dryWet + "|" + KXGlobal::stateXmlTag;
} // namespace

TEST (KXConstants, ReadableFromStaticInitialisers)
{
    EXPECT_EQ (idReadAtStaticInit, "WET|korlendaxis.vellip_State");
}

TEST (KXConstants, IdentifierTableInOrder)
{
    // The table has 88 identifiers. Spot checks pin its order, with the quick presets at 57 to 72
    // and the momentary densities at 73 to 87.
    const auto& ids = KXParametersIDs::all();
    ASSERT_EQ (ids.size(), 88);
    EXPECT_EQ (ids[0], "Info");
    EXPECT_EQ (ids[3], "BYPASS");
    EXPECT_EQ (ids[7], "Transport_Bpm");
    EXPECT_EQ (ids[18], "LINK_L-R");
    EXPECT_EQ (ids[30], "GATE");
    EXPECT_EQ (ids[31], "SMOOTH");
    EXPECT_EQ (ids[52], "ShowDensity_Trigger_Pads");
    EXPECT_EQ (ids[56], "Filter_Type");
    EXPECT_EQ (ids[57], "quick_Preset_1");
    EXPECT_EQ (ids[72], "quick_Preset_16");
    EXPECT_EQ (ids[73], "Momentary_Density_1");
    EXPECT_EQ (ids[87], "Momentary_Density_15");

    juce::StringArray unique (ids);
    // Passing false makes the comparison case-sensitive, so only exact repeats are removed; an
    // unchanged size means no identifier appears twice.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), ids.size());
}

TEST (KXConstants, SlotIdentifiersAreFormedFromSlotOne)
{
    const juce::String quick[] = { KXParametersIDs::quickPreset1, KXParametersIDs::quickPreset2, KXParametersIDs::quickPreset3,
                                   KXParametersIDs::quickPreset4, KXParametersIDs::quickPreset5, KXParametersIDs::quickPreset6,
                                   KXParametersIDs::quickPreset7, KXParametersIDs::quickPreset8, KXParametersIDs::quickPreset9,
                                   KXParametersIDs::quickPreset10, KXParametersIDs::quickPreset11, KXParametersIDs::quickPreset12,
                                   KXParametersIDs::quickPreset13, KXParametersIDs::quickPreset14, KXParametersIDs::quickPreset15,
                                   KXParametersIDs::quickPreset16 };
    const juce::String pads[] = { KXParametersIDs::momentaryDensity1, KXParametersIDs::momentaryDensity2, KXParametersIDs::momentaryDensity3,
                                  KXParametersIDs::momentaryDensity4, KXParametersIDs::momentaryDensity5, KXParametersIDs::momentaryDensity6,
                                  KXParametersIDs::momentaryDensity7, KXParametersIDs::momentaryDensity8, KXParametersIDs::momentaryDensity9,
                                  KXParametersIDs::momentaryDensity10, KXParametersIDs::momentaryDensity11, KXParametersIDs::momentaryDensity12,
                                  KXParametersIDs::momentaryDensity13, KXParametersIDs::momentaryDensity14, KXParametersIDs::momentaryDensity15 };

    // Slots are 1-based: slot n matches element n - 1, and juce::String (n) adds no padding, so
    // slot 10 is "quick_Preset_10".
    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (KXParametersIDs::quickPresetSlot (n), "quick_Preset_" + juce::String (n));
        EXPECT_EQ (KXParametersIDs::quickPresetSlot (n), quick[n - 1]);
    }

    for (int n = 1; n <= 15; ++n)
    {
        EXPECT_EQ (KXParametersIDs::momentaryDensitySlot (n), "Momentary_Density_" + juce::String (n));
        EXPECT_EQ (KXParametersIDs::momentaryDensitySlot (n), pads[n - 1]);
    }
}

TEST (KXConstants, TagsExtensionAndTables)
{
    EXPECT_EQ (KXGlobal::stateXmlTag, "korlendaxis.vellip_State");
    EXPECT_EQ (KXGlobal::presetXmlTag, "KXVellipTag");
    EXPECT_EQ (KXGlobal::presetFileExtension, "vlp");

    EXPECT_EQ (KXGlobal::QUANTIZATION_STRINGS.joinIntoString (","),
               "1/1,1/1D,1/2,1/2D,1/2T,1/4,1/4D,1/4T,1/8,1/8T,1/16,1/16T,1/32,1/32T,1/64");
    EXPECT_EQ (KXGlobal::noteNames.size(), 23);
    EXPECT_EQ (KXGlobal::noteNames[11], "B");
    EXPECT_EQ (KXGlobal::noteNames[13], "Db");
    EXPECT_EQ (KXGlobal::noteNames[22], "Bb");
    EXPECT_EQ (KXGlobal::triggerRootNotesStrings.joinIntoString (","), "C0,C1,C2,C3,C4,C5");
    EXPECT_EQ (KXGlobal::numOfStepsStrings.joinIntoString (","), "2,4,8,16,32,64");

    // Each step count, turned into a string, must equal the entry at the same index in the string
    // table.
    for (size_t i = 0; i < KXGlobal::numOfSteps.size(); ++i)
    {
        EXPECT_EQ (juce::String (KXGlobal::numOfSteps[i]), KXGlobal::numOfStepsStrings[(int) i]);
    }

    EXPECT_EQ (KXGlobal::numOfSteps[5], 64);

    // Pad index p holds density p + 2, so the first pad has 2.
    for (size_t pad = 0; pad < KXGlobal::momentaryDensities.size(); ++pad)
        EXPECT_EQ (KXGlobal::momentaryDensities[pad], pad + 2);

    EXPECT_EQ (KXGlobal::whiteKeys.front(), 60);
    EXPECT_EQ (KXGlobal::whiteKeys[7], 72);
    EXPECT_EQ (KXGlobal::whiteKeys.back(), 84);
}

TEST (KXConstants, FactoryPresetNames)
{
    ASSERT_EQ (KXFactoryPresets::factoryPresets.size(), 30u);

    struct Case { int index; const char* displayName; };
    const Case cases[] = { { 0, "Dizer Oridar" }, { 18, "Quaint Harmony II" }, { 20, "sierra delta" }, { 29, "Whistle Snake" } };

    // displayName turns an entry's resource name into the name shown to the user; the four indices
    // checked are spread across the table.
    for (const auto& c : cases)
        EXPECT_EQ (KXFactoryPresets::displayName (KXFactoryPresets::factoryPresets[(size_t) c.index].resourceName), c.displayName);

    EXPECT_EQ (KXFactoryPresets::presetDefault,
               KXFactoryPresets::displayName (KXFactoryPresets::factoryPresets.front().resourceName));

    juce::StringArray names;

    // addIfNotAlreadyThere skips repeats, so ending with 30 names means all 30 display names
    // differ.
    for (const auto& entry : KXFactoryPresets::factoryPresets)
        names.addIfNotAlreadyThere (KXFactoryPresets::displayName (entry.resourceName));

    EXPECT_EQ (names.size(), 30);
}

TEST (KXConstants, PaletteValues)
{
    // getARGB packs alpha into the top byte, so the leading 0xFF means each colour is fully
    // opaque.
    EXPECT_EQ (KXColours::background.getARGB(), 0xFF135580u);
    EXPECT_EQ (KXColours::quickPresetButtonOcuppied.getARGB(), 0xFF389EB9u);
    EXPECT_EQ (KXColours::warningWindowBackground.getARGB(), 0xFF0D3753u);
    EXPECT_EQ (KXColours::switchButtonBackground.getARGB(), 0xFF134A70u);
}
