#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

/** Product-wide constants: XML tags, the preset file extension and the lookup tables.

    Inline variables, so that static initialisers in other files may read them (see
    KXParametersIDs).
*/
struct KXGlobal
{
    /** Root element of the host state and of the standalone settings file; compared ignoring
        case on reading. */
    static inline const juce::String stateXmlTag { juce::String ("korlendaxis.vellip") + "_State" };

    /** Root element of every preset file. */
    static inline const juce::String presetXmlTag { "KXVellipTag" };

    /** Preset file extension, without the dot. */
    static inline const juce::String presetFileExtension { "vlp" };

    /** Texts of the fifteen step note lengths, indexed by KXNoteLength. */
    static inline const juce::StringArray QUANTIZATION_STRINGS {
        "1/1", "1/1D", "1/2", "1/2D", "1/2T", "1/4", "1/4D", "1/4T",
        "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "1/64"
    };

    /** Sharp names of the twelve pitch classes, then the flat names of pitch classes 0 to 10
        at 12 + pitch class (empty where a pitch class has no flat name). */
    static inline const juce::StringArray noteNames {
        "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
        "", "Db", "", "Eb", "", "", "Gb", "", "Ab", "", "Bb"
    };

    /** Texts of the trigger root-note selector, index 0 to 5. */
    static inline const juce::StringArray triggerRootNotesStrings { "C0", "C1", "C2", "C3", "C4", "C5" };

    /** Texts of the step-count index 0 to 5. */
    static inline const juce::StringArray numOfStepsStrings { "2", "4", "8", "16", "32", "64" };

    /** Number of steps for step-count index 0 to 5. */
    static constexpr std::array<std::uint8_t, 6> numOfSteps { 2, 4, 8, 16, 32, 64 };

    /** Repeat count forced by density pad 0 to 14. */
    static constexpr std::array<std::uint8_t, 15> momentaryDensities { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

    /** The white-key MIDI note that labels density pad 0 to 14. */
    static constexpr std::array<std::int32_t, 15> whiteKeys { 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84 };
};
