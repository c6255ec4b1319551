/*
 * Checks the tooltip table KXToolTips::toolTipsForIDs against a fixed list of 55 component IDs and
 * texts. Every ID must also be a known parameter ID, and lookups must be exact and case-sensitive.
 * Two values are read while this file's globals are initialised, before main, to show the table is
 * already filled by then. C++ sets no order between dynamic initialisers in different files, so
 * those reads see the table complete only if its filling does not depend on that order.
 */
#include <gtest/gtest.h>

#include "foundation/KXParametersIDs.h"
#include "gui_kit/KXToolTips.h"

namespace
{
// Read while the program is loaded, before main: the table must already be complete.
const auto sizeSeenAtLoad = KXToolTips::toolTipsForIDs.size();
// count is checked before at, so a missing key gives an empty string here rather than an exception
// from std::out_of_range during start-up, which would end the program before any test runs.
const auto undoTextSeenAtLoad =
    KXToolTips::toolTipsForIDs.count ("Undo") == 1 ? KXToolTips::toolTipsForIDs.at ("Undo") : juce::String();

// Each text must match the table character for character, including its spelling and spacing,
// because the comparison is exact.
const struct
{
    const char* id;
    const char* text;
} expectedTips[] = {
    {"Transport_Sync", "When enabled, the device syncs with the DAW's tempo."},
    {"Transport_Play", "Start or stop the sequence."},
    {"Transport_Bpm", "Displays the DAW's tempo if sync is on; can be set manually if sync is off."},
    {"Decrement_Preset", "Load the previous preset from the list."},
    {"Increment_Preset", "Load the next preset from the list."},
    {"Library_Panel", "Open the Library Panel."},
    {"Undo", "Undo the last action."},
    {"Redo", "Redo the previously undone action."},
    {"Filter", "Adjust the filter frequency."},
    {"Res", "Adjust the filter resonance."},
    {"Filter_Active", "Activate or deactivate the filter. The filter will only be applied to the wet signal."},
    {"Filter_Type", "Select the filter type between High-pass, Band-pass, and Low-pass."},
    {"stereo_Sequencers", "In 'mono' mode, one sequencer processes both L and R channels. In 'Stereo' mode, L and R "
                          "have independent sequencers, achieving different variations per channel."},
    {"LINK_L-R", "In Stereo mode you can use the Link (L) button, which while enabled, will copy any actions you draw "
                 "in the sequencer to both channels"},
    {"Random",
     "Generates a new random sequence. Complexity and number of steps generated depend on the 'Complexity' value."},
    {"COMPLEXITY", "Determines the complexity of the sequence. Higher values will result in sequences with more varied "
                   "steps, and lower values will produce sequences with less variation, making the sound we are "
                   "processing undergo fewer changes."},
    {"infinity_Steps", "Select how many times the pattern shall remain the same until it re-generates a new one."},
    {"infinity_Active",
     "While enabled, the infinity mode takes full control of the sequence and generates a completely new pattern each "
     "time a new pattern starts(loop) so you can just sit back and have it perform for you"},
    {"random_Type_Random", "Enable this option to allow it to use the classic randomization algorithm. This will "
                           "produce semi-random results, unrelated to its sequencer."},
    {"random_Type_Remix",
     "In 'Remix' mode, when this option is activated and a new sequence is generated, whether using the 'random "
     "central' button or from 'infinity mode', the new sequences will be variations of the last sequence we have."},
    {"Sequencers_Length", "Here you can select the total length of your pattern."},
    {"Quantization", "Sets the quantization level for the sequence, affecting its rhythmic timing."},
    {"Motion", "Sets sequence direction: 'Forward' plays steps in order, 'Ping-Pong' alternates between forward and "
               "backward, and 'Backwards' plays steps in reverse."},
    {"GATE", "This slider controls the duration of each repetition."},
    {"SMOOTH", "This slider controls the smoothness between each repetition, adding a slight fade in and fade out per "
               "repetition, which allows for smoother repetitions and removes potential clicks."},
    {"WET", "Adjusts the balance between the processed ('wet') and unprocessed ('dry') signal."},
    {"Move_Sequencer_To_Right", "Move the sequencer to the right."},
    {"Move_Sequencer_To_Left", "Move the sequencer to the left."},
    {"Sequencer_Left_Range_Min", "Sequencer Left Range Minimum"},
    {"Sequencer_Left_Range_Max", "Sequencer Left Range Maximum"},
    {"Sequencer_Right_Range_Min", "Sequencer Right Range Minimum"},
    {"Sequencer_Right_Range_Max", "Sequencer Right Range Maximum"},
    {"Random_Range_Bar", "This allows you to set the minimum and maximum random range per sequence."},
    {"Sequencer_Length_Range_Min", "Select the first step of the sequence loop."},
    {"Sequencer_Length_Range_Max", "Select the last step of the sequence loop."},
    {"clear_Quick_Preset", "Clear Quick Preset."},
    {"clear_All_Quick_Presets", "Delete the entire group of remixes."},
    {"generate_Remixes",
     "Generates 16 remixes of the current sequence. This group of remixes is saved independently for each preset."},
    {"Reset_Sequencer", "This resets the sequencer."},
    {"BYPASS", "Bypass the effect."},
    {"lock_Steps_Active",
     "To prevent individual steps from being altered by the randomizer, click or tap the icon, then select the steps "
     "you wish to freeze. You can then click the key again to continue editing your sequence."},
    {"reset_Lock_Steps", "This will release all locked step."},
    {"Sequencer_Range_Bar", "You can select the starting and ending point of the pattern via the range bar/selector "
                            "below.Drag the left or right edge to adjust the starting and ending points.Shift the "
                            "horizontal bar by dragging it to the left or right and double - click it to reset it."},
    {"Momentary", "This is a temporary randomization. While clicking this button, it will be randomized. Releasing it, "
                  "it will return to its previous state. The type of randomization will be determined by the "
                  "randomization type we have selected."},
    {"Delete_Preset", "Delete preset."},
    {"Rename_Preset", "Rename Preset."},
    {"Favorite_Preset", "Mark Preset as Favorite"},
    {"Settings", "Show Settings panel"},
    {"Info", "Show info panel"},
    {"save", "Show presets panel"},
    {"Generate_Random_Word", "Generate random Word or frase"},
    {"Save_Preset", "Save Preset"},
    {"quick_Preset_1", "Click to save or load a state. This set of states is saved together with the presets."},
    {"Momentary_Density_1", "While pressed, all steps of the sequence will momentarily change. Once released, the "
                            "sequence will return to its previous state."},
    {"ShowDensity_Trigger_Pads", "Switch to toggle between two modes: left for showing quick presets and right for "
                                 "displaying the momentary density pads."},
};
} // namespace

TEST (KXToolTips, HoldsTheFiftyFiveTextsExactlyByComponentID)
{
    const auto& table = KXToolTips::toolTipsForIDs;
    // The list's own size is asserted first, so the table's size is compared against a checked
    // count of 55.
    ASSERT_EQ (std::size (expectedTips), 55u);
    EXPECT_EQ (table.size(), 55u);

    for (const auto& tip : expectedTips)
    {
        // Converted from UTF-8 so the key and the text compare as juce::String values.
        const auto found = table.find (juce::CharPointer_UTF8 (tip.id));
        ASSERT_NE (found, table.end()) << tip.id;
        EXPECT_EQ (found->second, juce::String (juce::CharPointer_UTF8 (tip.text))) << tip.id;
        // Each key in the table must also be in the parameter ID list.
        EXPECT_TRUE (KXParametersIDs::all().contains (found->first)) << tip.id;
    }
}

TEST (KXToolTips, IsCompleteBeforeAnythingRunsAndLooksUpCaseSensitively)
{
    EXPECT_EQ (sizeSeenAtLoad, 55u);
    EXPECT_EQ (undoTextSeenAtLoad, "Undo the last action.");

    const auto& table = KXToolTips::toolTipsForIDs;
    // The lowercase "undo" is not found, so keys are case-sensitive; the other IDs have no tip at
    // all.
    EXPECT_EQ (table.count ("undo"), 0u);
    EXPECT_EQ (table.count ("Logo"), 0u);
    EXPECT_EQ (table.count ("Import_Presets"), 0u);
    EXPECT_EQ (table.count ("quick_Preset_2"), 0u);
    // The named parameter IDs resolve to the same texts as their literal spellings.
    EXPECT_EQ (table.at (KXParametersIDs::decrementPreset), "Load the previous preset from the list.");
    EXPECT_EQ (table.at (KXParametersIDs::incrementPreset), "Load the next preset from the list.");
    // The hash table's maximum load factor must not exceed 1.
    EXPECT_LE (table.max_load_factor(), 1.0f);
}
