/*
 * Holds eighty-eight string identifiers as inline static members of one struct, in a fixed
 * declaration order. The struct also has two helpers that build the numbered quick-preset and
 * density-pad identifiers from the text of the first member of each series. Nothing here is
 * computed at run time apart from those two helpers and all(). Each string is an exact key, so any
 * change to its text changes every match made against it.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The identifiers shared by the window (component IDs), the tooltip table, the MIDI mappings
    and the host parameters' names.

    Every constant is an inline variable: a file that includes this header and reads one from
    its own static initialiser is guaranteed to see it built, whatever the link order.
*/
struct KXParametersIDs
{
    /* Adding, removing or reordering a member changes the order all() is documented to return, and
       the hand-kept count below must then be updated to match. Placing a new member inside one of
       the numbered series at the end would also break the run of consecutive slot numbers. */
    static inline const juce::String info                   { "Info" };
    static inline const juce::String logo                   { "Logo" };
    static inline const juce::String settings               { "Settings" };
    /* Letter case differs between identifiers (BYPASS, save, menu, Info). Each text is used
       exactly as written, and juce::String's == operator is case-sensitive, so any other spelling
       fails to match. */
    static inline const juce::String bypass                 { "BYPASS" };
    static inline const juce::String generateRandomWord     { "Generate_Random_Word" };
    static inline const juce::String transportSync          { "Transport_Sync" };
    static inline const juce::String transportPlay          { "Transport_Play" };
    /* Several texts do not follow their member names, for example Transport_Bpm for transportTempo
       and Sequencers_Length for sequenceLength. Only the text exists at run time, so it is the
       text that has to match. */
    static inline const juce::String transportTempo         { "Transport_Bpm" };
    static inline const juce::String decrementPreset        { "Decrement_Preset" };
    static inline const juce::String incrementPreset        { "Increment_Preset" };
    static inline const juce::String resetSequencer         { "Reset_Sequencer" };
    static inline const juce::String momentary              { "Momentary" };
    static inline const juce::String save                   { "save" };
    static inline const juce::String menu                   { "menu" };
    static inline const juce::String openLibraryPanel       { "Library_Panel" };
    static inline const juce::String undo                   { "Undo" };
    static inline const juce::String redo                   { "Redo" };
    static inline const juce::String stereoSequencers       { "stereo_Sequencers" };
    static inline const juce::String linkStereoSequencers   { "LINK_L-R" };
    static inline const juce::String lockStepsActive        { "lock_Steps_Active" };
    static inline const juce::String resetLockSteps         { "reset_Lock_Steps" };
    static inline const juce::String random                 { "Random" };
    static inline const juce::String complexity             { "COMPLEXITY" };
    static inline const juce::String infinitySteps          { "infinity_Steps" };
    static inline const juce::String randomTypeRandom       { "random_Type_Random" };
    static inline const juce::String randomTypeRemix        { "random_Type_Remix" };
    static inline const juce::String infinityActive         { "infinity_Active" };
    static inline const juce::String sequenceLength         { "Sequencers_Length" };
    static inline const juce::String sequenceQuantization   { "Quantization" };
    static inline const juce::String motion                 { "Motion" };
    /* These three short upper-case texts (GATE, SMOOTH, WET) have nothing in common with the
       member names sliceLength, sliceFade and dryWet. Renaming a member leaves the identifier
       unchanged, and changing the text leaves the member name unchanged. */
    static inline const juce::String sliceLength            { "GATE" };
    static inline const juce::String sliceFade              { "SMOOTH" };
    static inline const juce::String dryWet                 { "WET" };
    static inline const juce::String moveSequenceToRight    { "Move_Sequencer_To_Right" };
    static inline const juce::String moveSequenceToLeft     { "Move_Sequencer_To_Left" };
    static inline const juce::String sequenceLeftRangeMin   { "Sequencer_Left_Range_Min" };
    static inline const juce::String sequenceLeftRangeMax   { "Sequencer_Left_Range_Max" };
    static inline const juce::String sequenceRightRangeMin  { "Sequencer_Right_Range_Min" };
    static inline const juce::String sequenceRightRangeMax  { "Sequencer_Right_Range_Max" };
    static inline const juce::String sequenceLengthRangeMin { "Sequencer_Length_Range_Min" };
    static inline const juce::String sequenceLengthRangeMax { "Sequencer_Length_Range_Max" };
    static inline const juce::String sequenceRangeBar       { "Sequencer_Range_Bar" };
    static inline const juce::String clearQuickPreset       { "clear_Quick_Preset" };
    static inline const juce::String clearAllQuickPresets   { "clear_All_Quick_Presets" };
    static inline const juce::String generateRemixes        { "generate_Remixes" };
    static inline const juce::String randomRangeBar         { "Random_Range_Bar" };
    static inline const juce::String deletePreset           { "Delete_Preset" };
    static inline const juce::String renamePreset           { "Rename_Preset" };
    static inline const juce::String favoritePreset         { "Favorite_Preset" };
    static inline const juce::String savePreset             { "Save_Preset" };
    static inline const juce::String importPresets          { "Import_Presets" };
    static inline const juce::String exportPresets          { "Export_Presets" };
    static inline const juce::String showDensityTriggerPads { "ShowDensity_Trigger_Pads" };
    static inline const juce::String frequencyFilter        { "Filter" };
    static inline const juce::String resonance              { "Res" };
    static inline const juce::String filterActive           { "Filter_Active" };
    static inline const juce::String filterType             { "Filter_Type" };
    /* The sixteen quick-preset identifiers must follow the pattern that quickPresetSlot builds.
       That helper drops the last character of "quick_Preset_1" and appends the number, so slot 12
       gives "quick_Preset_12", which equals quickPreset12. Slot 10 gives "quick_Preset_10",
       because only one character is dropped. Editing the slot-1 text changes every generated name,
       and those names then match none of the members 2 to 16 unless they are edited too. */
    static inline const juce::String quickPreset1           { "quick_Preset_1" };
    static inline const juce::String quickPreset2           { "quick_Preset_2" };
    static inline const juce::String quickPreset3           { "quick_Preset_3" };
    static inline const juce::String quickPreset4           { "quick_Preset_4" };
    static inline const juce::String quickPreset5           { "quick_Preset_5" };
    static inline const juce::String quickPreset6           { "quick_Preset_6" };
    static inline const juce::String quickPreset7           { "quick_Preset_7" };
    static inline const juce::String quickPreset8           { "quick_Preset_8" };
    static inline const juce::String quickPreset9           { "quick_Preset_9" };
    static inline const juce::String quickPreset10          { "quick_Preset_10" };
    static inline const juce::String quickPreset11          { "quick_Preset_11" };
    static inline const juce::String quickPreset12          { "quick_Preset_12" };
    static inline const juce::String quickPreset13          { "quick_Preset_13" };
    static inline const juce::String quickPreset14          { "quick_Preset_14" };
    static inline const juce::String quickPreset15          { "quick_Preset_15" };
    static inline const juce::String quickPreset16          { "quick_Preset_16" };
    /* There are fifteen density-pad identifiers, matching the fifteen entries of
       KXGlobal::momentaryDensities and KXGlobal::whiteKeys. They are built like the quick presets:
       pad 15 gives "Momentary_Density_" followed by 15. */
    static inline const juce::String momentaryDensity1      { "Momentary_Density_1" };
    static inline const juce::String momentaryDensity2      { "Momentary_Density_2" };
    static inline const juce::String momentaryDensity3      { "Momentary_Density_3" };
    static inline const juce::String momentaryDensity4      { "Momentary_Density_4" };
    static inline const juce::String momentaryDensity5      { "Momentary_Density_5" };
    static inline const juce::String momentaryDensity6      { "Momentary_Density_6" };
    static inline const juce::String momentaryDensity7      { "Momentary_Density_7" };
    static inline const juce::String momentaryDensity8      { "Momentary_Density_8" };
    static inline const juce::String momentaryDensity9      { "Momentary_Density_9" };
    static inline const juce::String momentaryDensity10     { "Momentary_Density_10" };
    static inline const juce::String momentaryDensity11     { "Momentary_Density_11" };
    static inline const juce::String momentaryDensity12     { "Momentary_Density_12" };
    static inline const juce::String momentaryDensity13     { "Momentary_Density_13" };
    static inline const juce::String momentaryDensity14     { "Momentary_Density_14" };
    /* This is the last of the 88 members counted below. A new identifier added here or anywhere
       above must also raise count, or count and the member list will disagree. */
    static inline const juce::String momentaryDensity15     { "Momentary_Density_15" };

    /** Number of identifiers above. */
    static constexpr int count = 88;

    /** All identifiers in declaration order. */
    static const juce::StringArray& all();

    /** The identifier of quick-preset slot n (1-based): the slot-1 identifier less its last
        character, followed by n in decimal. */
    static juce::String quickPresetSlot (int slotNumber);

    /** The identifier of density pad n (1-based), formed like the quick-preset slots. */
    static juce::String momentaryDensitySlot (int padNumber);
};
