#include "sequencer/KXSequencer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <random>

#include "engine/KXFilter.h"
#include "engine/KXRenderer.h"
#include "foundation/KXParametersIDs.h"
#include "manager/KXManager.h"
#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXStoredBlock.h"

namespace
{
constexpr std::uint8_t lastStepIndex = KXSequencer::maxSteps - 1;
constexpr std::uint8_t maxNumOfStepsIndex = static_cast<std::uint8_t> (KXGlobal::numOfSteps.size() - 1);
constexpr std::uint8_t maxRandomRangeCell = 14;

// Steps at these places of a random fill's shuffled order get the range's lowest count, so
// about a quarter of every fill rests.
constexpr int firstRestingPlace = 48;

// The trigger notes: the white keys over two octaves from the C of the root's octave.
constexpr std::array<int, KXSequencer::numTriggerNotes> whiteKeyOffsets{0,  2,  4,  5,  7,  9,  11, 12,
                                                                        14, 16, 17, 19, 21, 23, 24};

KXStep loadStep (const KXStep& step) noexcept
{
    return {KXRelaxed::load (step.reserved), KXRelaxed::load (step.locked), KXRelaxed::load (step.numOfRepeats)};
}

void storeStep (KXStep& step, const KXStep& value) noexcept
{
    KXRelaxed::store (step.reserved, value.reserved);
    KXRelaxed::store (step.locked, value.locked);
    KXRelaxed::store (step.numOfRepeats, value.numOfRepeats);
}

void storeSequence (KXSequencer::Sequence& destination, const KXSequencer::Sequence& source) noexcept
{
    for (size_t i = 0; i < destination.size(); ++i)
        storeStep (destination[i], source[i]);
}

std::uint8_t limitRepeats (int repeats) noexcept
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

juce::uint32 nextSeed (juce::Random& random)
{
    return static_cast<juce::uint32> (random.nextInt());
}

//==============================================================================
// Host parameter conversions

juce::String exposedName (const juce::String& identifier)
{
    if (identifier == KXParametersIDs::dryWet || identifier == KXParametersIDs::sequenceQuantization)
        return identifier;

    return identifier.replaceCharacter ('_', ' ').toUpperCase();
}

float limitNormalised (float value) noexcept
{
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

/** The whole text as a number, or nothing when any of it is not part of one. */
std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    double value = 0.0;
    const auto* end = utf8.data() + utf8.size();
    const auto result = std::from_chars (utf8.data(), end, value);

    if (utf8.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite (value))
        return std::nullopt;

    return value;
}

juce::String withoutSuffix (const juce::String& text, const juce::String& suffix)
{
    const auto trimmed = text.trim();
    return trimmed.endsWithIgnoreCase (suffix) ? trimmed.dropLastCharacters (suffix.length()).trim() : trimmed;
}

const juce::StringArray& motionTexts()
{
    static const juce::StringArray texts{"FORWARD", "BACKWARD", "PING-PONG"};
    return texts;
}

const juce::StringArray& filterTypeTexts()
{
    static const juce::StringArray texts{"LP", "BP", "HP"};
    return texts;
}

const juce::StringArray& switchTexts()
{
    static const juce::StringArray texts{"OFF", "ON"};
    return texts;
}

juce::String textAt (const juce::StringArray& texts, int index)
{
    return texts[juce::jlimit (0, texts.size() - 1, index)];
}

/** A setting shown as a percentage; the normalised value is the setting itself. */
KXExposedParameterBinding percentBinding (const juce::String& identifier, float defaultValue,
                                          std::function<double()> get, std::function<void (double)> set)
{
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    binding.numSteps = 101;
    binding.defaultValue = defaultValue;
    binding.setValueFunction = [set] (float v)
    {
        if (std::isfinite (v))
            set (static_cast<double> (juce::jlimit (0.0f, 1.0f, v)));
    };
    binding.getValueFunction = [get] { return static_cast<float> (get()); };
    binding.getTextFunction = [] (float v, int)
    { return juce::String (juce::roundToInt (limitNormalised (v) * 100.0f)) + "%"; };
    binding.getValueForTextFunction = [get] (const juce::String& text)
    {
        if (const auto percent = parseNumber (withoutSuffix (text, "%")))
            return static_cast<float> (juce::jlimit (0.0, 1.0, *percent / 100.0));

        return static_cast<float> (get());
    };
    return binding;
}

/** A setting with a linear plain range; the host value selects plain values by truncation. */
struct PlainRange
{
    float start;
    float end;

    float toPlain (float normalised) const noexcept { return start + (end - start) * limitNormalised (normalised); }

    float toNormalised (double plain) const noexcept
    {
        return juce::jlimit (
            0.0f, 1.0f, static_cast<float> ((plain - static_cast<double> (start)) / static_cast<double> (end - start)));
    }
};

KXExposedParameterBinding rangedBinding (const juce::String& identifier, PlainRange range, int numSteps,
                                         double defaultPlain, std::function<double()> getPlain,
                                         std::function<void (float)> setPlain,
                                         std::function<juce::String (float)> plainToText,
                                         std::function<std::optional<double> (const juce::String&)> textToPlain)
{
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    binding.numSteps = numSteps;
    binding.defaultValue = range.toNormalised (defaultPlain);
    binding.setValueFunction = [range, setPlain] (float v)
    {
        if (std::isfinite (v))
            setPlain (range.toPlain (v));
    };
    binding.getValueFunction = [range, getPlain] { return range.toNormalised (getPlain()); };
    binding.getTextFunction = [range, plainToText] (float v, int) { return plainToText (range.toPlain (v)); };
    binding.getValueForTextFunction = [range, getPlain, textToPlain] (const juce::String& text)
    {
        if (const auto plain = textToPlain (text))
            return range.toNormalised (*plain);

        return range.toNormalised (getPlain());
    };
    return binding;
}

/** A choice among texts, index 0 upward; the host value selects by truncation. */
KXExposedParameterBinding choiceBinding (const juce::String& identifier, const juce::StringArray& texts,
                                         int defaultIndex, bool textRoundsToNearest, std::function<int()> get,
                                         std::function<void (int)> set)
{
    const PlainRange range{0.0f, static_cast<float> (texts.size() - 1)};

    return rangedBinding (
        identifier, range, texts.size(), defaultIndex, [get] { return static_cast<double> (get()); },
        [set] (float plain) { set (static_cast<int> (plain)); },
        [texts, textRoundsToNearest] (float plain)
        { return textAt (texts, textRoundsToNearest ? juce::roundToInt (plain) : static_cast<int> (plain)); },
        [texts] (const juce::String& text) -> std::optional<double>
        {
            const auto index = texts.indexOf (text.trim(), true);
            return index >= 0 ? std::optional<double> (index) : std::nullopt;
        });
}

KXExposedParameterBinding switchBinding (const juce::String& identifier, bool defaultOn, std::function<bool()> get,
                                         std::function<void (bool)> set)
{
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    binding.numSteps = 2;
    binding.defaultValue = defaultOn ? 1.0f : 0.0f;
    binding.setValueFunction = [set] (float v)
    {
        if (std::isfinite (v))
            set (v > 0.5f);
    };
    binding.getValueFunction = [get] { return get() ? 1.0f : 0.0f; };
    binding.getTextFunction = [] (float v, int) { return switchTexts()[v > 0.5f ? 1 : 0]; };
    binding.getValueForTextFunction = [get] (const juce::String& text)
    {
        const auto index = switchTexts().indexOf (text.trim(), true);

        if (index >= 0)
            return static_cast<float> (index);

        return get() ? 1.0f : 0.0f;
    };
    return binding;
}
} // namespace

//==============================================================================
KXSequencer::KXSequencer (KXManager* owner, KXPlayhead* instancePlayhead) : manager (owner), playhead (instancePlayhead)
{
    // The audio thread regenerates and takes momentary snapshots; with the capacity of the
    // longest sequence reserved, refilling the orders never allocates there.
    for (auto* orders : {&fixedSteps, &momentaryFixedSteps})
        for (auto& order : *orders)
            order.reserve (maxSteps);

    writeTriggerNotes();
    renderer = std::make_unique<KXRenderer> (this, playhead);
    filter = std::make_unique<KXFilter>();
}

KXSequencer::~KXSequencer()
{
    listeners.cancelPendingCalls();
}

//==============================================================================
template <typename T, typename Event, typename SideEffect>
void KXSequencer::changeSetting (KXRelaxed::Atomic<T>& field, T value, bool fromHost, HostParameter parameter,
                                 Event event, SideEffect sideEffect)
{
    if (field.get() == value)
        return;

    const juce::ScopedLock sl (lock);
    field.set (value);
    sideEffect();
    listeners.call (std::move (event));

    if (!fromHost)
        pushToHost (parameter);
}

void KXSequencer::pushToHost (HostParameter parameter)
{
    if (parameter == noHostParameter)
        return;

    if (auto* exposed = exposedParameters[static_cast<size_t> (parameter)])
        KXManager::setExposedParameterValue (exposed, exposed->getValue());
}

namespace
{
constexpr auto noSideEffect = [] {};
}

void KXSequencer::setDryWet (double value, bool fromHost)
{
    changeSetting (
        dryWet, value, fromHost, dryWetParameter, [this] (Listener& l) { l.dryWetChanged (dryWet.get()); },
        noSideEffect);
}

void KXSequencer::setSlicedDuration (double value, bool fromHost)
{
    changeSetting (
        slicedDuration, value, fromHost, slicedDurationParameter,
        [this] (Listener& l) { l.slicedDurationChanged (slicedDuration.get()); }, noSideEffect);
}

void KXSequencer::setFadesBetweenSlices (double value, bool fromHost)
{
    changeSetting (
        fadesBetweenSlices, value, fromHost, fadesBetweenSlicesParameter,
        [this] (Listener& l) { l.fadesBetweenSlicesChanged (fadesBetweenSlices.get()); }, noSideEffect);
}

void KXSequencer::setQuantization (KXNoteLength value, bool fromHost)
{
    changeSetting (
        quantization, value, fromHost, quantizationParameter,
        [this] (Listener& l) { l.quantizationChanged (quantization.get()); }, noSideEffect);
}

void KXSequencer::setMotion (KXMotion value, bool fromHost)
{
    changeSetting (
        motion, value, fromHost, motionParameter, [this] (Listener& l) { l.motionChanged (motion.get()); },
        noSideEffect);
}

void KXSequencer::setInfinitySteps (std::uint8_t value, bool fromHost)
{
    changeSetting (
        infinitySteps, value, fromHost, infinityStepsParameter,
        [this] (Listener& l) { l.infinityStepsChanged (infinitySteps.get()); }, [this] { infinityCounter = 0; });
}

void KXSequencer::setInfinityActive (bool value, bool fromHost)
{
    changeSetting (
        infinityActive, value, fromHost, infinityActiveParameter,
        [this] (Listener& l) { l.infinityActiveChanged (infinityActive.get()); }, [this] { infinityCounter = 0; });
}

void KXSequencer::setStereoSequencerActive (bool value, bool fromHost)
{
    changeSetting (
        stereoSequencerActive, value, fromHost, stereoSequencerActiveParameter,
        [this] (Listener& l) { l.stereoSequencerActiveChanged (stereoSequencerActive.get()); }, noSideEffect);
}

void KXSequencer::setLinkSequencersActive (bool value, bool fromHost)
{
    changeSetting (
        linkSequencersActive, value, fromHost, linkSequencersActiveParameter,
        [this] (Listener& l) { l.linkSequencersActiveChanged (linkSequencersActive.get()); }, noSideEffect);
}

void KXSequencer::setLockStepsActive (bool value, bool fromHost)
{
    changeSetting (
        lockStepsActive, value, fromHost, lockStepsActiveParameter,
        [this] (Listener& l) { l.lockStepsActiveChanged (lockStepsActive.get()); }, noSideEffect);
}

void KXSequencer::setBypassActive (bool value, bool fromHost)
{
    changeSetting (
        bypassActive, value, fromHost, bypassParameter, [this] (Listener& l) { l.baypassChanged (bypassActive.get()); },
        noSideEffect);
}

void KXSequencer::setRandomType (KXRandomType value)
{
    changeSetting (
        randomType, value, false, noHostParameter, [this] (Listener& l) { l.randomTypeChanged (randomType.get()); },
        noSideEffect);
}

void KXSequencer::setFilterFrequency (float hertz, bool fromHost)
{
    changeSetting (
        filterFrequency, hertz, fromHost, filterFrequencyParameter,
        [this] (Listener& l) { l.filterFrequencyChanged (filterFrequency.get()); },
        [this] { filter->setFrequency (filterFrequency.get()); });
}

void KXSequencer::setFilterResonance (float value, bool fromHost)
{
    changeSetting (
        filterResonance, value, fromHost, filterResonanceParameter,
        [this] (Listener& l) { l.filterResonanceChanged (filterResonance.get()); },
        [this] { filter->setResonance (filterResonance.get()); });
}

void KXSequencer::setFilterType (KXFilterType value, bool fromHost)
{
    changeSetting (
        filterType, value, fromHost, filterTypeParameter,
        [this] (Listener& l) { l.filterTypeChanged (filterType.get()); },
        [this] { filter->setType (filterType.get()); });
}

void KXSequencer::setFilterActive (bool value, bool fromHost)
{
    changeSetting (
        filterActive, value, fromHost, filterActiveParameter,
        [this] (Listener& l) { l.filterActiveChanged (filterActive.get()); },
        [this] { filter->setActive (filterActive.get()); });
}

//==============================================================================
void KXSequencer::setNumOfStepsIndex (std::uint8_t index, bool fromHost)
{
    if (index > maxNumOfStepsIndex || index == numOfStepsIndex.get())
        return;

    const juce::ScopedLock sl (lock);
    numOfStepsIndex = index;
    updateFixedSteps();
    listeners.call ([this] (Listener& l) { l.numOfStepsIndexChanged (numOfStepsIndex.get(), true); });
    fitSequenceRangeToLength();

    if (!fromHost)
        pushToHost (numOfStepsIndexParameter);
}

void KXSequencer::fitSequenceRangeToLength()
{
    // End at the new last step; keep the start unless fewer than two steps would remain.
    const auto n = getNumOfSteps();
    const auto start = std::min<int> (sequenceRange.get().getStart(), n - 2);
    setSequenceRange (StepRange (static_cast<unsigned char> (start), static_cast<unsigned char> (n - 1)));
}

void KXSequencer::setSequenceRange (StepRange range)
{
    const auto start = std::min (range.getStart(), lastStepIndex);
    const auto clamped = StepRange (start, std::min (range.getEnd(), lastStepIndex));

    if (clamped == sequenceRange.get())
        return;

    const juce::ScopedLock sl (lock);
    sequenceRange = clamped;
    listeners.call ([this] (Listener& l) { l.sequenceRangeChanged (sequenceRange.get()); });
}

void KXSequencer::setStep (std::uint8_t side, std::uint8_t index, KXStep step, bool notify)
{
    if (index >= maxSteps)
        return;

    const juce::ScopedLock sl (lock);
    storeStep (sequenceFor (side)[index], step);
    updateFixedSteps();

    if (notify)
        notifySequencesUpdated();
}

void KXSequencer::setNumOfRepeatsForStep (std::uint8_t side, std::uint8_t step, std::uint8_t repeats)
{
    if (step >= maxSteps)
        return;

    const juce::ScopedLock sl (lock);
    const auto value = limitRepeats (repeats);

    auto setUnlessLocked = [value] (KXStep& s)
    {
        if (!s.locked)
            KXRelaxed::store (s.numOfRepeats, value);
    };

    if (linkSequencersActive.get())
    {
        setUnlessLocked (leftSequence[step]);
        setUnlessLocked (rightSequence[step]);
    }
    else
    {
        setUnlessLocked (sequenceFor (side)[step]);
    }

    updateFixedSteps();
    listeners.call ([side, step] (Listener& l) { l.numOfRepeatsForStepChanged (side, step); });
}

void KXSequencer::setLockForStep (std::uint8_t side, std::uint8_t step)
{
    if (step >= maxSteps)
        return;

    const juce::ScopedLock sl (lock);
    const auto locked = !sequenceFor (side)[step].locked;
    KXRelaxed::store (sequenceFor (side)[step].locked, locked);

    if (linkSequencersActive.get())
        KXRelaxed::store (sequenceFor (side == 0 ? 1 : 0)[step].locked, locked);

    updateFixedSteps();
    listeners.call ([side, step] (Listener& l) { l.lockForStepChanged (side, step); });
}

void KXSequencer::resetLockSteps()
{
    const juce::ScopedLock sl (lock);

    for (auto* sequence : {&leftSequence, &rightSequence})
        for (auto& step : *sequence)
            KXRelaxed::store (step.locked, false);

    setLockStepsActive (false, false);
    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::reset()
{
    const juce::ScopedLock sl (lock);

    for (auto& step : leftSequence)
    {
        KXRelaxed::store (step.locked, false);
        KXRelaxed::store (step.numOfRepeats, KXStep::minRepeats);
    }

    storeSequence (rightSequence, leftSequence);
    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::setMoveSequenceToRight()
{
    const juce::ScopedLock sl (lock);
    const auto n = static_cast<size_t> (getNumOfSteps());

    for (auto* sequence : {&leftSequence, &rightSequence})
    {
        auto moved = *sequence;
        std::rotate (moved.begin(), moved.begin() + static_cast<std::ptrdiff_t> (n - 1),
                     moved.begin() + static_cast<std::ptrdiff_t> (n));
        storeSequence (*sequence, moved);
    }

    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::setMoveSequenceToLeft()
{
    const juce::ScopedLock sl (lock);
    const auto n = static_cast<size_t> (getNumOfSteps());

    for (auto* sequence : {&leftSequence, &rightSequence})
    {
        auto moved = *sequence;
        std::rotate (moved.begin(), moved.begin() + 1, moved.begin() + static_cast<std::ptrdiff_t> (n));
        storeSequence (*sequence, moved);
    }

    updateFixedSteps();
    notifySequencesUpdated();
}

void KXSequencer::updateFixedSteps()
{
    baseSequence[0] = leftSequence;
    baseSequence[1] = rightSequence;

    const auto n = static_cast<size_t> (getNumOfSteps());
    juce::Random random;
    random.setSeedRandomly();

    for (auto& order : fixedSteps)
    {
        order.clear();

        for (size_t i = 0; i < n; ++i)
            order.push_back (static_cast<int> (i));

        shuffleMinimalStandard (order, n, nextSeed (random));
    }
}

//==============================================================================
void KXSequencer::generateRandomSequence()
{
    const juce::ScopedLock sl (lock);

    generateSide (leftSequence, randomRange[0].get());

    if (linkSequencersActive.get())
    {
        for (size_t i = 0; i < rightSequence.size(); ++i)
            if (!rightSequence[i].locked)
                KXRelaxed::store (rightSequence[i].numOfRepeats, leftSequence[i].numOfRepeats);
    }
    else
    {
        generateSide (rightSequence, randomRange[1].get());
    }

    if (randomType.get() == KXRandomType::random)
    {
        updateFixedSteps();
        updateSequenceForComplexityChanged();
    }

    notifySequencesUpdated();
}

void KXSequencer::generateSide (Sequence& sequence, StepRange range)
{
    juce::Random random;
    random.setSeedRandomly();

    const int lowest = range.getStart() + 1;
    const int highest = range.getEnd() + 2;

    const auto canRemix =
        std::any_of (sequence.begin(), sequence.end(), [] (const KXStep& s) { return s.numOfRepeats >= 2; });

    if (randomType.get() == KXRandomType::remix && canRemix)
    {
        // Walk every playing step one count up or down, inside the range.
        for (int i = 0; i < getNumOfSteps(); ++i)
        {
            auto& step = sequence[static_cast<size_t> (i)];
            const int count = step.numOfRepeats;

            if (step.locked || count < 2)
                continue;

            const int direction = count == 2 ? 1 : (count == highest ? -1 : (random.nextBool() ? 1 : -1));
            const int moved = juce::jlimit (lowest, std::max (lowest, highest), count + direction);
            KXRelaxed::store (step.numOfRepeats, limitRepeats (moved));
        }

        return;
    }

    std::array<int, maxSteps> order{};

    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int> (i);

    shuffleMinimalStandard (order, order.size(), nextSeed (random));

    for (int place = 0; place < maxSteps; ++place)
    {
        auto& step = sequence[static_cast<size_t> (order[static_cast<size_t> (place)])];

        if (step.locked)
            continue;

        const auto drawn = random.nextInt (juce::Range<int> (lowest, highest + 1));
        KXRelaxed::store (step.numOfRepeats, limitRepeats (place < firstRestingPlace ? drawn : lowest));
    }
}

void KXSequencer::setRandomRange (std::uint8_t side, StepRange range, bool startMoved)
{
    const juce::ScopedLock sl (lock);

    if (side > 1 || range == randomRange[side].get())
        return;

    if (!stereoSequencerActive.get() || linkSequencersActive.get())
    {
        for (std::uint8_t s = 0; s < 2; ++s)
        {
            randomRange[s] = range;
            listeners.call ([this, s, startMoved] (Listener& l)
                            { l.randomRangeChanged (s, randomRange[s].get(), startMoved); });
        }

        return;
    }

    randomRange[side] = range;
    listeners.call ([this, side, startMoved] (Listener& l)
                    { l.randomRangeChanged (side, randomRange[side].get(), startMoved); });
}

void KXSequencer::setComplexity (double value, bool fromHost, bool updateSequence)
{
    if (value == complexity.get())
        return;

    const juce::ScopedLock sl (lock);
    complexity = value;
    listeners.call ([this] (Listener& l) { l.complexityChanged (complexity.get()); });

    if (!fromHost)
        pushToHost (complexityParameter);

    if (updateSequence)
        updateSequenceForComplexityChanged();
}

void KXSequencer::updateSequenceForComplexityChanged()
{
    const auto n = getNumOfSteps();
    const auto kept = static_cast<int> (static_cast<double> (n - 1) * complexity.get() + 1.0);
    const auto flattened = static_cast<size_t> (juce::jlimit (0, n, n - kept));

    storeSequence (leftSequence, baseSequence[0]);
    storeSequence (rightSequence, baseSequence[1]);

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        auto& sequence = sequenceFor (side);
        const auto& order = fixedSteps[side];

        for (size_t place = 0; place < std::min (flattened, order.size()); ++place)
        {
            auto& step = sequence[static_cast<size_t> (order[place])];

            if (!step.locked)
                KXRelaxed::store (step.numOfRepeats, KXStep::minRepeats);
        }
    }

    notifySequencesUpdated();
}

//==============================================================================
void KXSequencer::momentaryDensity (int pad, bool pressed)
{
    if (!juce::isPositiveAndBelow (pad, static_cast<int> (KXGlobal::momentaryDensities.size())))
        return;

    const juce::ScopedLock sl (lock);
    momentaryActive = pressed;

    if (pressed)
    {
        takeMomentarySnapshot();
        const auto density = KXGlobal::momentaryDensities[static_cast<size_t> (pad)];

        for (auto* sequence : {&leftSequence, &rightSequence})
            for (auto& step : *sequence)
                KXRelaxed::store (step.numOfRepeats, density);
    }
    else
    {
        restoreMomentarySnapshot();
    }

    notifySequencesUpdated();
    listeners.call ([pad, pressed] (Listener& l) { l.momentaryDensityChanged (pad, pressed); });
}

void KXSequencer::momentaryRemix (bool pressed)
{
    const juce::ScopedLock sl (lock);
    momentaryActive = pressed;

    if (pressed)
    {
        takeMomentarySnapshot();
        generateRandomSequence();
        return;
    }

    restoreMomentarySnapshot();
    notifySequencesUpdated();
}

void KXSequencer::takeMomentarySnapshot()
{
    if (momentarySnapshotTaken)
        return;

    momentarySnapshot = {leftSequence, baseSequence[0], rightSequence, baseSequence[1]};

    for (size_t side = 0; side < 2; ++side)
        momentaryFixedSteps[side].assign (fixedSteps[side].begin(), fixedSteps[side].end());

    momentarySnapshotTaken = true;
}

void KXSequencer::restoreMomentarySnapshot()
{
    if (!momentarySnapshotTaken)
        return;

    storeSequence (leftSequence, momentarySnapshot[0]);
    baseSequence[0] = momentarySnapshot[1];
    storeSequence (rightSequence, momentarySnapshot[2]);
    baseSequence[1] = momentarySnapshot[3];

    for (size_t side = 0; side < 2; ++side)
        fixedSteps[side].assign (momentaryFixedSteps[side].begin(), momentaryFixedSteps[side].end());

    dropMomentarySnapshot();
}

void KXSequencer::dropMomentarySnapshot()
{
    for (auto& order : momentaryFixedSteps)
        order.clear();

    momentarySnapshotTaken = false;
}

void KXSequencer::setTriggerRootNoteIndex (int index)
{
    if (index == triggerRootNoteIndex.get())
        return;

    const juce::ScopedLock sl (lock);
    triggerRootNoteIndex = index;
    writeTriggerNotes();
    listeners.call ([this] (Listener& l) { l.triggerRootNoteChanged (triggerRootNoteIndex.get()); });
}

void KXSequencer::writeTriggerNotes()
{
    // Roots far outside 0..5 give notes outside the MIDI range, which no note event matches;
    // computing them wide keeps the arithmetic from overflowing.
    const auto octaveStart = 12 * (static_cast<juce::int64> (triggerRootNoteIndex.get()) + 1);

    for (size_t i = 0; i < triggerNotes.size(); ++i)
        triggerNotes[i] = static_cast<int> (juce::jlimit<juce::int64> (-1, 128, octaveStart + whiteKeyOffsets[i]));
}

//==============================================================================
KXStep KXSequencer::getStep (std::uint8_t side, int index) const noexcept
{
    if (!juce::isPositiveAndBelow (index, maxSteps))
        return {};

    return loadStep ((side == 0 ? leftSequence : rightSequence)[static_cast<size_t> (index)]);
}

int KXSequencer::getNumOfSteps() const noexcept
{
    return KXGlobal::numOfSteps[std::min (numOfStepsIndex.get(), maxNumOfStepsIndex)];
}

KXStep KXSequencer::getBaseStep (std::uint8_t side, int index) const
{
    const juce::ScopedLock sl (lock);

    if (!juce::isPositiveAndBelow (index, maxSteps))
        return {};

    return baseSequence[side == 0 ? 0 : 1][static_cast<size_t> (index)];
}

std::vector<int> KXSequencer::getFixedSteps (std::uint8_t side) const
{
    const juce::ScopedLock sl (lock);
    return fixedSteps[side == 0 ? 0 : 1];
}

void KXSequencer::notifySequencesUpdated()
{
    listeners.call ([] (Listener& l) { l.sequencesWereUpdated(); });
}

//==============================================================================
KXExposedParameter* KXSequencer::exposeParameter (HostParameter parameter, const KXExposedParameterBinding& binding)
{
    auto* exposed = new KXExposedParameter (binding);
    exposedParameters[static_cast<size_t> (parameter)] = exposed;
    return exposed;
}

KXExposedParameter* KXSequencer::getDryWetParameter()
{
    return exposeParameter (dryWetParameter, percentBinding (
                                                 KXParametersIDs::dryWet, 1.0f, [this] { return dryWet.get(); },
                                                 [this] (double v) { setDryWet (v, true); }));
}

KXExposedParameter* KXSequencer::getSlicedDurationParameter()
{
    return exposeParameter (slicedDurationParameter,
                            percentBinding (
                                KXParametersIDs::sliceLength, 1.0f, [this] { return slicedDuration.get(); },
                                [this] (double v) { setSlicedDuration (v, true); }));
}

KXExposedParameter* KXSequencer::getFadesBetweenSlicesParameter()
{
    return exposeParameter (fadesBetweenSlicesParameter,
                            percentBinding (
                                KXParametersIDs::sliceFade, 0.5f, [this] { return fadesBetweenSlices.get(); },
                                [this] (double v) { setFadesBetweenSlices (v, true); }));
}

KXExposedParameter* KXSequencer::getComplexityParameter()
{
    return exposeParameter (complexityParameter,
                            percentBinding (
                                KXParametersIDs::complexity, 0.4f, [this] { return complexity.get(); },
                                [this] (double v) { setComplexity (v, true, true); }));
}

KXExposedParameter* KXSequencer::getNumOfStepsIndexParameter()
{
    return exposeParameter (numOfStepsIndexParameter,
                            choiceBinding (
                                KXParametersIDs::sequenceLength, KXGlobal::numOfStepsStrings, 3, true,
                                [this] { return static_cast<int> (numOfStepsIndex.get()); },
                                [this] (int index) { setNumOfStepsIndex (static_cast<std::uint8_t> (index), true); }));
}

KXExposedParameter* KXSequencer::getQuantizationParameter()
{
    return exposeParameter (quantizationParameter,
                            choiceBinding (
                                KXParametersIDs::sequenceQuantization, KXGlobal::QUANTIZATION_STRINGS,
                                static_cast<int> (KXNoteLength::eighth), true,
                                [this] { return static_cast<int> (quantization.get()); },
                                [this] (int index) { setQuantization (static_cast<KXNoteLength> (index), true); }));
}

KXExposedParameter* KXSequencer::getMotionParameter()
{
    return exposeParameter (motionParameter,
                            choiceBinding (
                                KXParametersIDs::motion, motionTexts(), 0, false,
                                [this] { return static_cast<int> (motion.get()); },
                                [this] (int index) { setMotion (static_cast<KXMotion> (index), true); }));
}

KXExposedParameter* KXSequencer::getInfinityStepsParameter()
{
    constexpr int maxInfinitySteps = 64;

    return exposeParameter (infinityStepsParameter,
                            rangedBinding (
                                KXParametersIDs::infinitySteps, {1.0f, maxInfinitySteps}, maxInfinitySteps, 1.0,
                                [this] { return static_cast<double> (infinitySteps.get()); },
                                [this] (float plain) { setInfinitySteps (static_cast<std::uint8_t> (plain), true); },
                                [] (float plain) { return juce::String (juce::roundToInt (plain)); },
                                [] (const juce::String& text) -> std::optional<double>
                                {
                                    if (const auto steps = parseNumber (text))
                                        return std::round (
                                            juce::jlimit (1.0, static_cast<double> (maxInfinitySteps), *steps));

                                    return std::nullopt;
                                }));
}

KXExposedParameter* KXSequencer::getInfinityActiveParameter()
{
    return exposeParameter (infinityActiveParameter,
                            switchBinding (
                                KXParametersIDs::infinityActive, false, [this] { return infinityActive.get(); },
                                [this] (bool on) { setInfinityActive (on, true); }));
}

KXExposedParameter* KXSequencer::getStereoSequencerActiveParameter()
{
    return exposeParameter (stereoSequencerActiveParameter,
                            switchBinding (
                                KXParametersIDs::stereoSequencers, true, [this] { return stereoSequencerActive.get(); },
                                [this] (bool on) { setStereoSequencerActive (on, true); }));
}

KXExposedParameter* KXSequencer::getLinkSequencersActiveParameter()
{
    return exposeParameter (linkSequencersActiveParameter,
                            switchBinding (
                                KXParametersIDs::linkStereoSequencers, false,
                                [this] { return linkSequencersActive.get(); },
                                [this] (bool on) { setLinkSequencersActive (on, true); }));
}

KXExposedParameter* KXSequencer::getLockStepsActiveParameter()
{
    return exposeParameter (lockStepsActiveParameter,
                            switchBinding (
                                KXParametersIDs::lockStepsActive, false, [this] { return lockStepsActive.get(); },
                                [this] (bool on) { setLockStepsActive (on, true); }));
}

KXExposedParameter* KXSequencer::getBaypassParameter()
{
    return exposeParameter (bypassParameter, switchBinding (
                                                 KXParametersIDs::bypass, false, [this] { return bypassActive.get(); },
                                                 [this] (bool on) { setBypassActive (on, true); }));
}

KXExposedParameter* KXSequencer::getFilterFrequencyParameter()
{
    constexpr PlainRange hertzRange{20.0f, 20000.0f};
    constexpr int hertzSteps = 19980;

    return exposeParameter (filterFrequencyParameter,
                            rangedBinding (
                                KXParametersIDs::frequencyFilter, hertzRange, hertzSteps, 17000.0,
                                [this] { return static_cast<double> (filterFrequency.get()); },
                                [this] (float hertz) { setFilterFrequency (hertz, true); },
                                [] (float hertz) { return juce::String (hertz) + " HZ"; },
                                [hertzRange] (const juce::String& text) -> std::optional<double>
                                {
                                    if (const auto hertz = parseNumber (withoutSuffix (text, "HZ")))
                                        return juce::jlimit (static_cast<double> (hertzRange.start),
                                                             static_cast<double> (hertzRange.end), *hertz);

                                    return std::nullopt;
                                }));
}

KXExposedParameter* KXSequencer::getFilterResonanceParameter()
{
    constexpr PlainRange resonanceRange{1.0f, 15.0f};
    constexpr int resonanceSteps = 140;

    return exposeParameter (filterResonanceParameter,
                            rangedBinding (
                                KXParametersIDs::resonance, resonanceRange, resonanceSteps, 1.0,
                                [this] { return static_cast<double> (filterResonance.get()); },
                                [this] (float resonance) { setFilterResonance (resonance, true); },
                                [] (float resonance) { return juce::String (resonance); },
                                [resonanceRange] (const juce::String& text) -> std::optional<double>
                                {
                                    if (const auto resonance = parseNumber (text))
                                        return juce::jlimit (static_cast<double> (resonanceRange.start),
                                                             static_cast<double> (resonanceRange.end), *resonance);

                                    return std::nullopt;
                                }));
}

KXExposedParameter* KXSequencer::getFilterActiveParameter()
{
    return exposeParameter (filterActiveParameter,
                            switchBinding (
                                KXParametersIDs::filterActive, false, [this] { return filterActive.get(); },
                                [this] (bool on) { setFilterActive (on, true); }));
}

KXExposedParameter* KXSequencer::getFilterTypeParameter()
{
    return exposeParameter (filterTypeParameter,
                            choiceBinding (
                                KXParametersIDs::filterType, filterTypeTexts(), 0, false,
                                [this] { return static_cast<int> (filterType.get()); },
                                [this] (int index) { setFilterType (static_cast<KXFilterType> (index), true); }));
}

//==============================================================================
namespace
{
const juce::Identifier stateAttribute{"state"};
const juce::Identifier allStepsDataAttribute{"allStepsData"};

constexpr int stateBlockBytes = 61;

/** Reads a stored double; a value that is not finite keeps the current one. */
std::optional<double> finiteOrNothing (double value)
{
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

std::uint8_t readUnsignedByte (juce::MemoryInputStream& in)
{
    return static_cast<std::uint8_t> (in.readByte());
}

bool readFlag (juce::MemoryInputStream& in)
{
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
    return static_cast<Enum> (std::min (stored, static_cast<std::uint8_t> (last)));
}

juce::Range<unsigned char> orderedRange (std::uint8_t start, std::uint8_t end, std::uint8_t last)
{
    const auto first = std::min (start, last);
    return {first, std::max (first, std::min (end, last))};
}

/** The steps of one order that name a step of the sequence, each once, in stored order. */
void appendValidEntry (std::vector<int>& order, int entry, int n)
{
    if (juce::isPositiveAndBelow (entry, n) && std::find (order.begin(), order.end(), entry) == order.end())
        order.push_back (entry);
}
} // namespace

void KXSequencer::saveStateToXml (juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    const juce::ScopedLock sl (lock);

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

    jassert (settings.getDataSize() == stateBlockBytes);
    element->setAttribute (stateAttribute, KXStoredBlock::encode (settings.getMemoryBlock()));

    juce::MemoryOutputStream steps;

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

    const juce::ScopedLock sl (lock);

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

        if (const auto v = finiteOrNothing (s.dryWet))
            setDryWet (juce::jlimit (0.0, 1.0, *v), false);

        if (const auto v = finiteOrNothing (s.slicedDuration))
            setSlicedDuration (juce::jlimit (0.0, 1.0, *v), false);

        setQuantization (limitedEnum (s.quantization, KXNoteLength::sixtyFourth), false);
        setMotion (limitedEnum (s.motion, KXMotion::pingPong), false);
        setStereoSequencerActive (s.stereo, false);
        setNumOfStepsIndex (std::min (s.numOfStepsIndex, maxNumOfStepsIndex), false);
        setLinkSequencersActive (s.link, false);

        if (const auto v = finiteOrNothing (s.fades))
            setFadesBetweenSlices (juce::jlimit (0.0, 1.0, *v), false);

        setRandomType (limitedEnum (s.randomType, KXRandomType::remix));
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
        setSequenceRange (orderedRange (s.sequenceRange[0], s.sequenceRange[1], lastStepIndex));

        for (std::uint8_t side = 0; side < 2; ++side)
            setRandomRange (side, orderedRange (s.randomRanges[side][0], s.randomRanges[side][1], maxRandomRangeCell),
                            true);
    }

    if (hasSteps)
    {
        readStepsBlock (stepsBlock);
        notifySequencesUpdated();
    }
}

void KXSequencer::readStepsBlock (const juce::MemoryBlock& block)
{
    juce::MemoryInputStream in (block, false);
    std::array<int, 2> stepsRead{};

    for (std::uint8_t side = 0; side < 2; ++side)
    {
        auto& sequence = sequenceFor (side);

        for (auto& step : sequence)
        {
            if (in.isExhausted())
                break;

            KXStep loaded;
            loaded.reserved = readFlag (in);
            loaded.locked = readFlag (in);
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

            step.numOfRepeats = limitRepeats (in.readInt());
        }
    }

    const auto n = getNumOfSteps();

    for (auto& order : fixedSteps)
    {
        order.clear();

        for (int i = 0; i < n && !in.isExhausted(); ++i)
            appendValidEntry (order, in.readInt(), n);
    }
}
