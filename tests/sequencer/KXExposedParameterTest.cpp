/*
 * Tests the parameters a sequencer exposes to its host through KXTest::HostedSequencer. It checks
 * their names, step counts, defaults and texts, conversion between normalised values and text in
 * both directions, and how values pushed by the host land in the sequencer's settings. Each test
 * builds its own hosted sequencer, so no state carries from one test to the next. The descriptions
 * table is read by parameter index, so its rows must stay in the host's order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/KXHostGestures.h"
#include "support/KXHostedSequencer.h"

namespace
{
// Expected metadata of one host parameter, as the first test checks it.
struct ParameterDescription
{
    const char* name;
    int numSteps;
    float defaultValue;
    const char* defaultText;
};

// Two steps mark an on/off switch. A choice's default sits on its step: Quantization 0.5714286 is
// 8/14, the ninth of 15 choices, "1/8". FILTER 0.8498498 is (17000 - 20) / 19980 under the 20 +
// 19980 * value mapping checked further down.
const std::array<ParameterDescription, KXSequencer::numHostParameters> descriptions{{
    {"WET", 101, 1.0f, "100%"},
    {"GATE", 101, 1.0f, "100%"},
    {"SMOOTH", 101, 0.5f, "50%"},
    {"COMPLEXITY", 101, 0.4f, "40%"},
    {"SEQUENCERS LENGTH", 6, 0.6f, "16"},
    {"Quantization", 15, 0.5714286f, "1/8"},
    {"MOTION", 3, 0.0f, "FORWARD"},
    {"INFINITY STEPS", 64, 0.0f, "1"},
    {"INFINITY ACTIVE", 2, 0.0f, "OFF"},
    {"STEREO SEQUENCERS", 2, 1.0f, "ON"},
    {"LINK L-R", 2, 0.0f, "OFF"},
    {"LOCK STEPS ACTIVE", 2, 0.0f, "OFF"},
    {"BYPASS", 2, 0.0f, "OFF"},
    {"FILTER", 19980, 0.8498498f, "17000 HZ"},
    {"RES", 140, 0.0f, "1"},
    {"FILTER ACTIVE", 2, 0.0f, "OFF"},
    {"FILTER TYPE", 3, 0.0f, "LP"},
}};

TEST (KXExposedParameter, SeventeenParametersInTheHostsOrder)
{
    KXTest::HostedSequencer hosted;
    const auto& parameters = hosted.processor->getParameters();
    ASSERT_EQ (parameters.size(), KXSequencer::numHostParameters);

    for (int i = 0; i < KXSequencer::numHostParameters; ++i)
    {
        const auto& d = descriptions[static_cast<size_t> (i)];
        auto& p = hosted.parameter (i);

        EXPECT_EQ (p.getParameterIndex(), i);
        // Three characters are asked for, yet the full name must come back.
        EXPECT_EQ (p.getName (3), d.name) << "the whole name, whatever the length asked for";
        EXPECT_EQ (p.getLabel(), "");
        EXPECT_EQ (p.getNumSteps(), d.numSteps) << d.name;
        EXPECT_TRUE (p.isDiscrete()) << d.name;
        EXPECT_TRUE (p.isMetaParameter()) << d.name;
        EXPECT_EQ (p.getVersionHint(), 2) << d.name;
        EXPECT_FLOAT_EQ (p.getDefaultValue(), d.defaultValue) << d.name;
        // Straight after construction, the current value must equal the default.
        EXPECT_FLOAT_EQ (p.getValue(), d.defaultValue) << d.name << ": a new sequencer sits at the defaults";
        EXPECT_EQ (p.getText (p.getDefaultValue(), 1024), d.defaultText) << d.name;
        EXPECT_EQ (p.getCurrentValueAsText(), d.defaultText) << d.name;
    }
}

// One value and text pair for a parameter index, used for text-to-value and value-to-text checks.
struct TextCase
{
    int parameter;
    float value;
    const char* text;
};

TEST (KXExposedParameter, TextsOfValues)
{
    // Percentages round to the nearest whole percent, so 0.004 gives 0% and 0.006 gives 1%.
    // Lengths step by 0.2, and 0.55 shows the lower choice, "16". Three-way choices switch only at
    // the boundary itself, so 0.99 is still BACKWARD and 1.0 is PING-PONG. Switches show ON only
    // above 0.5.
    const TextCase cases[]{
        {0, 0.004f, "0%"},
        {0, 0.006f, "1%"},
        {0, 1.0f, "100%"},
        {3, 0.556f, "56%"},
        {4, 0.0f, "2"},
        {4, 0.2f, "4"},
        {4, 0.4f, "8"},
        {4, 0.6f, "16"},
        {4, 0.8f, "32"},
        {4, 1.0f, "64"},
        {4, 0.55f, "16"},
        {5, 0.0f, "1/1"},
        {5, 1.0f, "1/64"},
        {6, 0.5f, "BACKWARD"},
        {6, 0.99f, "BACKWARD"},
        {6, 1.0f, "PING-PONG"},
        {7, 0.0f, "1"},
        {7, 1.0f, "64"},
        {8, 0.5f, "OFF"},
        {8, 0.51f, "ON"},
        {13, 1.0f, "20000 HZ"},
        {13, 0.0f, "20 HZ"},
        {14, 0.5f, "8"},
        {14, 0.0f, "1"},
        {16, 0.5f, "BP"},
        {16, 0.99f, "BP"},
        {16, 1.0f, "HP"},
        // Values outside 0..1 or not finite never index outside a table.
        {4, 7.0f, "64"},
        {5, -3.0f, "1/1"},
        {6, std::numeric_limits<float>::quiet_NaN(), "FORWARD"},
        {16, std::numeric_limits<float>::infinity(), "LP"},
        {0, 2.0f, "100%"},
    };

    KXTest::HostedSequencer hosted;

    for (const auto& c : cases)
        EXPECT_EQ (hosted.parameter (c.parameter).getText (c.value, 1024), c.text) << c.parameter << " at " << c.value;
}

TEST (KXExposedParameter, EveryChoiceTextTurnsBackIntoItsValue)
{
    KXTest::HostedSequencer hosted;

    for (int i = 0; i < KXSequencer::numHostParameters; ++i)
    {
        auto& p = hosted.parameter (i);
        const auto steps = p.getNumSteps();

        // Large step counts are sampled. FILTER's 19980 steps are walked in strides of 99, about
        // 200 texts, while small counts take every step.
        for (int step = 0; step < steps; step += std::max (1, steps / 200))
        {
            // Spreads the steps evenly over 0..1; for example, step 3 of 6 gives 0.6.
            const auto value = static_cast<float> (step) / static_cast<float> (steps - 1);
            const auto text = p.getText (value, 1024);
            const auto back = p.getValueForText (text);

            // Only the text is compared after the round trip, because several values can share one
            // text.
            EXPECT_EQ (p.getText (back, 1024), text) << p.getName (100) << " " << text;
        }
    }
}

TEST (KXExposedParameter, TypedTextsSetTheirValue)
{
    // Typed text is trimmed and case-insensitive, may leave out its unit, and is clamped when out
    // of range: "250%", "99" steps and "25000" all give 1.0. "5" steps maps to (5 - 1) / 63 and
    // "440 HZ" to (440 - 20) / 19980.
    const TextCase cases[]{
        {0, 0.37f, "37%"},      {0, 0.37f, " 37 % "},   {1, 0.5f, "50"},
        {3, 1.0f, "250%"},      {4, 1.0f, "64"},        {5, 8.0f / 14.0f, "1/8"},
        {6, 1.0f, "ping-pong"}, {7, 4.0f / 63.0f, "5"}, {7, 1.0f, "99"},
        {8, 1.0f, "ON"},        {9, 0.0f, "off"},       {13, (440.0f - 20.0f) / 19980.0f, "440 HZ"},
        {13, 1.0f, "25000"},    {14, 0.5f, "8"},        {16, 1.0f, "HP"},
    };

    KXTest::HostedSequencer hosted;

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (hosted.parameter (c.parameter).getValueForText (c.text), c.value)
            << c.parameter << " " << c.text;
}

TEST (KXExposedParameter, UnreadableTextKeepsTheCurrentValue)
{
    KXTest::HostedSequencer hosted;
    // Moves three settings off their defaults, so that keeping the current value cannot pass by
    // returning the default.
    hosted.sequencer.setDryWet (0.25, true);
    hosted.sequencer.setNumOfStepsIndex (5, true);
    hosted.sequencer.setFilterFrequency (1000.0f, true);

    for (int i = 0; i < KXSequencer::numHostParameters; ++i)
    {
        auto& p = hosted.parameter (i);

        // The texts are empty, non-numeric, partly numeric, not a listed choice, non-finite or a
        // bare unit; each must give back the value held now.
        for (const auto* text : {"", "loud", "12abc", "1/3", "nan", "inf", "%"})
            EXPECT_FLOAT_EQ (p.getValueForText (text), p.getValue()) << p.getName (100) << " '" << text << "'";
    }
}

TEST (KXExposedParameter, HostValuesDriveTheSettings)
{
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;

    // Length index i is expected at host value i * 0.2.
    const std::array<std::uint8_t, 6> lengthIndexes{0, 1, 2, 3, 4, 5};

    for (size_t i = 0; i < lengthIndexes.size(); ++i)
    {
        hosted.parameter (4).setValue (static_cast<float> (i) * 0.2f);
        EXPECT_EQ (s.numOfStepsIndex.get(), lengthIndexes[i]);
    }

    hosted.parameter (4).setValue (0.55f);
    EXPECT_EQ (s.numOfStepsIndex.get(), 2) << "a value between two choices selects the lower one";

    hosted.parameter (7).setValue (0.0f);
    EXPECT_EQ (s.infinitySteps.get(), 1);
    hosted.parameter (7).setValue (1.0f);
    EXPECT_EQ (s.infinitySteps.get(), 64);

    hosted.parameter (8).setValue (0.5f);
    EXPECT_FALSE (s.infinityActive.get());
    hosted.parameter (8).setValue (0.51f);
    EXPECT_TRUE (s.infinityActive.get());

    hosted.parameter (13).setValue (0.5f);
    // Frequency is linear in the host value, so 0.5 gives 20 + 9990 = 10010 Hz.
    EXPECT_EQ (s.filterFrequency.get(), 20.0f + 19980.0f * 0.5f);

    hosted.parameter (16).setValue (0.5f);
    EXPECT_EQ (s.filterType.get(), KXFilterType::bandPass);
    hosted.parameter (16).setValue (1.0f);
    EXPECT_EQ (s.filterType.get(), KXFilterType::highPass);
}

TEST (KXExposedParameter, HostValuesOutsideTheRangeAreLimitedAndNonFiniteOnesIgnored)
{
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Finite values outside 0..1 are clamped to the ends of each range; for example, resonance at
    // 3.0 gives its top, 15.
    hosted.parameter (0).setValue (1.5f);
    EXPECT_EQ (s.dryWet.get(), 1.0);
    hosted.parameter (0).setValue (-0.5f);
    EXPECT_EQ (s.dryWet.get(), 0.0);
    hosted.parameter (3).setValue (7.0f);
    EXPECT_EQ (s.complexity.get(), 1.0);
    hosted.parameter (4).setValue (9.0f);
    EXPECT_EQ (s.numOfStepsIndex.get(), 5);
    hosted.parameter (5).setValue (-1.0f);
    EXPECT_EQ (s.quantization.get(), KXNoteLength::whole);
    hosted.parameter (14).setValue (3.0f);
    EXPECT_EQ (s.filterResonance.get(), 15.0f);

    for (int i = 0; i < KXSequencer::numHostParameters; ++i)
    {
        auto& p = hosted.parameter (i);
        const auto before = p.getValue();

        // Tries all three non-finite values in turn, and none of them may move the value read
        // before.
        for (const auto bad : {nan, inf, -inf})
            p.setValue (bad);

        EXPECT_EQ (p.getValue(), before) << p.getName (100);
    }
}

TEST (KXExposedParameter, EveryReportedValueDecodesToTheStoredSetting)
{
    // The host answers every push with the value pushed; for choices and counts that answer
    // must select what is stored, or a change from the window would be undone.
    KXTest::HostedSequencer hosted;
    auto& s = hosted.sequencer;
    // Each setter gets false as its second argument, and the stored setting must read back exactly
    // the choice set while host gestures are being recorded.
    KXTest::HostGestures host (*hosted.processor);

    // Six lengths, 15 quantizations, counts 1..64, and three motions and filter types cover every
    // choice of each list.
    for (std::uint8_t index = 0; index < 6; ++index)
    {
        s.setNumOfStepsIndex (index, false);
        EXPECT_EQ (s.numOfStepsIndex.get(), index);
    }

    for (int q = 0; q < 15; ++q)
    {
        s.setQuantization (static_cast<KXNoteLength> (q), false);
        EXPECT_EQ (static_cast<int> (s.quantization.get()), q);
    }

    for (int steps = 1; steps <= 64; ++steps)
    {
        s.setInfinitySteps (static_cast<std::uint8_t> (steps), false);
        EXPECT_EQ (s.infinitySteps.get(), steps);
    }

    for (int m = 0; m < 3; ++m)
    {
        s.setMotion (static_cast<KXMotion> (m), false);
        s.setFilterType (static_cast<KXFilterType> (m), false);
        EXPECT_EQ (static_cast<int> (s.motion.get()), m);
        EXPECT_EQ (static_cast<int> (s.filterType.get()), m);
    }
}
} // namespace
