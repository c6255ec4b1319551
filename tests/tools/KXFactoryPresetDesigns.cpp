// Writes the thirty factory presets: each design below is set on a sequencer through its setters
// and saved with the sequencer's own writer. The fixed-step orders, which the sequencer draws at
// random, are drawn here from a fixed seed per preset, so that every run writes the same bytes.
//
//   vellip_factory_presets <folder>           writes the files
//   vellip_factory_presets --check <folder>   fails when a file differs

#include <iostream>
#include <numeric>

#include <juce_events/juce_events.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "sequencer/KXSequencer.h"

namespace
{
using StepRange = KXSequencer::StepRange;
using NL = KXNoteLength;
using FT = KXFilterType;

// The factory presets were first written by an earlier version of the product, whose version
// text, and its root attribute for the slot flags, they still carry.
const juce::String factoryVersion{"0.7.2"};

// The filter settings of a design; a default-built Filter is off, low-pass, at 17000 Hz with
// resonance 1.
struct Filter
{
    bool on = false;
    FT type = FT::lowPass;
    float frequency = 17000.0f;
    float resonance = 1.0f;
};

/** One preset. Steps are written one character each, '1' to '9' and 'a' (10) to 'g' (16); spaces
    only group them. An empty right side repeats the left one. */
struct Design
{
    const char* resourceName;
    std::uint8_t lengthIndex;
    NL quantization;
    KXMotion motion;
    // Passed in this order to setDryWet, setSlicedDuration, setFadesBetweenSlices and
    // setComplexity.
    double dryWet, gate, smooth, complexity;
    bool stereo, link;
    const char* left;
    const char* right;
    // Random ranges of the left and right side; a design that gives neither gets 0 to 6 on both.
    StepRange leftRange{0, 6};
    StepRange rightRange{0, 6};
    Filter filter{};
    std::uint8_t infinitySteps = 0; // 0: infinity mode off
    KXRandomType randomType = KXRandomType::random;
    // Steps beyond the end of this text stay unlocked, so the empty default locks nothing.
    const char* lockedSteps = ""; // one character per step, 'x' locks it
};

constexpr auto fwd = KXMotion::forward;
constexpr auto back = KXMotion::backward;
constexpr auto pingPong = KXMotion::pingPong;

// clang-format off
const Design designs[] = {
    // The default: a gentle stutter now and then, open and dry enough to keep the groove.
    { "Dizer_Oridar_vlp", 3, NL::sixteenth, fwd, 0.6, 0.9, 0.5, 0.5, true, false,
      "1111 2111 1112 1131", "1121 1111 1211 1113", { 0, 3 }, { 0, 3 } },
    { "Bruno_Beast_vlp", 3, NL::sixteenth, fwd, 1.0, 0.7, 0.2, 0.8, true, true,
      "4181 2161 4121 8c21", "", { 2, 10 }, { 2, 10 }, { true, FT::lowPass, 7000.0f, 2.0f } },
    { "Coordinate_Creator_vlp", 2, NL::eighth, pingPong, 0.8, 0.8, 0.4, 0.6, true, false,
      "1312 1213", "2131 3121", { 0, 5 }, { 1, 6 } },
    { "Delay_Swift_vlp", 1, NL::quarterDotted, fwd, 0.45, 1.0, 0.8, 0.4, true, false,
      "2131", "3121", { 0, 3 }, { 0, 3 }, { true, FT::lowPass, 5500.0f, 1.5f } },
    { "Design_Collect_vlp", 3, NL::sixteenthTriplet, fwd, 0.75, 0.75, 0.35, 0.55, true, false,
      "1211 1311 1211 1141", "1112 1113 1112 1411", { 0, 4 }, { 0, 4 } },
    { "Dynamic_Flame_vlp", 3, NL::sixteenth, fwd, 0.85, 0.65, 0.3, 0.7, true, true,
      "2141 2161 3141 2181", "", { 1, 9 }, { 1, 9 }, {}, 2 },
    { "Equal_Macro_vlp", 2, NL::eighth, fwd, 0.7, 0.85, 0.5, 0.4, false, false,
      "2222 2222", "", { 1, 1 }, { 1, 1 } },
    { "Feather_Rock_vlp", 3, NL::sixteenth, fwd, 0.55, 0.45, 0.7, 0.45, true, false,
      "1211 1121 1211 1112", "1121 1211 1112 1211", { 0, 3 }, { 0, 3 }, { true, FT::lowPass, 9000.0f, 1.2f } },
    { "Flood_Alpha_vlp", 3, NL::thirtySecond, fwd, 0.9, 0.8, 0.25, 0.75, true, true,
      "4684 46a4 4684 48c6", "", { 3, 12 }, { 3, 12 }, { true, FT::bandPass, 1400.0f, 4.0f } },
    { "Four_Stretch_vlp", 1, NL::quarter, fwd, 0.8, 1.0, 0.6, 0.5, true, false,
      "1243", "1432", { 0, 4 }, { 0, 4 }, {}, 0, KXRandomType::remix },
    { "Freak_Break_vlp", 3, NL::sixteenth, back, 1.0, 0.6, 0.15, 0.9, true, false,
      "3172 15a1 4g12 8113", "1813 2a14 1316 21c1", { 0, 14 }, { 0, 14 }, {}, 1 },
    { "Fusion_Set_vlp", 2, NL::eighthTriplet, fwd, 0.65, 0.8, 0.45, 0.5, true, false,
      "1312 1412", "2131 2141", { 0, 4 }, { 0, 4 } },
    { "Future_Dub_vlp", 2, NL::quarter, fwd, 0.6, 0.95, 0.9, 0.5, true, false,
      "1314 1613", "1413 1316", { 1, 5 }, { 1, 5 }, { true, FT::lowPass, 2400.0f, 3.0f } },
    { "Gated_Cast_vlp", 3, NL::sixteenth, fwd, 1.0, 0.25, 0.1, 0.3, true, true,
      "1111 1121 1111 1112", "", { 0, 1 }, { 0, 1 } },
    { "Gimme_Drums_vlp", 3, NL::sixteenth, fwd, 0.9, 0.85, 0.3, 0.65, true, true,
      "1141 1121 1181 2141", "", { 0, 6 }, { 0, 6 } },
    { "Grid_Secure_vlp", 3, NL::eighth, fwd, 0.7, 0.8, 0.4, 0.5, true, false,
      "2111 2121 2111 2131", "2112 2111 2113 2111", { 0, 4 }, { 0, 4 }, {}, 0, KXRandomType::random,
      "x... x... x... x..." },
    { "Magic_Miranda_vlp", 3, NL::sixteenth, pingPong, 0.75, 0.7, 0.55, 0.6, true, false,
      "1213 1412 1315 1216", "6121 5131 4121 3121", { 0, 5 }, { 1, 7 } },
    { "Mean_Wrench_vlp", 3, NL::thirtySecond, fwd, 1.0, 0.55, 0.1, 0.85, true, true,
      "8g48 c848 g8c4 8g8c", "", { 4, 14 }, { 4, 14 }, { true, FT::highPass, 700.0f, 6.0f } },
    { "Quaint_Harmony_II_vlp", 2, NL::quarterDotted, fwd, 0.5, 1.0, 0.85, 0.4, true, false,
      "1213 1214", "2131 2141", { 0, 3 }, { 0, 3 }, { true, FT::lowPass, 8000.0f, 1.0f } },
    { "Quaint_Harmony_vlp", 2, NL::eighth, fwd, 0.45, 1.0, 0.9, 0.35, true, false,
      "1211 1311", "1121 1131", { 0, 2 }, { 0, 2 } },
    { "sierra_delta_vlp", 0, NL::half, fwd, 0.7, 0.9, 0.7, 0.5, true, false,
      "34", "43", { 1, 4 }, { 1, 4 } },
    { "Slap_Beast_vlp", 3, NL::sixteenthTriplet, fwd, 0.95, 0.5, 0.05, 0.75, true, true,
      "2161 3121 2181 4121", "", { 0, 8 }, { 0, 8 } },
    { "Slow_Synth_Long_vlp", 3, NL::quarter, back, 0.65, 1.0, 1.0, 0.4, true, false,
      "1211 1112 1211 1121", "1121 1211 1112 1211", { 0, 2 }, { 0, 2 }, { true, FT::lowPass, 4000.0f, 1.5f } },
    { "Slow_Synth_vlp", 2, NL::quarter, fwd, 0.6, 1.0, 0.95, 0.4, true, false,
      "1213 1121", "1312 1211", { 0, 3 }, { 0, 3 } },
    { "Slow_Wire_vlp", 1, NL::half, pingPong, 0.7, 0.95, 0.8, 0.5, true, false,
      "1324", "2413", { 0, 4 }, { 0, 4 }, { true, FT::bandPass, 900.0f, 2.5f } },
    { "Subtle_Strokes_vlp", 3, NL::sixteenth, fwd, 0.35, 0.9, 0.6, 0.3, true, false,
      "1111 1121 1111 1112", "1112 1111 1121 1111", { 0, 2 }, { 0, 2 } },
    { "Support_Sound_vlp", 2, NL::eighth, fwd, 0.5, 0.85, 0.5, 0.45, true, true,
      "1214 1213", "", { 0, 4 }, { 0, 4 } },
    { "Vocal_Fiesta_vlp", 3, NL::sixteenthTriplet, fwd, 0.8, 0.7, 0.45, 0.6, true, false,
      "1312 1413 1213 1612", "2131 3141 2121 3161", { 0, 6 }, { 0, 6 }, { true, FT::bandPass, 1800.0f, 3.0f }, 4 },
    { "Wheel_Fall_vlp", 3, NL::sixteenth, back, 0.85, 0.75, 0.3, 0.7, true, true,
      "gca8 6543 2111 1111", "", { 0, 14 }, { 0, 14 } },
    { "Whistle_Snake_vlp", 3, NL::thirtySecond, pingPong, 0.7, 0.6, 0.4, 0.6, true, false,
      "2424 1818 2424 1616", "4242 8181 4242 6161", { 1, 7 }, { 1, 7 }, { true, FT::highPass, 2800.0f, 4.0f } },
};

// The one factory preset that carries data for quick-preset slot 0: a variation of its sound.
const Design fourStretchSlot0 { "Four_Stretch_vlp", 1, NL::quarter, fwd, 0.8, 0.9, 0.6, 0.5, true, false,
                                "2413", "4213", { 0, 4 }, { 0, 4 }, {}, 0, KXRandomType::remix };
// clang-format on

std::vector<std::uint8_t> repeatsOf (const char* pattern)
{
    // Characters '1' to '9' give 1 to 9 and 'a' to 'g' give 10 to 16; every other character, such
    // as a space, is skipped. "8c21" gives 8, 12, 2, 1.
    std::vector<std::uint8_t> repeats;

    for (const auto* c = pattern; *c != 0; ++c)
    {
        if (*c >= '1' && *c <= '9')
            repeats.push_back (static_cast<std::uint8_t> (*c - '0'));
        else if (*c >= 'a' && *c <= 'g')
            repeats.push_back (static_cast<std::uint8_t> (*c - 'a' + 10));
    }

    return repeats;
}

std::vector<bool> locksOf (const char* pattern)
{
    std::vector<bool> locks;

    // Every character except a space stands for one step, and only 'x' locks it: "x... x..." gives
    // true, false, false, false, true, false, false, false.
    for (const auto* c = pattern; *c != 0; ++c)
        if (*c != ' ')
            locks.push_back (*c == 'x');

    return locks;
}

/** Replaces both fixed-step orders in an "allStepsData" block with shuffles from the seed. */
juce::String withSeededFixedSteps (const juce::String& stepsData, int steps, juce::int64 seed)
{
    juce::MemoryBlock block;

    // Text that does not decode as Base64 is returned unchanged, so the sequencer's own drawn
    // orders stay.
    if (!block.fromBase64Encoding (stepsData))
        return stepsData;

    // The orders start at this byte offset, the left side first and then the right, four bytes per
    // entry in little-endian order; with 4 steps, entry 2 of the right side lands at 896 + (1 × 4
    // + 2) × 4 = 920.
    constexpr size_t fixedStepsOffset = 896;
    // One generator serves both sides, so the right side's shuffle continues the draws the left
    // side left off, and the same seed always gives the same pair of orders.
    juce::Random random (seed);

    for (size_t side = 0; side < 2; ++side)
    {
        std::vector<int> order (static_cast<size_t> (steps));
        std::iota (order.begin(), order.end(), 0);

        // Fisher–Yates shuffle: each position from the last down to 1 swaps with a random index
        // from 0 to that position, starting from 0, 1, … steps − 1, so each step appears exactly
        // once.
        for (int i = steps - 1; i > 0; --i)
            std::swap (order[static_cast<size_t> (i)], order[static_cast<size_t> (random.nextInt (i + 1))]);

        for (size_t i = 0; i < order.size(); ++i)
        {
            const auto littleEndian = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (order[i]));
            block.copyFrom (&littleEndian, fixedStepsOffset + (side * order.size() + i) * 4, 4);
        }
    }

    return block.toBase64Encoding();
}

/** The design's "state" and "allStepsData", written by a sequencer that holds it. */
void writeSequencer (const Design& design, juce::int64 seed, juce::XmlElement& element)
{
    // Built with null arguments, as a stand-alone model whose only job is to write XML.
    KXSequencer sequencer (nullptr, nullptr);
    // lengthIndex selects the step count from KXGlobal::numOfSteps, and the whole sequence range
    // is set to cover it.
    const auto steps = KXGlobal::numOfSteps[design.lengthIndex];

    sequencer.setNumOfStepsIndex (design.lengthIndex, false);
    sequencer.setSequenceRange (StepRange (0, static_cast<unsigned char> (steps - 1)));
    sequencer.setQuantization (design.quantization, false);
    sequencer.setMotion (design.motion, false);
    sequencer.setDryWet (design.dryWet, false);
    sequencer.setSlicedDuration (design.gate, false);
    sequencer.setFadesBetweenSlices (design.smooth, false);
    sequencer.setComplexity (design.complexity, false, false);
    sequencer.setRandomType (design.randomType);
    // Both random ranges are set while stereo is on and link is off; the design's own stereo and
    // link settings are applied only afterwards, so neither is in force while the two sides get
    // their ranges one at a time.
    sequencer.setStereoSequencerActive (true, false);
    sequencer.setLinkSequencersActive (false, false);
    sequencer.setRandomRange (0, design.leftRange, true);
    sequencer.setRandomRange (1, design.rightRange, true);
    sequencer.setStereoSequencerActive (design.stereo, false);
    sequencer.setLinkSequencersActive (design.link, false);
    sequencer.setInfinityActive (design.infinitySteps > 0, false);
    // A design's 0 only switches infinity mode off; the stored count is still raised to at least
    // 1, the lowest value the model accepts.
    sequencer.setInfinitySteps (std::max<std::uint8_t> (1, design.infinitySteps), false);
    sequencer.setFilterFrequency (design.filter.frequency, false);
    sequencer.setFilterResonance (design.filter.resonance, false);
    sequencer.setFilterType (design.filter.type, false);
    sequencer.setFilterActive (design.filter.on, false);

    const auto left = repeatsOf (design.left);
    // An empty right pattern copies the left side's repeats.
    const auto right = *design.right != 0 ? repeatsOf (design.right) : left;
    const auto locks = locksOf (design.lockedSteps);

    for (std::uint8_t i = 0; i < steps; ++i)
    {
        const bool locked = i < locks.size() && locks[i];
        // at() throws std::out_of_range when a pattern has fewer steps than the design's length.
        sequencer.setStep (0, i, KXStep{false, locked, left.at (i)}, false);
        sequencer.setStep (1, i, KXStep{false, locked, right.at (i)}, false);
    }

    // Saves once to get the sequencer's own "allStepsData", replaces the fixed-step orders in it
    // with the seeded ones, loads that back, and only then saves into the target element, so the
    // written state is one that the sequencer itself has read.
    juce::XmlElement drawn ("sequencer");
    sequencer.saveStateToXml (&drawn);
    drawn.setAttribute ("allStepsData", withSeededFixedSteps (drawn.getStringAttribute ("allStepsData"), steps, seed));
    sequencer.loadStateFromXml (&drawn);
    sequencer.saveStateToXml (&element);
}

std::unique_ptr<juce::XmlElement> makePreset (const Design& design, juce::int64 seed)
{
    // The root carries the version text twice, as "plugin-version" and as "pv", with no
    // quick-preset slot flags set.
    auto root = std::make_unique<juce::XmlElement> (KXGlobal::presetXmlTag);
    root->setAttribute ("plugin-version", factoryVersion);
    root->setAttribute ("name", KXFactoryPresets::displayName (design.resourceName));
    root->setAttribute ("favorite", 0);
    root->setAttribute ("pv", factoryVersion);
    root->setAttribute ("quickPresetsStatus", 0);
    root->createNewChildElement ("midiMappings");
    writeSequencer (design, seed, *root->createNewChildElement ("sequencer"));
    auto* quickPresets = root->createNewChildElement ("quickPresets");

    // Only Four_Stretch_vlp gets a slot; it is designs[9] with seed 10, so its slot is drawn from
    // seed 1010, which no other preset's seed (1 to 30) repeats.
    if (juce::String (design.resourceName) == fourStretchSlot0.resourceName)
    {
        auto* slot = quickPresets->createNewChildElement ("quickPreset0");
        slot->setAttribute ("pv", factoryVersion);
        slot->setAttribute ("index", 0);
        writeSequencer (fourStretchSlot0, seed + 1000, *slot);
    }

    return root;
}

/** The framework's text form with line feeds alone. */
juce::String textOf (const juce::XmlElement& root)
{
    // Uses line feeds only, matching the "\n" the files are written with, so that --check can
    // compare the text byte for byte.
    auto format = juce::XmlElement::TextFormat();
    format.newLineChars = "\n";
    return root.toString (format);
}
} // namespace

int main (int argc, char** argv)
{
    // Three arguments only count when the first one is "--check"; any other count prints the usage
    // and exits with 2.
    const bool check = argc == 3 && juce::String (argv[1]) == "--check";

    if (argc != 2 && !check)
    {
        std::cerr << "usage: vellip_factory_presets [--check] <presets folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // The last argument is the folder, resolved against the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]));
    int failures = 0;

    // Fails the build when the designs and the factory list differ in length.
    static_assert (std::size (designs) == KXFactoryPresets::factoryPresets.size());

    for (size_t i = 0; i < std::size (designs); ++i)
    {
        const auto& design = designs[i];
        // The file is named after the resource name with its last four characters ("_vlp")
        // dropped: "Dizer_Oridar_vlp" becomes "Dizer_Oridar.vlp".
        const auto file = folder.getChildFile (juce::String (design.resourceName).dropLastCharacters (4) + ".vlp");
        // Seeds run from 1 for the first design, so the same design at the same position always
        // gets the same orders.
        const auto text = textOf (*makePreset (design, static_cast<juce::int64> (i) + 1));

        // A design out of step with the factory list counts as a failure, and its file is then
        // neither written nor checked.
        if (KXFactoryPresets::factoryPresets[i].resourceName != juce::String (design.resourceName))
        {
            std::cerr << design.resourceName << ": not in the order of the factory list\n";
            ++failures;
        }
        else if (check)
        {
            if (file.loadFileAsString() != text)
            {
                std::cerr << file.getFullPathName() << " differs from its design\n";
                ++failures;
            }
        }
        else if (!file.replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    juce::DeletedAtShutdown::deleteAll();
    // Exits with 1 when any file failed its order check, its comparison or its write.
    return failures == 0 ? 0 : 1;
}
