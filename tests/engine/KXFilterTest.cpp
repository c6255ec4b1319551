/*
 * Checks KXFilter against reference filters written here: bit-exact output for each filter type,
 * cutoff and resonance ramps applied per 16-sample sub-block, snapping of decaying state, limits
 * on settings, and a crossfade when the filter is switched in. ReferenceFilter holds the
 * per-sample equations, and RampedReference drives them as KXFilter is expected to, setting
 * coefficients once per sub-block from ramps whose sub-block grid restarts at each chunk. Signal
 * supplies seeded stereo noise, and runInChunks feeds KXFilter chunks of cycling sizes with a hook
 * before each. Further tests compare smoothness with an always-running JUCE filter, count
 * allocations and locks, and call setters from another thread.
 */
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KXFilter.h"
#include "support/KXAllocationCounter.h"

namespace
{
constexpr double rate = 44100.0;
constexpr int rampSamples = 220;     // floor (0.005f × 44100)
constexpr int mixerSmoothing = 2205; // the framework's dry/wet mixer smooths its gains over 50 ms

/** The filter's equations written out once more, with the same coefficient arithmetic, applied
    per 16-sample sub-block with the values the ramps hold at the sub-block's start. */
struct ReferenceFilter
{
    // g = tan(π·fc/fs) is the integrator gain, R2 = 1/resonance the damping, and h scales the
    // high-pass output; each product is rounded to float before widening. For example, 1234 Hz at
    // 44100 gives π·1234/44100 ≈ 0.0879 and g ≈ 0.0881.
    void setCoefficients (float cutoff, float resonance)
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * static_cast<double> (cutoff) / rate));
        R2 = static_cast<float> (1.0 / static_cast<double> (resonance));
        h = static_cast<float> (1.0 / (1.0 + static_cast<double> (R2 * g) + static_cast<double> (g * g)));
    }

    // Derives high-pass from the input and both states, then integrates it into band-pass and
    // band-pass into low-pass, advancing s1 and s2 by one more g-step of each; type picks which
    // output returns.
    float processSample (size_t ch, float x)
    {
        const auto high = h * (x - s1[ch] * (g + R2) - s2[ch]);
        const auto band = high * g + s1[ch];
        s1[ch] = high * g + band;
        const auto low = band * g + s2[ch];
        s2[ch] = band * g + low;
        return type == KXFilterType::lowPass ? low : type == KXFilterType::bandPass ? band : high;
    }

    // States below 1e-8 in magnitude become exactly zero, so a decaying tail ends in true silence
    // instead of ever smaller values.
    void snapToZero()
    {
        for (auto* v : {&s1[0], &s1[1], &s2[0], &s2[1]})
            if (std::abs (*v) < 1.0e-8f)
                *v = 0.0f;
    }

    float g = 0, h = 0, R2 = 0;
    // s1 and s2 hold each channel's two integrator states, while the coefficients are shared by
    // both channels.
    float s1[2]{}, s2[2]{};
    KXFilterType type = KXFilterType::lowPass;
};

struct RampedReference
{
    // Both ramps last 0.005 s, with the constant rounded to float first, and start settled at the
    // given values.
    RampedReference (float cutoff, float resonance)
    {
        cutoffRamp.reset (rate, static_cast<double> (0.005f));
        resonanceRamp.reset (rate, static_cast<double> (0.005f));
        cutoffRamp.setCurrentAndTargetValue (cutoff);
        resonanceRamp.setCurrentAndTargetValue (resonance);
    }

    /** Filters one chunk of the stereo signal in place. */
    void process (std::vector<float>* channels, size_t start, size_t length)
    {
        // Sub-blocks count from this chunk's start, so a 37-sample chunk runs as 16, 16 and 5.
        // Coefficients use the ramps' values at each sub-block's start, and the ramps then skip
        // its length.
        for (size_t s = 0; s < length; s += 16)
        {
            const auto m = std::min<size_t> (16, length - s);
            filter.setCoefficients (cutoffRamp.getCurrentValue(), resonanceRamp.getCurrentValue());
            cutoffRamp.skip (static_cast<int> (m));
            resonanceRamp.skip (static_cast<int> (m));

            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = start + s; i < start + s + m; ++i)
                    channels[ch][i] = filter.processSample (ch, channels[ch][i]);

            // Snapping after each sub-block, not each sample, decides exactly where a decaying
            // state reaches zero.
            filter.snapToZero();
        }
    }

    ReferenceFilter filter;
    // Cutoff ramps multiplicatively, so equal times give equal frequency ratios; resonance ramps
    // linearly.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoffRamp;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resonanceRamp;
};

std::vector<float> noise (size_t length, int seed)
{
    // Seeded, so every run gets the same uniform noise in [-1, 1); left and right use different
    // seeds.
    juce::Random random (seed);
    std::vector<float> v (length);
    for (auto& x : v)
        x = random.nextFloat() * 2.0f - 1.0f;
    return v;
}

struct Signal
{
    explicit Signal (size_t length) : left (noise (length, 1)), right (noise (length, 2)) {}

    juce::dsp::AudioBlock<float> block (size_t start, size_t length)
    {
        // The pointer array is a member so it outlives the returned block, which writes straight
        // into the vectors; each call rewrites the array.
        channelPointers[0] = left.data() + start;
        channelPointers[1] = right.data() + start;
        return juce::dsp::AudioBlock<float> (channelPointers, 2, length);
    }

    std::vector<float> left, right;
    float* channelPointers[2]{};
};

juce::dsp::ProcessSpec spec (double sampleRate = rate)
{
    // Blocks of at most 512 samples, two channels.
    return {sampleRate, 512, 2};
}

/** Switched in from the start, at 1234 Hz and resonance 3.5. */
void prepareSwitchedIn (KXFilter& filter, KXFilterType type)
{
    filter.setFrequency (1234.0f);
    filter.setResonance (3.5f);
    filter.setType (type);
    filter.setActive (true);
    // With every setting made before prepare, prepare can jump the ramps to them, so processing
    // starts fully switched in with settled coefficients.
    filter.prepare (spec());
}

/** Runs the filter over the whole signal in chunks of the given sizes, cycling through them. */
void runInChunks (KXFilter& filter, Signal& signal, const std::vector<size_t>& chunkSizes,
                  const std::function<void (size_t)>& beforeChunk = {})
{
    size_t position = 0;
    for (size_t k = 0; position < signal.left.size(); ++k)
    {
        // Sizes cycle by chunk index, and the last chunk is cut to what remains of the signal.
        const auto n = std::min (chunkSizes[k % chunkSizes.size()], signal.left.size() - position);
        if (beforeChunk)
            beforeChunk (position);
        filter.process (signal.block (position, n));
        position += n;
    }
}
} // namespace

TEST (KXFilter, SwitchedOffFromTheStartPassesTheInputExactly)
{
    KXFilter filter;
    // Frequency, resonance and the later type change all happen while the filter was never
    // activated, and the output must still equal the input bit for bit.
    filter.setFrequency (300.0f);
    filter.setResonance (8.0f);
    filter.prepare (spec());

    Signal signal (5000);
    const auto input = signal;
    runInChunks (filter, signal, {512, 37, 16, 1},
                 [&] (size_t position)
                 {
                     if (position > 2000)
                         filter.setType (KXFilterType::highPass);
                 });

    EXPECT_EQ (signal.left, input.left);
    EXPECT_EQ (signal.right, input.right);
}

TEST (KXFilter, BeforePrepareTheAudioPassesUntouched)
{
    KXFilter filter;
    // Active but never prepared: processing must leave the samples exactly as they were.
    filter.setActive (true);

    Signal signal (600);
    const auto input = signal;
    filter.process (signal.block (0, 600));
    EXPECT_EQ (signal.left, input.left);
}

TEST (KXFilter, MatchesTheReferenceEquationsInEveryType)
{
    for (const auto type : {KXFilterType::lowPass, KXFilterType::bandPass, KXFilterType::highPass})
    {
        KXFilter filter;
        prepareSwitchedIn (filter, type);

        Signal signal (4000);
        auto expected = signal;
        RampedReference reference (1234.0f, 3.5f);
        reference.filter.type = type;
        // The reference runs the whole signal as one chunk, while KXFilter gets four cycling
        // sizes.
        reference.process (&expected.left, 0, expected.left.size());

        // Chunk boundaries don't matter while nothing ramps.
        runInChunks (filter, signal, {100, 512, 7, 300});

        EXPECT_EQ (signal.left, expected.left) << static_cast<int> (type);
        EXPECT_EQ (signal.right, expected.right) << static_cast<int> (type);
    }
}

TEST (KXFilter, ADecayingStateSnapsToZeroAtTheEndOfEverySubBlockOfAChunk)
{
    // An impulse rings down below the snap threshold: where the state snaps decides the tail's
    // exact values, and sub-blocks count from each chunk's start, whatever the chunk's length.
    for (const auto type : {KXFilterType::lowPass, KXFilterType::bandPass, KXFilterType::highPass})
    {
        KXFilter filter;
        prepareSwitchedIn (filter, type);

        Signal signal (3000);
        // Silence apart from one impulse per channel, at different times and sizes, so each
        // channel decays on its own.
        std::fill (signal.left.begin(), signal.left.end(), 0.0f);
        std::fill (signal.right.begin(), signal.right.end(), 0.0f);
        signal.left[0] = 1.0f;
        signal.right[5] = -0.5f;
        auto expected = signal;
        RampedReference reference (1234.0f, 3.5f);
        reference.filter.type = type;

        // Sizes like 37, 7 and 21 are not multiples of 16, so each chunk's sub-block grid falls
        // off a fixed 16-sample lattice; the reference processes the same chunks to follow it.
        const std::vector<size_t> chunkSizes{37, 100, 7, 512, 21};
        size_t position = 0;
        for (size_t k = 0; position < signal.left.size(); ++k)
        {
            const auto n = std::min (chunkSizes[k % chunkSizes.size()], signal.left.size() - position);
            filter.process (signal.block (position, n));
            reference.process (&expected.left, position, n);
            position += n;
        }

        EXPECT_EQ (signal.left, expected.left) << static_cast<int> (type);
        EXPECT_EQ (signal.right, expected.right) << static_cast<int> (type);
        EXPECT_EQ (signal.left.back(), 0.0f) << "rang down to exact silence";
        EXPECT_NE (signal.left[300], 0.0f) << "still ringing";
    }
}

TEST (KXFilter, RampsAndTypeChangesTakeEffectPerSubBlock)
{
    KXFilter filter;
    filter.setFrequency (1000.0f);
    filter.setActive (true);
    filter.prepare (spec());

    Signal signal (6000);
    auto expected = signal;
    // Resonance 1 matches KXFilter's default, as this test never sets it before prepare.
    RampedReference reference (1000.0f, 1.0f);

    const std::vector<size_t> chunkSizes{512, 100, 40, 512, 3};
    size_t position = 0;
    for (size_t k = 0; position < signal.left.size(); ++k)
    {
        const auto n = std::min (chunkSizes[k % chunkSizes.size()], signal.left.size() - position);

        // Chunk 2 starts at 512 + 100 = 612; both targets change there and ramp for about 220
        // samples, across the following chunks of 40, 512 and 3.
        if (k == 2)
        {
            filter.setFrequency (4000.0f);
            reference.cutoffRamp.setTargetValue (4000.0f);
            filter.setResonance (6.0f);
            reference.resonanceRamp.setTargetValue (6.0f);
        }
        // Chunk 6 starts at 512 + 100 + 40 + 512 + 3 + 512 = 1679; the reference switches type at
        // once, so KXFilter's new type must apply from that chunk's first sub-block.
        if (k == 6)
        {
            filter.setType (KXFilterType::highPass);
            reference.filter.type = KXFilterType::highPass;
        }

        filter.process (signal.block (position, n));
        reference.process (&expected.left, position, n);
        position += n;
    }

    EXPECT_EQ (signal.left, expected.left);
    EXPECT_EQ (signal.right, expected.right);
    EXPECT_FLOAT_EQ (filter.getCurrentCutoff(), 4000.0f);
    EXPECT_FLOAT_EQ (filter.getCurrentResonance(), 6.0f);
}

TEST (KXFilter, FrequencyAndResonanceAreLimitedButStoredAsSet)
{
    struct Case
    {
        float frequency, resonance, expectedCutoff, expectedResonance;
    };

    // A cutoff below 20 Hz or NaN is expected at 20, and a resonance below 1 or NaN at 1; 30000 Hz
    // is cut to 22049, one below half of 44100, and resonance 15 stays.
    for (const auto& c : {Case{5.0f, 0.5f, 20.0f, 1.0f}, Case{30000.0f, 15.0f, 22049.0f, 15.0f},
                          Case{std::nanf (""), std::nanf (""), 20.0f, 1.0f}})
    {
        KXFilter filter;
        filter.prepare (spec());
        filter.setFrequency (c.frequency);
        filter.setResonance (c.resonance);

        // The 220 ramp samples plus one more sub-block let the ramps reach the limited values,
        // even though the filter is inactive.
        Signal signal (rampSamples + 16);
        filter.process (signal.block (0, signal.left.size()));

        EXPECT_FLOAT_EQ (filter.getCurrentCutoff(), c.expectedCutoff);
        EXPECT_FLOAT_EQ (filter.getCurrentResonance(), c.expectedResonance);
        // NaN never equals itself, so stored targets are compared only for the finite cases.
        if (!std::isnan (c.frequency))
        {
            EXPECT_EQ (filter.getTargetFrequency(), c.frequency);
            EXPECT_EQ (filter.getTargetResonance(), c.resonance);
        }
    }
}

TEST (KXFilter, PrepareJumpsEveryRampToItsTargetForTheNewRate)
{
    KXFilter filter;
    EXPECT_EQ (filter.getTargetFrequency(), 17000.0f);
    EXPECT_EQ (filter.getTargetResonance(), 1.0f);
    EXPECT_EQ (filter.getTargetType(), KXFilterType::lowPass);
    EXPECT_FALSE (filter.isActive());

    filter.setFrequency (30000.0f);
    filter.setActive (true);
    filter.prepare (spec (48000.0));
    // At 48 kHz the stored 30000 Hz is limited to 24000 − 1 = 23999, and the on/off value is
    // already 1 with no ramp.
    EXPECT_EQ (filter.getCurrentCutoff(), 23999.0f);
    EXPECT_EQ (filter.getCurrentResonance(), 1.0f);
    EXPECT_EQ (filter.getCurrentOnOff(), 1.0f);

    filter.prepare (spec (44100.0));
    // Preparing again recomputes the limit from the stored target: 22050 − 1 = 22049.
    EXPECT_EQ (filter.getCurrentCutoff(), 22049.0f);

    // 0.005 in single precision is a hair under 0.005, so the ramp lasts 239 samples at 48 kHz.
    filter.prepare (spec (48000.0));
    filter.setActive (false);
    Signal signal (239);
    // 238 samples leave the switch-off ramp above zero, and the 239th sample brings it to exactly
    // zero.
    filter.process (signal.block (0, 238));
    EXPECT_GT (filter.getCurrentOnOff(), 0.0f);
    filter.process (signal.block (238, 1));
    EXPECT_EQ (filter.getCurrentOnOff(), 0.0f);
}

TEST (KXFilter, SwitchingOnCrossfadesWithoutAJump)
{
    KXFilter filter;
    filter.setFrequency (500.0f);
    filter.prepare (spec());

    const size_t length = 8000, switchAt = 1024;
    Signal signal (length);
    const auto dry = signal;
    // Switched out from the start, the filter rests; switched in, it starts from rest.
    auto filtered = signal;
    RampedReference reference (500.0f, 1.0f);
    // The reference starts from rest at the switch point, like a filter that did nothing while
    // switched out.
    reference.process (&filtered.left, switchAt, length - switchAt);

    runInChunks (filter, signal, {512},
                 [&] (size_t position)
                 {
                     if (position == switchAt)
                         filter.setActive (true);
                 });

    // Each output sample must lie between the dry and filtered values, within 1e-6, as a crossfade
    // between the two would.
    for (size_t i = 0; i < length; ++i)
    {
        const auto lo = std::min (dry.left[i], filtered.left[i]) - 1.0e-6f;
        const auto hi = std::max (dry.left[i], filtered.left[i]) + 1.0e-6f;
        ASSERT_TRUE (signal.left[i] >= lo && signal.left[i] <= hi) << "sample " << i;
    }

    for (size_t i = 0; i < switchAt; ++i)
        ASSERT_EQ (signal.left[i], dry.left[i]) << "sample " << i;

    // Halfway through the fade the output is neither signal.
    const auto middle = switchAt + rampSamples;
    EXPECT_NE (signal.left[middle], dry.left[middle]);
    EXPECT_NE (signal.left[middle], filtered.left[middle]);

    // From 1024 + 220 + 2205 + 512 = 3961 on, the output must equal the filtered signal exactly;
    // the gap spans the on/off ramp, the mixer's gain smoothing and one more chunk.
    for (size_t i = switchAt + rampSamples + mixerSmoothing + 512; i < length; ++i)
        ASSERT_EQ (signal.left[i], filtered.left[i]) << "sample " << i;
}

namespace
{
/** The filter stage as it was while the filter never rested: filtering all the time, crossfading
    by the on/off ramp through the framework's mixer, sub-block by sub-block. */
struct AlwaysRunningFilter
{
    AlwaysRunningFilter (float cutoff, float resonance, KXFilterType type)
    {
        filter.prepare (spec());
        filter.setCutoffFrequency (cutoff);
        filter.setResonance (resonance);
        filter.setType (static_cast<juce::dsp::StateVariableTPTFilterType> (type));
        // The on/off ramp takes 220 steps, and the mixer starts fully dry with a linear rule.
        onOff.reset (rampSamples);
        crossfader.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        crossfader.setWetMixProportion (0.0f);
        crossfader.prepare (spec());
    }

    void process (const juce::dsp::AudioBlock<float>& chunk)
    {
        for (size_t start = 0; start < chunk.getNumSamples(); start += 16)
        {
            auto subBlock = chunk.getSubBlock (start, std::min<size_t> (16, chunk.getNumSamples() - start));
            // Dry samples are pushed before the wet share is set from the ramp's value at this
            // sub-block's start; the ramp then skips the sub-block.
            crossfader.pushDrySamples (subBlock);
            crossfader.setWetMixProportion (onOff.getCurrentValue());
            onOff.skip (static_cast<int> (subBlock.getNumSamples()));
            for (size_t ch = 0; ch < subBlock.getNumChannels(); ++ch)
                for (size_t i = 0; i < subBlock.getNumSamples(); ++i)
                    subBlock.setSample (
                        static_cast<int> (ch), static_cast<int> (i),
                        filter.processSample (static_cast<int> (ch),
                                              subBlock.getSample (static_cast<int> (ch), static_cast<int> (i))));
            // Snapping before mixing matches KXFilter's per-sub-block snap.
            filter.snapToZero();
            crossfader.mixWetSamples (subBlock);
        }
    }

    juce::dsp::StateVariableTPTFilter<float> filter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> onOff;
    juce::dsp::DryWetMixer<float> crossfader;
};

/** The largest step between neighbouring samples of the left channel over [from, to). */
float largestStep (const std::vector<float>& samples, size_t from, size_t to)
{
    // Compares each sample with the one before it, so from must be at least 1.
    float largest = 0.0f;
    for (size_t i = from; i < to; ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}
} // namespace

TEST (KXFilter, SwitchingInAfterRestingIsAsSmoothAsWithAFilterThatNeverRests)
{
    // A sine at the cutoff, the filter switched out for a second and then in: the largest
    // sample-to-sample step around the switch stays that of a filter that kept running.
    constexpr float cutoff = 1000.0f;
    // 44032 = 86 × 512 puts the switch on a chunk boundary just under one second in, with 8192
    // samples after it.
    constexpr size_t switchAt = 44032, length = switchAt + 8192;

    for (const auto type : {KXFilterType::lowPass, KXFilterType::bandPass, KXFilterType::highPass})
    {
        for (const auto resonance : {1.0f, 10.0f})
        {
            Signal signal (length);
            for (size_t i = 0; i < length; ++i)
                signal.left[i] = signal.right[i] =
                    0.5f * std::sin (juce::MathConstants<float>::twoPi * cutoff * static_cast<float> (i) / 44100.0f);
            auto alwaysRunning = signal;

            KXFilter filter;
            filter.setFrequency (cutoff);
            filter.setResonance (resonance);
            filter.setType (type);
            filter.prepare (spec());
            runInChunks (filter, signal, {512},
                         [&] (size_t position)
                         {
                             if (position == switchAt)
                                 filter.setActive (true);
                         });

            AlwaysRunningFilter reference (cutoff, resonance, type);
            // The reference gets the same 512-sample chunks and switches in at the same position.
            for (size_t position = 0; position < length; position += 512)
            {
                if (position == switchAt)
                    reference.onOff.setTargetValue (1.0f);
                reference.process (alwaysRunning.block (position, std::min<size_t> (512, length - position)));
            }

            // Where the filter's first samples enter the mix.
            const auto resting = largestStep (signal.left, switchAt - 64, switchAt + 256);
            const auto running = largestStep (alwaysRunning.left, switchAt - 64, switchAt + 256);
            EXPECT_LE (resting, running * 1.01f) << static_cast<int> (type) << " " << resonance;
        }
    }
}

TEST (KXFilter, ProcessAllocatesAndLocksNothing)
{
    KXFilter filter;
    filter.setActive (true);
    filter.prepare (spec());
    Signal signal (20000);

    // Sizes 512, 13 and 100 cycle, and the loop stops before a full 512 would overrun, so every
    // chunk lies inside the signal.
    const size_t chunkSizes[]{512, 13, 100};
    // Made before the loop, the counter also counts the setter calls.
    KXTest::AllocationCounter counter;
    for (size_t k = 0, position = 0; position + 512 <= signal.left.size(); position += chunkSizes[k++ % 3])
    {
        // Cutoff moves between 200 and 5199 Hz on every chunk, and the type changes with each
        // 512-sample stretch of position.
        filter.setFrequency (200.0f + static_cast<float> (position % 5000));
        filter.setType (static_cast<KXFilterType> ((position / 512) % 3));
        filter.process (signal.block (position, chunkSizes[k % 3]));
    }
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.deallocations(), 0);
    EXPECT_EQ (counter.locks(), 0);
}

TEST (KXFilter, SettersFromAnotherThreadDuringProcessing)
{
    KXFilter filter;
    filter.prepare (spec());
    Signal signal (44100);

    std::atomic<bool> done{false};
    // This thread cycles every setting as fast as it can until the audio side finishes. The
    // interleaving cannot be predicted, so only finite output is checked.
    std::thread window (
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                // Frequencies run from 50 to 15049 Hz and resonance from 1 to 15, and the filter
                // turns on at each even i.
                filter.setFrequency (static_cast<float> (50 + (i * 37) % 15000));
                filter.setResonance (static_cast<float> (1 + i % 15));
                filter.setType (static_cast<KXFilterType> (i % 3));
                filter.setActive (i % 2 == 0);
            }
        });

    runInChunks (filter, signal, {512});
    done = true;
    window.join();

    for (auto x : signal.left)
        ASSERT_TRUE (std::isfinite (x));
}
