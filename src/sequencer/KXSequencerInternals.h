#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include <juce_core/juce_core.h>

#include "foundation/KXGlobal.h"
#include "foundation/KXRelaxed.h"
#include "sequencer/KXSequencer.h"

/** What the sequencer's concerns share: the limits of its indices and whole-step access to the
    sequences the audio thread reads without the lock. */
namespace KXSequencerInternals
{
constexpr std::uint8_t lastStepIndex = KXSequencer::maxSteps - 1;
constexpr std::uint8_t maxNumOfStepsIndex = static_cast<std::uint8_t> (KXGlobal::numOfSteps.size() - 1);
constexpr std::uint8_t maxRandomRangeCell = 14;

inline KXStep loadStep (const KXStep& step) noexcept
{
    return {KXRelaxed::load (step.reserved), KXRelaxed::load (step.locked), KXRelaxed::load (step.numOfRepeats)};
}

inline void storeStep (KXStep& step, const KXStep& value) noexcept
{
    KXRelaxed::store (step.reserved, value.reserved);
    KXRelaxed::store (step.locked, value.locked);
    KXRelaxed::store (step.numOfRepeats, value.numOfRepeats);
}

inline void storeSequence (KXSequencer::Sequence& destination, const KXSequencer::Sequence& source) noexcept
{
    for (size_t i = 0; i < destination.size(); ++i)
        storeStep (destination[i], source[i]);
}

inline std::uint8_t limitRepeats (int repeats) noexcept
{
    return static_cast<std::uint8_t> (juce::jlimit<int> (KXStep::minRepeats, KXStep::maxRepeats, repeats));
}

/** Fisher-Yates over the first count entries, driven by a minimal-standard generator
    (multiplier 48271, modulus 2^31 - 1; a seed of 0 modulo the modulus becomes 1). */
template <typename Container> void shuffleMinimalStandard (Container& entries, size_t count, juce::uint32 seed)
{
    std::minstd_rand generator (seed);

    for (size_t place = 0; place + 1 < count; ++place)
    {
        std::uniform_int_distribution<size_t> offset (0, count - 1 - place);

        if (const auto j = offset (generator); j != 0)
            std::swap (entries[place], entries[place + j]);
    }
}

inline juce::uint32 nextSeed (juce::Random& random)
{
    return static_cast<juce::uint32> (random.nextInt());
}
} // namespace KXSequencerInternals
