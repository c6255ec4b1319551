/*
 * Checks one sequencer's current values against the bounds the model is expected to keep, with a
 * non-fatal expectation for each. A test can call it after any series of edits, and every value
 * that is out of range is reported rather than only the first.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "sequencer/KXSequencer.h"

namespace KXTest
{
/** Fails the current test when any value of the model lies outside what the model accepts. */
inline void expectModelInRange (const KXSequencer& s, const std::string& context = {})
{
    // Each failure below carries the context text, for example the phase of the test that led
    // here.
    SCOPED_TRACE (context);

    // Both ends are inclusive, and NaN or infinite values fail.
    auto inUnitRange = [] (double v) { return std::isfinite (v) && v >= 0.0 && v <= 1.0; };

    EXPECT_LE (s.numOfStepsIndex.get(), 5);
    EXPECT_LE (static_cast<int> (s.quantization.get()), 14);
    EXPECT_LE (static_cast<int> (s.motion.get()), 2);
    EXPECT_LE (static_cast<int> (s.filterType.get()), 2);
    EXPECT_LE (static_cast<int> (s.randomType.get()), 1);
    // Infinity steps run from 1 to 64, so a count of 0 fails.
    EXPECT_GE (s.infinitySteps.get(), 1);
    EXPECT_LE (s.infinitySteps.get(), 64);
    EXPECT_TRUE (inUnitRange (s.dryWet.get()));
    EXPECT_TRUE (inUnitRange (s.slicedDuration.get()));
    EXPECT_TRUE (inUnitRange (s.fadesBetweenSlices.get()));
    EXPECT_TRUE (inUnitRange (s.complexity.get()));
    EXPECT_TRUE (s.filterFrequency.get() >= 20.0f && s.filterFrequency.get() <= 20000.0f);
    EXPECT_TRUE (s.filterResonance.get() >= 1.0f && s.filterResonance.get() <= 15.0f);

    const auto range = s.sequenceRange.get();
    EXPECT_LE (range.getStart(), range.getEnd());
    // The sequence range ends at index 63 at most.
    EXPECT_LE (range.getEnd(), 63);

    for (const auto& r : s.randomRange)
    {
        EXPECT_LE (r.get().getStart(), r.get().getEnd());
        EXPECT_LE (r.get().getEnd(), 14);
    }

    // Checks the repeats of both sides, in the current steps and the base steps alike, for all
    // maxSteps slots and not only those of the active length.
    for (std::uint8_t side = 0; side < 2; ++side)
    {
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
        {
            for (const auto& step : {s.getStep (side, i), s.getBaseStep (side, i)})
            {
                EXPECT_GE (step.numOfRepeats, 1);
                EXPECT_LE (step.numOfRepeats, 16);
            }
        }

        auto order = s.getFixedSteps (side);
        EXPECT_LE (static_cast<int> (order.size()), s.getNumOfSteps());

        for (const auto entry : order)
            EXPECT_TRUE (juce::isPositiveAndBelow (entry, s.getNumOfSteps())) << entry;

        std::sort (order.begin(), order.end());
        // Sorting puts equal entries next to each other: the order {2, 0, 2} sorts to {0, 2, 2},
        // and adjacent_find stops at the first 2.
        EXPECT_EQ (std::adjacent_find (order.begin(), order.end()), order.end()) << "each step once";
    }
}
} // namespace KXTest
