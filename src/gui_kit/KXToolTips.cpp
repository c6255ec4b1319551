/*
 * Builds, once, the map from component IDs to help texts and answers lookups from it.
 * toolTipsForIDs is initialised from makeTable, so the map is complete before any call to textFor.
 * Keys are the KXParametersIDs identifiers, compared exactly. A control gets a text only when its
 * component ID matches one of them character for character. textFor answers an empty string for
 * any other ID, including an empty one.
 */
#include "gui_kit/KXToolTips.h"

// Called only to initialise toolTipsForIDs. Each entry pairs an identifier with its text.
// std::unordered_map's initialiser-list constructor inserts the pairs in order and keeps the first
// when two share a key. A control whose identifier has no entry has no help text.
KXToolTips::Table KXToolTips::makeTable()
{
    // The texts are shown exactly as written here, wording and spelling included.
    Table table{
        {KXParametersIDs::transportSync, "When enabled, the device syncs with the DAW's tempo."},
        {KXParametersIDs::transportPlay, "Start or stop the sequence."},
        {KXParametersIDs::transportTempo,
         "Displays the DAW's tempo if sync is on; can be set manually if sync is off."},
        {KXParametersIDs::decrementPreset, "Load the previous preset from the list."},
        {KXParametersIDs::incrementPreset, "Load the next preset from the list."},
        {KXParametersIDs::openLibraryPanel, "Open the Library Panel."},
        {KXParametersIDs::undo, "Undo the last action."},
        {KXParametersIDs::redo, "Redo the previously undone action."},
        {KXParametersIDs::frequencyFilter, "Adjust the filter frequency."},
        {KXParametersIDs::resonance, "Adjust the filter resonance."},
        {KXParametersIDs::filterActive,
         "Activate or deactivate the filter. The filter will only be applied to the wet signal."},
        {KXParametersIDs::filterType, "Select the filter type between High-pass, Band-pass, and Low-pass."},
        {KXParametersIDs::stereoSequencers,
         "In 'mono' mode, one sequencer processes both L and R channels. In 'Stereo' mode, L and R have independent "
         "sequencers, achieving different variations per channel."},
        {KXParametersIDs::linkStereoSequencers, "In Stereo mode you can use the Link (L) button, which while enabled, "
                                                "will copy any actions you draw in the sequencer to both channels"},
        {KXParametersIDs::random,
         "Generates a new random sequence. Complexity and number of steps generated depend on the 'Complexity' value."},
        {KXParametersIDs::complexity, "Determines the complexity of the sequence. Higher values will result in "
                                      "sequences with more varied steps, and lower values will produce sequences with "
                                      "less variation, making the sound we are processing undergo fewer changes."},
        {KXParametersIDs::infinitySteps,
         "Select how many times the pattern shall remain the same until it re-generates a new one."},
        {KXParametersIDs::infinityActive,
         "While enabled, the infinity mode takes full control of the sequence and generates a completely new pattern "
         "each time a new pattern starts(loop) so you can just sit back and have it perform for you"},
        {KXParametersIDs::randomTypeRandom,
         "Enable this option to allow it to use the classic randomization algorithm. This will produce semi-random "
         "results, unrelated to its sequencer."},
        {KXParametersIDs::randomTypeRemix,
         "In 'Remix' mode, when this option is activated and a new sequence is generated, whether using the 'random "
         "central' button or from 'infinity mode', the new sequences will be variations of the last sequence we have."},
        {KXParametersIDs::sequenceLength, "Here you can select the total length of your pattern."},
        {KXParametersIDs::sequenceQuantization,
         "Sets the quantization level for the sequence, affecting its rhythmic timing."},
        {KXParametersIDs::motion, "Sets sequence direction: 'Forward' plays steps in order, 'Ping-Pong' alternates "
                                  "between forward and backward, and 'Backwards' plays steps in reverse."},
        {KXParametersIDs::sliceLength, "This slider controls the duration of each repetition."},
        {KXParametersIDs::sliceFade,
         "This slider controls the smoothness between each repetition, adding a slight fade in and fade out per "
         "repetition, which allows for smoother repetitions and removes potential clicks."},
        {KXParametersIDs::dryWet, "Adjusts the balance between the processed ('wet') and unprocessed ('dry') signal."},
        {KXParametersIDs::moveSequenceToRight, "Move the sequencer to the right."},
        {KXParametersIDs::moveSequenceToLeft, "Move the sequencer to the left."},
        {KXParametersIDs::sequenceLeftRangeMin, "Sequencer Left Range Minimum"},
        {KXParametersIDs::sequenceLeftRangeMax, "Sequencer Left Range Maximum"},
        {KXParametersIDs::sequenceRightRangeMin, "Sequencer Right Range Minimum"},
        {KXParametersIDs::sequenceRightRangeMax, "Sequencer Right Range Maximum"},
        {KXParametersIDs::randomRangeBar, "This allows you to set the minimum and maximum random range per sequence."},
        {KXParametersIDs::sequenceLengthRangeMin, "Select the first step of the sequence loop."},
        {KXParametersIDs::sequenceLengthRangeMax, "Select the last step of the sequence loop."},
        {KXParametersIDs::clearQuickPreset, "Clear Quick Preset."},
        {KXParametersIDs::clearAllQuickPresets, "Delete the entire group of remixes."},
        {KXParametersIDs::generateRemixes,
         "Generates 16 remixes of the current sequence. This group of remixes is saved independently for each preset."},
        {KXParametersIDs::resetSequencer, "This resets the sequencer."},
        {KXParametersIDs::bypass, "Bypass the effect."},
        {KXParametersIDs::lockStepsActive,
         "To prevent individual steps from being altered by the randomizer, click or tap the icon, then select the "
         "steps you wish to freeze. You can then click the key again to continue editing your sequence."},
        {KXParametersIDs::resetLockSteps, "This will release all locked step."},
        {KXParametersIDs::sequenceRangeBar,
         "You can select the starting and ending point of the pattern via the range bar/selector below.Drag the left "
         "or right edge to adjust the starting and ending points.Shift the horizontal bar by dragging it to the left "
         "or right and double - click it to reset it."},
        {KXParametersIDs::momentary, "This is a temporary randomization. While clicking this button, it will be "
                                     "randomized. Releasing it, it will return to its previous state. The type of "
                                     "randomization will be determined by the randomization type we have selected."},
        {KXParametersIDs::deletePreset, "Delete preset."},
        {KXParametersIDs::renamePreset, "Rename Preset."},
        {KXParametersIDs::favoritePreset, "Mark Preset as Favorite"},
        {KXParametersIDs::settings, "Show Settings panel"},
        {KXParametersIDs::info, "Show info panel"},
        {KXParametersIDs::save, "Show presets panel"},
        {KXParametersIDs::generateRandomWord, "Generate random Word or frase"},
        {KXParametersIDs::savePreset, "Save Preset"},
        {KXParametersIDs::quickPreset1,
         "Click to save or load a state. This set of states is saved together with the presets."},
        {KXParametersIDs::momentaryDensity1, "While pressed, all steps of the sequence will momentarily change. Once "
                                             "released, the sequence will return to its previous state."},
        {KXParametersIDs::showDensityTriggerPads, "Switch to toggle between two modes: left for showing quick presets "
                                                  "and right for displaying the momentary density pads."},
    };

    // Caps the average number of entries per bucket at one; the map rehashes if needed to meet the
    // cap.
    table.max_load_factor (1.0f);
    // The table is returned by value into the inline static and is never modified afterwards.
    return table;
}

juce::String KXToolTips::textFor (const juce::String& componentID)
{
    // A single hash lookup. Case and surrounding spaces count, so an ID that differs in case from
    // its identifier finds nothing.
    const auto found = toolTipsForIDs.find (componentID);
    // The empty string stands for "no help text"; callers cannot tell a missing entry from one
    // whose text is empty.
    return found != toolTipsForIDs.end() ? found->second : juce::String();
}
