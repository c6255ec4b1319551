/*
 * Fixes the stored layout of the sequencer's two XML attributes and how loading treats good,
 * partial and damaged data. "state" holds a 61-byte settings block. "allStepsData" holds 384 bytes
 * of per-step records, 512 bytes of base counts and then each side's order; both are juce base64
 * text with a size prefix. StoredSettings and StoredSteps write such blocks field by field so
 * tests can craft inputs, element wraps them in a sequencer element, and the read helpers decode
 * little-endian values at given offsets. The tests cover offsets, sizes, round trips, limiting of
 * read values and a set of damaged inputs.
 */
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "support/KXHostGestures.h"
#include "support/KXHostedSequencer.h"
#include "support/KXSequencerEvents.h"
#include "support/KXSequencerInvariants.h"

namespace
{
// Records a failure if the attribute does not decode, and returns whatever block results.
juce::MemoryBlock decoded (const juce::XmlElement& element, const char* attribute)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (block.fromBase64Encoding (element.getStringAttribute (attribute)));
    return block;
}

std::uint8_t byteAt (const juce::MemoryBlock& block, size_t offset)
{
    return static_cast<std::uint8_t> (block[offset]);
}

// Reads eight bytes at the offset as a little-endian integer and copies its bits into a double,
// the layout MemoryOutputStream::writeDouble produces.
double doubleAt (const juce::MemoryBlock& block, size_t offset)
{
    const auto bits = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + offset);
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

float floatAt (const juce::MemoryBlock& block, size_t offset)
{
    const auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

int intAt (const juce::MemoryBlock& block, size_t offset)
{
    return static_cast<int> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset));
}

/** The fields of a stored settings block, written byte by byte in the stored layout. */
struct StoredSettings
{
    double dryWet = 1.0, slicedDuration = 1.0;
    std::uint8_t quantization = 8, motion = 0;
    bool stereo = true;
    std::uint8_t lengthIndex = 3;
    bool link = false;
    double fades = 0.5;
    std::uint8_t randomType = 0, infinitySteps = 1;
    bool infinity = false;
    double complexity = 0.4;
    bool lockSteps = false, bypass = false;
    float frequency = 17000.0f, resonance = 1.0f;
    // Four bytes at offsets 50..53; the reader uses only the first.
    std::array<std::uint8_t, 4> filterTypeBytes{0, 0, 0, 0};
    bool filterOn = false;
    // The sequence range, then the random ranges of side 0 and side 1.
    std::uint8_t rangeStart = 0, rangeEnd = 15, leftStart = 0, leftEnd = 6, rightStart = 0, rightEnd = 6;

    // Writes 61 bytes at these offsets: dryWet 0, slicedDuration 8, quantization 16, motion 17,
    // stereo 18, length index 19, link 20, fades 21, random type 29, infinity steps 30, infinity
    // 31, complexity 32, lock steps 40, bypass 41, frequency 42, resonance 46, filter type bytes
    // 50..53, filter on 54, then the six range bytes 55..60.
    juce::MemoryBlock block() const
    {
        juce::MemoryOutputStream out;
        out.writeDouble (dryWet);
        out.writeDouble (slicedDuration);
        out.writeByte (static_cast<char> (quantization));
        out.writeByte (static_cast<char> (motion));
        out.writeBool (stereo);
        out.writeByte (static_cast<char> (lengthIndex));
        out.writeBool (link);
        out.writeDouble (fades);
        out.writeByte (static_cast<char> (randomType));
        out.writeByte (static_cast<char> (infinitySteps));
        out.writeBool (infinity);
        out.writeDouble (complexity);
        out.writeBool (lockSteps);
        out.writeBool (bypass);
        out.writeFloat (frequency);
        out.writeFloat (resonance);

        for (auto b : filterTypeBytes)
            out.writeByte (static_cast<char> (b));

        out.writeBool (filterOn);

        for (auto b : {rangeStart, rangeEnd, leftStart, leftEnd, rightStart, rightEnd})
            out.writeByte (static_cast<char> (b));

        return out.getMemoryBlock();
    }
};

/** A stored steps block: records, base counts and orders as given. */
struct StoredSteps
{
    // For each side and each of 64 steps: reserved, locked and repeat-count bytes. These are
    // followed by one int base count per step, then each side's order.
    std::array<std::array<std::array<std::uint8_t, 3>, 64>, 2> records{};
    std::array<std::array<int, 64>, 2> base{};
    std::array<std::vector<int>, 2> orders;

    // Every record starts unreserved, unlocked and with one repeat, with a base count of 1; the
    // orders start empty.
    StoredSteps()
    {
        for (auto& side : records)
            for (auto& r : side)
                r = {0, 0, 1};

        for (auto& side : base)
            side.fill (1);
    }

    juce::MemoryBlock block() const
    {
        juce::MemoryOutputStream out;

        for (const auto& side : records)
            for (const auto& r : side)
                out.write (r.data(), 3);

        for (const auto& side : base)
            for (auto v : side)
                out.writeInt (v);

        // Orders are written back to back, with no count before either.
        for (const auto& order : orders)
            for (auto v : order)
                out.writeInt (v);

        return out.getMemoryBlock();
    }
};

// A null block leaves its attribute out of the element.
juce::XmlElement element (const juce::MemoryBlock* state, const juce::MemoryBlock* steps)
{
    juce::XmlElement e ("sequencer");

    if (state != nullptr)
        e.setAttribute ("state", state->toBase64Encoding());

    if (steps != nullptr)
        e.setAttribute ("allStepsData", steps->toBase64Encoding());

    return e;
}

// Compares every stored setting, both orders and all 64 steps of each side.
void expectSameModel (const KXSequencer& a, const KXSequencer& b)
{
    EXPECT_EQ (a.dryWet.get(), b.dryWet.get());
    EXPECT_EQ (a.slicedDuration.get(), b.slicedDuration.get());
    EXPECT_EQ (a.fadesBetweenSlices.get(), b.fadesBetweenSlices.get());
    EXPECT_EQ (a.complexity.get(), b.complexity.get());
    EXPECT_EQ (a.quantization.get(), b.quantization.get());
    EXPECT_EQ (a.motion.get(), b.motion.get());
    EXPECT_EQ (a.numOfStepsIndex.get(), b.numOfStepsIndex.get());
    EXPECT_EQ (a.sequenceRange.get(), b.sequenceRange.get());
    EXPECT_EQ (a.infinitySteps.get(), b.infinitySteps.get());
    EXPECT_EQ (a.infinityActive.get(), b.infinityActive.get());
    EXPECT_EQ (a.stereoSequencerActive.get(), b.stereoSequencerActive.get());
    EXPECT_EQ (a.linkSequencersActive.get(), b.linkSequencersActive.get());
    EXPECT_EQ (a.lockStepsActive.get(), b.lockStepsActive.get());
    EXPECT_EQ (a.bypassActive.get(), b.bypassActive.get());
    EXPECT_EQ (a.randomType.get(), b.randomType.get());
    EXPECT_EQ (a.randomRange[0].get(), b.randomRange[0].get());
    EXPECT_EQ (a.randomRange[1].get(), b.randomRange[1].get());
    EXPECT_EQ (a.filterFrequency.get(), b.filterFrequency.get());
    EXPECT_EQ (a.filterResonance.get(), b.filterResonance.get());
    EXPECT_EQ (a.filterType.get(), b.filterType.get());
    EXPECT_EQ (a.filterActive.get(), b.filterActive.get());

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        EXPECT_EQ (a.getFixedSteps (side), b.getFixedSteps (side));

        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            EXPECT_EQ (a.getStep (side, i), b.getStep (side, i)) << int (side) << " " << i;
    }
}

/** A model with every setting away from its default; linked, it plays one sequence on both
    channels, which makes both random ranges one. */
void configure (KXSequencer& s, bool linked)
{
    s.setRandomRange (0, {2, 9}, true);
    s.setRandomRange (1, {3, 12}, true);
    s.setDryWet (0.25, false);
    s.setSlicedDuration (0.5, false);
    s.setQuantization (KXNoteLength::sixteenth, false);
    s.setMotion (KXMotion::pingPong, false);
    s.setNumOfStepsIndex (2, false);
    s.setFadesBetweenSlices (0.75, false);
    s.setRandomType (KXRandomType::remix);
    s.setInfinitySteps (33, false);
    s.setInfinityActive (true, false);
    s.setComplexity (0.125, false, false);
    s.setLockStepsActive (true, false);
    s.setBypassActive (true, false);
    s.setFilterFrequency (1000.0f, false);
    s.setFilterResonance (2.5f, false);
    s.setFilterType (KXFilterType::highPass, false);
    s.setFilterActive (true, false);
    s.setSequenceRange ({1, 6});
    s.setStep (0, 0, {true, true, 16}, false);
    s.setStep (1, 63, {true, false, 9}, false);
    s.setStep (0, 5, {false, false, 3}, false);
    s.setStereoSequencerActive (!linked, false);
    s.setLinkSequencersActive (linked, false);
}

TEST (KXSequencerState, TheSettingsBlockHoldsEveryFieldAtItsOffset)
{
    KXSequencer s (nullptr, nullptr);
    configure (s, true);
    juce::XmlElement e ("sequencer");
    s.saveStateToXml (&e);

    // The text is the byte count, a dot and 82 characters. 61 bytes are 488 bits, which at 6 bits
    // per character need 82.
    EXPECT_TRUE (e.getStringAttribute ("state").startsWith ("61."));
    EXPECT_EQ (e.getStringAttribute ("state").length(), 3 + 82);
    const auto b = decoded (e, "state");
    ASSERT_EQ (b.getSize(), 61u);

    EXPECT_EQ (doubleAt (b, 0), 0.25);
    EXPECT_EQ (doubleAt (b, 8), 0.5);
    // Sixteenth notes store 10 and pingPong stores 2. Stereo is 0 because linking switched it off,
    // followed by length index 2 and link 1.
    EXPECT_EQ (byteAt (b, 16), 10);
    EXPECT_EQ (byteAt (b, 17), 2);
    EXPECT_EQ (byteAt (b, 18), 0);
    EXPECT_EQ (byteAt (b, 19), 2);
    EXPECT_EQ (byteAt (b, 20), 1);
    EXPECT_EQ (doubleAt (b, 21), 0.75);
    EXPECT_EQ (byteAt (b, 29), 1);
    EXPECT_EQ (byteAt (b, 30), 33);
    EXPECT_EQ (byteAt (b, 31), 1);
    EXPECT_EQ (doubleAt (b, 32), 0.125);
    EXPECT_EQ (byteAt (b, 40), 1);
    EXPECT_EQ (byteAt (b, 41), 1);
    EXPECT_EQ (floatAt (b, 42), 1000.0f);
    EXPECT_EQ (floatAt (b, 46), 2.5f);
    // Read as an int over bytes 50..53, the high-pass type stores 2 with the next three bytes
    // zero.
    EXPECT_EQ (intAt (b, 50), 2);
    EXPECT_EQ (byteAt (b, 51) + byteAt (b, 52) + byteAt (b, 53), 0);
    EXPECT_EQ (byteAt (b, 54), 1);
    EXPECT_EQ (byteAt (b, 55), 1);
    // The sequence range is 1..6, followed by the random ranges 2..9 and 3..12.
    EXPECT_EQ (byteAt (b, 56), 6);
    EXPECT_EQ (byteAt (b, 57), 2);
    EXPECT_EQ (byteAt (b, 58), 9);
    EXPECT_EQ (byteAt (b, 59), 3);
    EXPECT_EQ (byteAt (b, 60), 12);
}

TEST (KXSequencerState, TheStepsBlockHoldsRecordsCurrentCountsAsBaseAndTheOrders)
{
    KXSequencer s (nullptr, nullptr);
    configure (s, true);
    s.setComplexity (0.0, false, true); // the current counts now differ from the base
    juce::XmlElement e ("sequencer");
    s.saveStateToXml (&e);

    const auto b = decoded (e, "allStepsData");
    // 960 = 384 record bytes (2 × 64 × 3) + 512 base bytes (2 × 64 × 4) + 64 order bytes (2 × 8 ×
    // 4).
    ASSERT_EQ (b.getSize(), 960u) << "896 + 8 x 8 steps";
    EXPECT_TRUE (e.getStringAttribute ("allStepsData").startsWith ("960."));

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        const auto order = s.getFixedSteps (side);

        for (size_t i = 0; i < 64; ++i)
        {
            const auto step = s.getStep (side, static_cast<int> (i));
            // Records start at side × 192 + i × 3, base counts at 384 + side × 256 + i × 4, and
            // orders at 896 + side × 32 + i × 4.
            const auto record = side * 192u + i * 3;
            EXPECT_EQ (byteAt (b, record), step.reserved ? 1 : 0);
            EXPECT_EQ (byteAt (b, record + 1), step.locked ? 1 : 0);
            EXPECT_EQ (byteAt (b, record + 2), step.numOfRepeats);
            // The base slot holds the current count, not the base the complexity left behind.
            EXPECT_EQ (intAt (b, 384 + side * 256u + i * 4), step.numOfRepeats);
        }

        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ (intAt (b, 896 + side * 32u + i * 4), order[i]);
    }
}

TEST (KXSequencerState, BlockSizesFollowTheLength)
{
    // 896 + 8 × n bytes for n = 2, 4, 8, 16, 32 and 64 steps, for example 896 + 8 × 64 = 1408 at
    // index 5.
    const int sizes[]{912, 928, 960, 1024, 1152, 1408};

    for (std::uint8_t index = 0; index < 6; ++index)
    {
        KXSequencer s (nullptr, nullptr);
        // Setting another index first makes the second call a real change, even for index 3, the
        // default.
        s.setNumOfStepsIndex (index == 3 ? 0 : 3, false);
        s.setNumOfStepsIndex (index, false);
        juce::XmlElement e ("sequencer");
        s.saveStateToXml (&e);

        EXPECT_TRUE (e.getStringAttribute ("allStepsData").startsWith (juce::String (sizes[index]) + "."));
        EXPECT_EQ (decoded (e, "allStepsData").getSize(), static_cast<size_t> (sizes[index]));
        EXPECT_EQ (decoded (e, "state").getSize(), 61u);
    }
}

TEST (KXSequencerState, ARoundTripIntoAFreshSequencerRestoresEverything)
{
    KXSequencer source (nullptr, nullptr);
    configure (source, false);
    source.setComplexity (0.0, false, true);
    juce::XmlElement e ("sequencer");
    source.saveStateToXml (&e);

    KXSequencer loaded (nullptr, nullptr);
    loaded.loadStateFromXml (&e);

    // Complexity 0 has flattened the source's counts, and the loader turns the saved counts into
    // the new base, as the loop below checks.
    expectSameModel (source, loaded);

    for (std::uint8_t side = 0; side < 2; ++side)
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            EXPECT_EQ (loaded.getBaseStep (side, i), source.getStep (side, i)) << "the saved counts are the new base";

    juce::XmlElement again ("sequencer");
    loaded.saveStateToXml (&again);
    // Saving the loaded model must reproduce the element attribute for attribute.
    EXPECT_TRUE (again.isEquivalentTo (&e, false));
}

TEST (KXSequencerState, StoredBaseCountsThatDifferFromTheCurrentOnesAreKept)
{
    // As in the factory presets: eight steps, the current counts flattened by the complexity,
    // the base holding the counts before flattening.
    StoredSettings settings;
    // Length index 2 means eight steps, so the range ends at 7 and each order holds eight entries.
    settings.lengthIndex = 2;
    settings.complexity = 0.3;
    settings.rangeEnd = 7;

    StoredSteps steps;
    const std::array<int, 8> base{4, 2, 7, 3, 5, 8, 2, 6};
    const std::array<int, 8> current{4, 1, 7, 1, 1, 8, 1, 1};

    for (size_t side = 0; side < 2; ++side)
    {
        for (size_t i = 0; i < 8; ++i)
        {
            // Step 2 is locked on both sides. The current counts are the base ones with some
            // lowered to 1.
            steps.records[side][i] = {0, static_cast<std::uint8_t> (i == 2 ? 1 : 0),
                                      static_cast<std::uint8_t> (current[i])};
            steps.base[side][i] = base[i];
        }

        steps.orders[side] = {1, 3, 4, 6, 7, 0, 2, 5};
    }

    const auto stateBlock = settings.block();
    const auto stepsBlock = steps.block();
    ASSERT_EQ (stepsBlock.getSize(), 960u);
    const auto e = element (&stateBlock, &stepsBlock);

    KXSequencer s (nullptr, nullptr);
    s.loadStateFromXml (&e);

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        EXPECT_EQ (s.getFixedSteps (side), (std::vector<int>{1, 3, 4, 6, 7, 0, 2, 5}));

        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ (s.getStep (side, static_cast<int> (i)).numOfRepeats, current[i]);
            EXPECT_EQ (s.getBaseStep (side, static_cast<int> (i)).numOfRepeats, base[i]);
        }
    }

    // At 1.0 every step returns to its base count: step 1 goes from 1 back to 2, and step 3 from 1
    // to 3.
    s.setComplexity (1.0, false, true);

    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (s.getStep (0, static_cast<int> (i)).numOfRepeats, base[i])
            << "raising the complexity brings the base back";
}

TEST (KXSequencerState, TheReaderLimitsAndOrdersWhatItReads)
{
    // Every field here is out of range or inconsistent: filter type bytes beside byte 50, a range
    // start above its end, and differing random ranges with stereo off.
    StoredSettings settings;
    settings.filterTypeBytes = {0, 1, 20, 3};
    settings.rangeStart = 10;
    settings.rangeEnd = 4;
    settings.stereo = false;
    settings.leftStart = 0;
    settings.leftEnd = 4;
    settings.rightStart = 2;
    settings.rightEnd = 6;

    StoredSteps steps;
    // Counts of 0 and 200, flag bytes 7 and 9, and base counts of 0, 999 and -5 probe the limits.
    steps.records[0][0] = {0, 0, 0};
    steps.records[0][1] = {0, 0, 200};
    steps.records[1][2] = {7, 9, 16};
    steps.base[0][0] = 0;
    steps.base[0][1] = 999;
    steps.base[1][2] = -5;

    const auto stateBlock = settings.block();
    const auto stepsBlock = steps.block();
    const auto e = element (&stateBlock, &stepsBlock);

    KXSequencer s (nullptr, nullptr);
    s.loadStateFromXml (&e);

    EXPECT_EQ (s.filterType.get(), KXFilterType::lowPass) << "byte 50 alone";
    // A start above the end raises the end to the start, so 10..4 becomes 10..10.
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (10, 10));
    EXPECT_EQ (s.randomRange[0].get(), KXSequencer::StepRange (2, 6)) << "stereo off: both take the right range";
    EXPECT_EQ (s.randomRange[1].get(), KXSequencer::StepRange (2, 6));
    // Counts are limited to 1..16, so 0 becomes 1 and 200 becomes 16. Flag bytes 7 and 9 read as
    // true.
    EXPECT_EQ (s.getStep (0, 0).numOfRepeats, 1);
    EXPECT_EQ (s.getStep (0, 1).numOfRepeats, 16);
    EXPECT_EQ (s.getStep (1, 2), (KXStep{true, true, 16}));
    // Base counts obey the same limits (0 → 1, 999 → 16, -5 → 1) and take their flags from the
    // record.
    EXPECT_EQ (s.getBaseStep (0, 0).numOfRepeats, 1);
    EXPECT_EQ (s.getBaseStep (0, 1).numOfRepeats, 16);
    EXPECT_EQ (s.getBaseStep (1, 2), (KXStep{true, true, 1}));
    EXPECT_TRUE (s.getFixedSteps (0).empty()) << "the stored block has no orders";
}

TEST (KXSequencerState, AShortStepsBlockLoadsWhatItCovers)
{
    KXSequencer s (nullptr, nullptr);
    // Complexity 1.0 is set first, so the counts set below are not flattened and become the base.
    s.setComplexity (1.0, false, false);

    for (std::uint8_t i = 0; i < KXSequencer::maxSteps; ++i)
        s.setStep (0, i, {false, false, 5}, false);

    StoredSteps steps;

    for (auto& r : steps.records[0])
        r = {0, 0, 9};

    auto block = steps.block();
    // 384 bytes cover only the step records of both sides, with no base counts or orders.
    block.setSize (384);
    const auto e = element (nullptr, &block);
    s.loadStateFromXml (&e);

    EXPECT_EQ (s.getStep (0, 10).numOfRepeats, 9);
    EXPECT_EQ (s.getBaseStep (0, 10).numOfRepeats, 5) << "the base counts stay";
    EXPECT_TRUE (s.getFixedSteps (0).empty());
    EXPECT_TRUE (s.getFixedSteps (1).empty());

    s.setComplexity (0.0, false, true);
    EXPECT_EQ (s.getStep (0, 10).numOfRepeats, 5) << "the complexity restores the base and flattens nothing";
}

TEST (KXSequencerState, ALoadedStepsLocksReplaceTheBaseLocks)
{
    KXSequencer s (nullptr, nullptr);
    s.setLockForStep (0, 3);
    ASSERT_TRUE (s.getBaseStep (0, 3).locked);

    StoredSteps steps;

    for (size_t i = 0; i < 16; ++i)
    {
        steps.records[0][i] = {0, 0, 6};
        steps.base[0][i] = 6;
    }

    // The left order puts step 3 first. The loaded records carry no lock, so only the flattening
    // decides what happens to step 3.
    steps.orders = {{{3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}};
    const auto block = steps.block();
    const auto e = element (nullptr, &block);
    s.loadStateFromXml (&e);
    s.setComplexity (0.9, false, true);

    EXPECT_FALSE (s.getStep (0, 3).locked) << "no lock of the previous sequence comes back";
    EXPECT_EQ (s.getStep (0, 3).numOfRepeats, 1) << "the first step of the order is flattened";
}

TEST (KXSequencerState, OrdersShortOfTheLengthAreWrittenInFull)
{
    StoredSteps steps;
    // The left order fills the 16-step length while the right one has three entries, so the block
    // is 896 + 19 × 4 = 972 bytes.
    steps.orders[0] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    steps.orders[1] = {4, 2, 9};
    const auto block = steps.block();
    const auto e = element (nullptr, &block);

    KXSequencer s (nullptr, nullptr);
    s.loadStateFromXml (&e);
    ASSERT_EQ (s.getFixedSteps (1), (std::vector<int>{4, 2, 9}));

    juce::XmlElement saved ("sequencer");
    s.saveStateToXml (&saved);
    // 1024 = 896 + 2 × 16 × 4, so the saved right order is completed to 16 entries.
    EXPECT_EQ (decoded (saved, "allStepsData").getSize(), 1024u);

    KXSequencer reloaded (nullptr, nullptr);
    reloaded.loadStateFromXml (&saved);

    EXPECT_EQ (reloaded.getFixedSteps (0), steps.orders[0]) << "the left order keeps its own entries";
    // The missing steps follow the stored three in ascending order.
    EXPECT_EQ (reloaded.getFixedSteps (1), (std::vector<int>{4, 2, 9, 0, 1, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));
}

TEST (KXSequencerState, OnlySettingsChangeTheSettingsAndLeaveTheSteps)
{
    StoredSettings settings;
    settings.dryWet = 0.5;
    const auto block = settings.block();
    // Only the state attribute is given, and it differs from the defaults in dry/wet alone, so
    // exactly one event arrives and no sequence update.
    const auto e = element (&block, nullptr);

    KXSequencer s (nullptr, nullptr);
    KXTest::SequencerEvents events (s);
    s.loadStateFromXml (&e);

    EXPECT_EQ (events.joined(), "dryWetChanged 0.50000000");
}

TEST (KXSequencerState, LoadingTheSameStateTwiceChangesNothingTheSecondTime)
{
    KXTest::HostedSequencer hosted;
    KXSequencer source (nullptr, nullptr);
    configure (source, false);
    juce::XmlElement e ("sequencer");
    source.saveStateToXml (&e);

    KXTest::HostGestures host (*hosted.processor);
    hosted.sequencer.loadStateFromXml (&e);
    EXPECT_GT (host.size(), 0u) << "the first load reports the changed settings";

    host.clear();
    KXTest::SequencerEvents events (hosted.sequencer);
    hosted.sequencer.loadStateFromXml (&e);

    // A repeated load still announces the sequences but no setting change and no host gesture.
    EXPECT_EQ (events.joined(), "sequencesWereUpdated");
    EXPECT_EQ (host.joined(), "");
}

TEST (KXSequencerState, AReservedFlagSurvivesMovesSnapshotsAndSaves)
{
    StoredSteps steps;
    // Left step 4 is reserved. After moving right and left and a momentary density snapshot, its
    // record at byte 4 × 3 = 12 must still carry the flag.
    steps.records[0][4] = {1, 0, 3};
    const auto block = steps.block();
    const auto e = element (nullptr, &block);

    KXSequencer s (nullptr, nullptr);
    s.loadStateFromXml (&e);
    s.setMoveSequenceToRight();
    s.momentaryDensity (0, true);
    s.momentaryDensity (0, false);
    s.setMoveSequenceToLeft();

    juce::XmlElement saved ("sequencer");
    s.saveStateToXml (&saved);
    EXPECT_EQ (byteAt (decoded (saved, "allStepsData"), 4 * 3), 1);
}

TEST (KXSequencerState, MissingOrUndecodableAttributesChangeNothing)
{
    KXSequencer s (nullptr, nullptr);
    configure (s, true);
    juce::XmlElement before ("sequencer");
    s.saveStateToXml (&before);
    KXTest::SequencerEvents events (s);

    juce::XmlElement empty ("sequencer");
    // None of these may alter the model or send an event: an element without attributes, a null
    // element, undecodable text, or an attribute whose name differs only in case.
    s.loadStateFromXml (&empty);
    s.loadStateFromXml (nullptr);

    juce::XmlElement broken ("sequencer");
    broken.setAttribute ("state", "no block here");
    broken.setAttribute ("allStepsData", "12345");
    s.loadStateFromXml (&broken);

    juce::XmlElement otherNames ("sequencer");
    otherNames.setAttribute ("State", before.getStringAttribute ("state"));
    s.loadStateFromXml (&otherNames);

    EXPECT_EQ (events.joined(), "");
    juce::XmlElement after ("sequencer");
    s.saveStateToXml (&after);
    EXPECT_TRUE (after.isEquivalentTo (&before, false));
}

//==============================================================================
struct HostileCase
{
    // Raw attribute texts, so cases can break the base64 form as well as the block contents.
    const char* name;
    juce::String state;
    juce::String steps;
};

juce::String encoded (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

std::vector<HostileCase> hostileCases()
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    StoredSettings wild;
    // Not-a-number and infinite values, codes past every enumeration, ranges with the start above
    // the end, and bytes up to 255.
    wild.dryWet = nan;
    wild.slicedDuration = -inf;
    wild.quantization = 99;
    wild.motion = 9;
    wild.lengthIndex = 200;
    wild.fades = 7.5;
    wild.randomType = 250;
    wild.infinitySteps = 0;
    wild.complexity = -3.0;
    wild.frequency = std::numeric_limits<float>::infinity();
    wild.resonance = -40.0f;
    wild.filterTypeBytes = {7, 255, 255, 255};
    wild.rangeStart = 200;
    wild.rangeEnd = 3;
    wild.leftStart = 200;
    wild.leftEnd = 3;
    wild.rightStart = 9;
    wild.rightEnd = 255;

    StoredSettings tooMany;
    // Values just past the limits: 200 pass steps, a cutoff of 5 and a resonance of 99.
    tooMany.infinitySteps = 200;
    tooMany.frequency = 5.0f;
    tooMany.resonance = 99.0f;

    StoredSteps wildSteps;

    for (auto& side : wildSteps.records)
        for (size_t i = 0; i < side.size(); ++i)
            side[i] = {static_cast<std::uint8_t> (i), 255, static_cast<std::uint8_t> (i % 2 == 0 ? 0 : 200)};

    for (auto& side : wildSteps.base)
        for (size_t i = 0; i < side.size(); ++i)
            side[i] = i % 2 == 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();

    // Orders with negative, too large and repeated entries.
    wildSteps.orders = {{{-5, 64, 1000, 3, 3, 3, 15, 16, 2, -1, 0, 0, 0, 0, 0, 0}, {63, 62, 61}}};

    auto truncatedState = StoredSettings().block();
    truncatedState.setSize (30);
    auto truncatedSteps = wildSteps.block();
    truncatedSteps.setSize (500);
    auto oversizedState = wild.block();
    // The oversized copies are zero-filled past the written bytes.
    oversizedState.setSize (4000, true);
    auto oversizedSteps = wildSteps.block();
    oversizedSteps.setSize (9000, true);

    const auto valid = encoded (StoredSettings().block());
    const auto validSteps = encoded (StoredSteps().block());
    // The text after the size prefix, so the prefixes below can be swapped.
    const auto payload = valid.fromFirstOccurrenceOf (".", false, false);

    // Each case damages both attributes. They cover size prefixes that are too large, negative,
    // overflowing, zero-padded, off by one, signed, blank-led or absent, plus empty text and
    // characters outside the base64 alphabet. The rest are zero-length blocks, wild or over-limit
    // values, and blocks cut short or padded with zeros.
    return {
        {"huge size prefix", "2000000000." + payload, "2000000000." + payload},
        {"negative size prefix", "-1." + payload, "-1." + payload},
        {"long size prefix", "99999999999999999999." + payload, "00000000000061." + payload},
        {"size prefix larger than the text", "62." + payload,
         "1025." + validSteps.fromFirstOccurrenceOf (".", false, false)},
        {"size prefix smaller than the text", "60." + payload, "10." + payload},
        {"signs and blanks", "+61." + payload, " 61." + payload},
        {"no prefix", "." + payload, payload},
        {"empty", "", ""},
        {"characters outside the alphabet", "61." + payload.replaceCharacter ('A', '!'),
         "61." + juce::String::fromUTF8 ("\xc3\xa9") + payload.substring (1)},
        {"empty blocks", "0.", "0."},
        {"wild values", encoded (wild.block()), encoded (wildSteps.block())},
        {"values above the ranges", encoded (tooMany.block()), validSteps},
        {"truncated blocks", encoded (truncatedState), encoded (truncatedSteps)},
        {"oversized blocks", encoded (oversizedState), encoded (oversizedSteps)},
    };
}

TEST (KXSequencerState, HostileInputLoadsWithoutLeavingTheModelsRanges)
{
    for (const auto& c : hostileCases())
    {
        KXSequencer s (nullptr, nullptr);
        // A random sequence and a held momentary density give the load a state to overwrite, and
        // the release after it must cope with the result.
        s.generateRandomSequence();
        s.momentaryDensity (3, true);

        juce::XmlElement e ("sequencer");
        e.setAttribute ("state", c.state);
        e.setAttribute ("allStepsData", c.steps);
        s.loadStateFromXml (&e);
        s.momentaryDensity (3, false);

        KXTest::expectModelInRange (s, c.name);

        // What the model holds after a hostile load still works: saving, reloading, generating.
        juce::XmlElement saved ("sequencer");
        s.saveStateToXml (&saved);
        KXSequencer reloaded (nullptr, nullptr);
        reloaded.loadStateFromXml (&saved);
        reloaded.setComplexity (0.1, false, true);
        reloaded.generateRandomSequence();
        KXTest::expectModelInRange (reloaded, c.name);
    }
}

TEST (KXSequencerState, WildValuesAreLimitedOrKeepTheCurrentOnes)
{
    const auto cases = hostileCases();
    const auto wild = std::find_if (cases.begin(), cases.end(),
                                    [] (const HostileCase& c) { return juce::String (c.name) == "wild values"; });
    ASSERT_NE (wild, cases.end());

    KXSequencer s (nullptr, nullptr);
    // Dry/wet and cutoff are moved off their defaults, so a value that is kept can be told apart
    // from a reset.
    s.setDryWet (0.75, false);
    s.setFilterFrequency (500.0f, false);
    juce::XmlElement e ("sequencer");
    e.setAttribute ("state", wild->state);
    e.setAttribute ("allStepsData", wild->steps);
    s.loadStateFromXml (&e);

    EXPECT_EQ (s.dryWet.get(), 0.75) << "not a number: kept";
    EXPECT_EQ (s.slicedDuration.get(), 1.0) << "not finite: kept";
    EXPECT_EQ (s.filterFrequency.get(), 500.0f);
    // The other numbers are limited: 99 → sixtyFourth, motion 9 → pingPong, length 200 → 5, fades
    // 7.5 → 1.0, type 250 → remix, 0 pass steps → 1, complexity -3 → 0, resonance -40 → 1, filter
    // byte 7 → highPass.
    EXPECT_EQ (s.quantization.get(), KXNoteLength::sixtyFourth);
    EXPECT_EQ (s.motion.get(), KXMotion::pingPong);
    EXPECT_EQ (s.numOfStepsIndex.get(), 5);
    EXPECT_EQ (s.fadesBetweenSlices.get(), 1.0);
    EXPECT_EQ (s.randomType.get(), KXRandomType::remix);
    EXPECT_EQ (s.infinitySteps.get(), 1);
    EXPECT_EQ (s.complexity.get(), 0.0);
    EXPECT_EQ (s.filterResonance.get(), 1.0f);
    EXPECT_EQ (s.filterType.get(), KXFilterType::highPass);
    // Range start 200 falls to 63 and the end rises to meet it. Random range ends stop at 14, so
    // 200..3 becomes 14..14 and 9..255 becomes 9..14.
    EXPECT_EQ (s.sequenceRange.get(), KXSequencer::StepRange (63, 63));
    EXPECT_EQ (s.randomRange[0].get(), KXSequencer::StepRange (14, 14));
    EXPECT_EQ (s.randomRange[1].get(), KXSequencer::StepRange (9, 14));

    // Sixty-four steps: the left order takes every stored entry, the right one's included, as
    // any reader of such a block would; only the steps of the sequence remain, each once.
    EXPECT_EQ (s.getFixedSteps (0), (std::vector<int>{3, 15, 16, 2, 0, 63, 62, 61}));
    EXPECT_TRUE (s.getFixedSteps (1).empty());
}
} // namespace
