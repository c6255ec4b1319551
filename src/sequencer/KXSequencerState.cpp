/*
 * Saves and restores the sequencer as two encoded XML attributes: a fixed settings block, and a
 * steps block holding both sequences, base repeat counts and fixed-step orders. Saving writes
 * everything under the lock. Loading decodes both attributes, clamps or rejects each stored value
 * before handing it to the setters, and tolerates blocks that end early. Settings are applied
 * before the steps are read, so readStepsBlock takes its step count from the loaded settings.
 */
#include "sequencer/KXSequencer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "sequencer/KXSequencerInternals.h"
#include "sequencer/KXStoredBlock.h"

using namespace KXSequencerInternals;

//==============================================================================
namespace
{
const juce::Identifier stateAttribute{"state"};
const juce::Identifier allStepsDataAttribute{"allStepsData"};

// 4 doubles (32 bytes) + 2 floats (8) + one int (4) + 11 one-byte fields + 2 sequence-range bytes
// + 4 random-range bytes = 61.
constexpr int stateBlockBytes = 61;

/** Reads a stored double; a value that is not finite keeps the current one. */
std::optional<double> finiteOrNothing (double value)
{
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

std::uint8_t readUnsignedByte (juce::MemoryInputStream& in)
{
    // Going through uint8 keeps a stored 200 at 200, instead of the negative value a signed char
    // would give.
    return static_cast<std::uint8_t> (in.readByte());
}

bool readFlag (juce::MemoryInputStream& in)
{
    // Any nonzero byte counts as set, not only 1.
    return in.readByte() != 0;
}

/** The fields of the settings block, in stored order; fields the data no longer cover read as 0. */
struct StoredSettings
{
    double dryWet = 0.0;
    double slicedDuration = 0.0;
    std::uint8_t quantization = 0;
    std::uint8_t motion = 0;
    bool stereo = false;
    std::uint8_t numOfStepsIndex = 0;
    bool link = false;
    double fades = 0.0;
    std::uint8_t randomType = 0;
    std::uint8_t infinitySteps = 0;
    bool infinityActive = false;
    double complexity = 0.0;
    bool lockStepsActive = false;
    bool bypass = false;
    float filterFrequency = 0.0f;
    float filterResonance = 0.0f;
    std::uint8_t filterType = 0;
    bool filterActive = false;
    std::array<std::uint8_t, 2> sequenceRange{};
    std::array<std::array<std::uint8_t, 2>, 2> randomRanges{};

    static StoredSettings read (const juce::MemoryBlock& block)
    {
        juce::MemoryInputStream in (block, false);
        StoredSettings s;
        s.dryWet = in.readDouble();
        s.slicedDuration = in.readDouble();
        s.quantization = readUnsignedByte (in);
        s.motion = readUnsignedByte (in);
        s.stereo = readFlag (in);
        s.numOfStepsIndex = readUnsignedByte (in);
        s.link = readFlag (in);
        s.fades = in.readDouble();
        s.randomType = readUnsignedByte (in);
        s.infinitySteps = readUnsignedByte (in);
        s.infinityActive = readFlag (in);
        s.complexity = in.readDouble();
        s.lockStepsActive = readFlag (in);
        s.bypass = readFlag (in);
        s.filterFrequency = in.readFloat();
        s.filterResonance = in.readFloat();

        // Four bytes wide, but earlier writers left other values in the upper three.
        s.filterType = readUnsignedByte (in);
        // writeInt stores the int little-endian, so the first byte is the low one holding the
        // type. Skipping three bytes keeps the later fields aligned.
        in.skipNextBytes (3);

        s.filterActive = readFlag (in);

        for (auto& end : s.sequenceRange)
            end = readUnsignedByte (in);

        for (auto& range : s.randomRanges)
            for (auto& end : range)
                end = readUnsignedByte (in);

        return s;
    }
};

template <typename Enum> Enum limitedEnum (std::uint8_t stored, Enum last)
{
    // Stored values past the last enumerator become it, so a stored motion of 7 reads as pingPong.
    return static_cast<Enum> (std::min (stored, static_cast<std::uint8_t> (last)));
}

juce::Range<unsigned char> orderedRange (std::uint8_t start, std::uint8_t end, std::uint8_t last)
{
    // With last 15, start 20 and end 5 give 15..15, while start 9 and end 3 give 9..9. The range
    // never runs backwards or past last.
    const auto first = std::min (start, last);
    return {first, std::max (first, std::min (end, last))};
}

/** The steps of one order that name a step of the sequence, each once, in stored order. */
void appendValidEntry (std::vector<int>& order, int entry, int n)
{
    // With n = 4, the entries 3, 1, 3, 9 keep only 3 and 1.
    if (juce::isPositiveAndBelow (entry, n) && std::find (order.begin(), order.end(), entry) == order.end())
        order.push_back (entry);
}
} // namespace

void KXSequencer::saveStateToXml (juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    // Holding the lock for the whole save keeps the settings and steps from one moment.
    const KXChangeLock::ScopedLockType sl (lock);

    juce::MemoryOutputStream settings;
    settings.writeDouble (dryWet.get());
    settings.writeDouble (slicedDuration.get());
    settings.writeByte (static_cast<char> (quantization.get()));
    settings.writeByte (static_cast<char> (motion.get()));
    settings.writeBool (stereoSequencerActive.get());
    settings.writeByte (static_cast<char> (numOfStepsIndex.get()));
    settings.writeBool (linkSequencersActive.get());
    settings.writeDouble (fadesBetweenSlices.get());
    settings.writeByte (static_cast<char> (randomType.get()));
    settings.writeByte (static_cast<char> (infinitySteps.get()));
    settings.writeBool (infinityActive.get());
    settings.writeDouble (complexity.get());
    settings.writeBool (lockStepsActive.get());
    settings.writeBool (bypassActive.get());
    settings.writeFloat (filterFrequency.get());
    settings.writeFloat (filterResonance.get());
    settings.writeInt (static_cast<int> (filterType.get()));
    settings.writeBool (filterActive.get());
    settings.writeByte (static_cast<char> (sequenceRange.get().getStart()));
    settings.writeByte (static_cast<char> (sequenceRange.get().getEnd()));

    for (const auto& range : randomRange)
    {
        settings.writeByte (static_cast<char> (range.get().getStart()));
        settings.writeByte (static_cast<char> (range.get().getEnd()));
    }

    // Fires when a field is written here without the 61-byte layout that StoredSettings::read
    // expects.
    jassert (settings.getDataSize() == stateBlockBytes);
    element->setAttribute (stateAttribute, KXStoredBlock::encode (settings.getMemoryBlock()));

    juce::MemoryOutputStream steps;

    // Every entry of both sequences is written, three bytes each, whatever the current step count.
    for (const auto* sequence : {&leftSequence, &rightSequence})
    {
        for (const auto& step : *sequence)
        {
            steps.writeBool (step.reserved);
            steps.writeBool (step.locked);
            steps.writeByte (static_cast<char> (step.numOfRepeats));
        }
    }

    for (size_t side = 0; side < 2; ++side)
    {
        const auto& current = sequenceFor (static_cast<std::uint8_t> (side));

        for (size_t i = 0; i < current.size(); ++i)
            steps.writeInt (current[i].numOfRepeats != 0 ? current[i].numOfRepeats
                                                         : baseSequence[side][i].numOfRepeats);
    }

    // Each order is written at exactly n entries, or the reader would take the right order's
    // first entries for the left's: an order cut short by an earlier load is completed with
    // the steps it does not name, in ascending order.
    const auto n = getNumOfSteps();

    for (const auto& order : fixedSteps)
    {
        std::vector<int> complete;
        complete.reserve (static_cast<size_t> (n));

        for (auto entry : order)
            appendValidEntry (complete, entry, n);

        // With n = 4, the order 3, 1 is written as 3, 1, 0, 2.
        for (int entry = 0; entry < n; ++entry)
            appendValidEntry (complete, entry, n);

        for (auto entry : complete)
            steps.writeInt (entry);
    }

    element->setAttribute (allStepsDataAttribute, KXStoredBlock::encode (steps.getMemoryBlock()));
}

void KXSequencer::loadStateFromXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    const KXChangeLock::ScopedLockType sl (lock);

    juce::MemoryBlock settingsBlock, stepsBlock;
    const auto hasSettings = KXStoredBlock::decode (element->getStringAttribute (stateAttribute), settingsBlock);
    const auto hasSteps = KXStoredBlock::decode (element->getStringAttribute (allStepsDataAttribute), stepsBlock);

    // What is loaded replaces whatever a held pad or remix would bring back on release, which
    // could also belong to another length.
    if (hasSettings || hasSteps)
        dropMomentarySnapshot();

    if (hasSettings)
    {
        const auto s = StoredSettings::read (settingsBlock);
        constexpr std::uint8_t maxInfinitySteps = 64;

        // A NaN stored here leaves dry/wet as it is. Finite values are clamped to 0..1, as are the
        // other stored percentages below.
        if (const auto v = finiteOrNothing (s.dryWet))
            setDryWet (juce::jlimit (0.0, 1.0, *v), false);

        if (const auto v = finiteOrNothing (s.slicedDuration))
            setSlicedDuration (juce::jlimit (0.0, 1.0, *v), false);

        // These setters receive false, while the host bindings pass true.
        setQuantization (limitedEnum (s.quantization, KXNoteLength::sixtyFourth), false);
        setMotion (limitedEnum (s.motion, KXMotion::pingPong), false);
        setStereoSequencerActive (s.stereo, false);
        setNumOfStepsIndex (std::min (s.numOfStepsIndex, maxNumOfStepsIndex), false);
        setLinkSequencersActive (s.link, false);

        if (const auto v = finiteOrNothing (s.fades))
            setFadesBetweenSlices (juce::jlimit (0.0, 1.0, *v), false);

        setRandomType (limitedEnum (s.randomType, KXRandomType::remix));
        // A stored 0 becomes 1 and anything above 64 becomes 64, the same 1..64 the host binding
        // exposes.
        setInfinitySteps (juce::jlimit<std::uint8_t> (1, maxInfinitySteps, s.infinitySteps), false);
        setInfinityActive (s.infinityActive, false);

        if (const auto v = finiteOrNothing (s.complexity))
            setComplexity (juce::jlimit (0.0, 1.0, *v), false, false);

        setLockStepsActive (s.lockStepsActive, false);
        setBypassActive (s.bypass, false);

        if (const auto v = finiteOrNothing (static_cast<double> (s.filterFrequency)))
            setFilterFrequency (static_cast<float> (juce::jlimit (20.0, 20000.0, *v)), false);

        if (const auto v = finiteOrNothing (static_cast<double> (s.filterResonance)))
            setFilterResonance (static_cast<float> (juce::jlimit (1.0, 15.0, *v)), false);

        setFilterType (limitedEnum (s.filterType, KXFilterType::highPass), false);
        setFilterActive (s.filterActive, false);
        // Both ends are limited to the last step index. The random ranges below are limited to
        // maxRandomRangeCell.
        setSequenceRange (orderedRange (s.sequenceRange[0], s.sequenceRange[1], lastStepIndex));

        for (std::uint8_t side = 0; side < 2; ++side)
            setRandomRange (side, orderedRange (s.randomRanges[side][0], s.randomRanges[side][1], maxRandomRangeCell),
                            true);
    }

    if (hasSteps)
    {
        // This runs after the settings, so getNumOfSteps inside readStepsBlock reflects the loaded
        // length.
        readStepsBlock (stepsBlock);
        notifySequencesUpdated();
    }
}

void KXSequencer::readStepsBlock (const juce::MemoryBlock& block)
{
    juce::MemoryInputStream in (block, false);
    // Counts the steps of each side actually loaded, so only those pass their flags to the base
    // sequence.
    std::array<int, 2> stepsRead{};

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        auto& sequence = sequenceFor (side);

        for (auto& step : sequence)
        {
            // A short block stops loading mid-sequence. Later steps keep their current values, as
            // does the whole right side if the left ran out.
            if (in.isExhausted())
                break;

            KXStep loaded;
            loaded.reserved = readFlag (in);
            loaded.locked = readFlag (in);
            // Stored repeats are clamped to KXStep's minRepeats..maxRepeats.
            loaded.numOfRepeats = limitRepeats (readUnsignedByte (in));
            storeStep (step, loaded);
            ++stepsRead[side];
        }
    }

    for (size_t side = 0; side < 2; ++side)
    {
        auto& base = baseSequence[side];
        const auto& current = sequenceFor (static_cast<std::uint8_t> (side));

        // A base step takes the flags of the step just loaded, so the next complexity move
        // cannot bring back locks from before the load.
        for (int i = 0; i < stepsRead[side]; ++i)
        {
            base[static_cast<size_t> (i)].reserved = current[static_cast<size_t> (i)].reserved;
            base[static_cast<size_t> (i)].locked = current[static_cast<size_t> (i)].locked;
        }

        for (auto& step : base)
        {
            if (in.isExhausted())
                break;

            // Base counts are clamped the same way. Base entries beyond the data keep their
            // values.
            step.numOfRepeats = limitRepeats (in.readInt());
        }
    }

    const auto n = getNumOfSteps();

    for (auto& order : fixedSteps)
    {
        // Each order is rebuilt from nothing. Data ending early leaves it shorter than n, and
        // saveStateToXml completes it on the next save.
        order.clear();

        // Reads at most n entries, dropping out-of-range and repeated ones.
        for (int i = 0; i < n && !in.isExhausted(); ++i)
            appendValidEntry (order, in.readInt(), n);
    }
}
