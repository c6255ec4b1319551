/*
 * Builds the bindings through which a host sees the sequencer's settings. Each getter pairs a
 * setting with a binding that converts between the host's normalised 0..1 value, display text and
 * the setting itself. It then records the new KXExposedParameter in exposedParameters under its
 * HostParameter slot. Four kinds of binding share the anonymous helpers: percentages, linear plain
 * ranges, text choices laid over a linear range, and on/off switches. Text a binding cannot read
 * returns the current normalised value, so the setting stays put. pushToHost later reads a
 * recorded slot to send the current value back out through KXManager.
 */
#include "sequencer/KXSequencer.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/KXParametersIDs.h"
#include "manager/KXManager.h"
#include "sequencer/KXExposedParameter.h"

namespace
{
//==============================================================================
// Host parameter conversions

juce::String exposedName (const juce::String& identifier)
{
    // These two identifiers are shown exactly as written. Every other one has its underscores
    // turned into spaces and is upper-cased, so an identifier such as a_b would show as A B.
    if (identifier == KXParametersIDs::dryWet || identifier == KXParametersIDs::sequenceQuantization)
        return identifier;

    return identifier.replaceCharacter ('_', ' ').toUpperCase();
}

float limitNormalised (float value) noexcept
{
    // NaN and infinities map to 0 instead of going through jlimit, whose comparisons would hand a
    // NaN back unchanged.
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

/** The whole text as a number, or nothing when any of it is not part of one. */
std::optional<double> parseNumber (const juce::String& text)
{
    // Trimming first lets " 42 " parse, because std::from_chars accepts no leading whitespace. It
    // also accepts no leading '+', so "+42" yields nothing.
    const auto utf8 = text.trim().toStdString();
    double value = 0.0;
    const auto* end = utf8.data() + utf8.size();
    const auto result = std::from_chars (utf8.data(), end, value);

    // Rejected here: empty text, text that does not start with a number, and trailing characters
    // ("12.5x" stops at 'x', so ptr differs from end). Values such as "inf" parse but are not
    // finite, so they are rejected too.
    if (utf8.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite (value))
        return std::nullopt;

    return value;
}

juce::String withoutSuffix (const juce::String& text, const juce::String& suffix)
{
    const auto trimmed = text.trim();
    // The suffix match ignores case, so "440 hz" and "440HZ" both become "440". Text without the
    // suffix comes back only trimmed.
    return trimmed.endsWithIgnoreCase (suffix) ? trimmed.dropLastCharacters (suffix.length()).trim() : trimmed;
}

const juce::StringArray& motionTexts()
{
    // A text's position is the integer handed to the setter, so the order here decides which
    // setting each text selects.
    static const juce::StringArray texts{"FORWARD", "BACKWARD", "PING-PONG"};
    return texts;
}

const juce::StringArray& filterTypeTexts()
{
    // Index 0 is the default filter type in getFilterTypeParameter.
    static const juce::StringArray texts{"LP", "BP", "HP"};
    return texts;
}

const juce::StringArray& switchTexts()
{
    // Index 0 is off and 1 is on, matching the normalised 0 and 1 that switchBinding uses.
    static const juce::StringArray texts{"OFF", "ON"};
    return texts;
}

juce::String textAt (const juce::StringArray& texts, int index)
{
    // Out-of-range indices clamp to the first or last text, so a rounded index of 3 over three
    // texts still shows the last one.
    return texts[juce::jlimit (0, texts.size() - 1, index)];
}

/** A setting shown as a percentage; the normalised value is the setting itself. */
KXExposedParameterBinding percentBinding (const juce::String& identifier, float defaultValue,
                                          std::function<double()> get, std::function<void (double)> set)
{
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    // 101 steps give one host step per whole percent, from 0% to 100%.
    binding.numSteps = 101;
    binding.defaultValue = defaultValue;
    binding.setValueFunction = [set] (float v)
    {
        // Non-finite host values are ignored rather than set. Finite ones are clamped to 0..1
        // before the setter sees them.
        if (std::isfinite (v))
            set (static_cast<double> (juce::jlimit (0.0f, 1.0f, v)));
    };
    binding.getValueFunction = [get] { return static_cast<float> (get()); };
    binding.getTextFunction = [] (float v, int)
    { return juce::String (juce::roundToInt (limitNormalised (v) * 100.0f)) + "%"; };
    binding.getValueForTextFunction = [get] (const juce::String& text)
    {
        // "45%" or "45" becomes 0.45, and "150%" is clamped to 1. Unreadable text returns the
        // current value, so the setting does not move.
        if (const auto percent = parseNumber (withoutSuffix (text, "%")))
            return static_cast<float> (juce::jlimit (0.0, 1.0, *percent / 100.0));

        return static_cast<float> (get());
    };
    return binding;
}

/** A setting with a linear plain range; the host value selects plain values by truncation. */
struct PlainRange
{
    // start and end are the plain values at normalised 0 and 1.
    float start;
    float end;

    // For 20..20000, normalised 0.5 gives 20 + 19980 * 0.5 = 10010. A non-finite normalised value
    // maps to start.
    float toPlain (float normalised) const noexcept { return start + (end - start) * limitNormalised (normalised); }

    float toNormalised (double plain) const noexcept
    {
        // The result is clamped to 0..1, so plain values past either end pin to it. For 20..20000,
        // a plain 17000 gives 16980 / 19980, about 0.85.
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
    // The host side stays normalised and every callback converts through range, so getPlain,
    // setPlain, plainToText and textToPlain all work only in plain units.
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    binding.numSteps = numSteps;
    // The default arrives in plain units and is converted here once.
    binding.defaultValue = range.toNormalised (defaultPlain);
    binding.setValueFunction = [range, setPlain] (float v)
    {
        if (std::isfinite (v))
            setPlain (range.toPlain (v));
    };
    binding.getValueFunction = [range, getPlain] { return range.toNormalised (getPlain()); };
    // The text describes the plain value that the given normalised value maps to, not the stored
    // setting.
    binding.getTextFunction = [range, plainToText] (float v, int) { return plainToText (range.toPlain (v)); };
    binding.getValueForTextFunction = [range, getPlain, textToPlain] (const juce::String& text)
    {
        if (const auto plain = textToPlain (text))
            return range.toNormalised (*plain);

        // When textToPlain returns nothing, the current setting's normalised value comes back
        // unchanged.
        return range.toNormalised (getPlain());
    };
    return binding;
}

/** A choice among texts, index 0 upward; the host value selects by truncation. */
KXExposedParameterBinding choiceBinding (const juce::String& identifier, const juce::StringArray& texts,
                                         int defaultIndex, bool textRoundsToNearest, std::function<int()> get,
                                         std::function<void (int)> set)
{
    // The texts are spread over plain 0..size-1 with one host step per text. With three texts,
    // normalised 0.99 gives plain 1.98, and the setter's cast stores index 1. Only exactly 1.0
    // reaches index 2.
    const PlainRange range{0.0f, static_cast<float> (texts.size() - 1)};

    return rangedBinding (
        identifier, range, texts.size(), defaultIndex, [get] { return static_cast<double> (get()); },
        [set] (float plain) { set (static_cast<int> (plain)); },
        [texts, textRoundsToNearest] (float plain)
        { return textAt (texts, textRoundsToNearest ? juce::roundToInt (plain) : static_cast<int> (plain)); },
        [texts] (const juce::String& text) -> std::optional<double>
        {
            // Matching ignores case after trimming, so "ping-pong" finds "PING-PONG" among the
            // motion texts. The index found is the plain value.
            const auto index = texts.indexOf (text.trim(), true);
            return index >= 0 ? std::optional<double> (index) : std::nullopt;
        });
}

KXExposedParameterBinding switchBinding (const juce::String& identifier, bool defaultOn, std::function<bool()> get,
                                         std::function<void (bool)> set)
{
    KXExposedParameterBinding binding;
    binding.name = exposedName (identifier);
    // Two host steps: normalised 0 and 1.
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
        // "on" or " ON " gives 1 and "off" gives 0. Any other text keeps the current state.
        const auto index = switchTexts().indexOf (text.trim(), true);

        if (index >= 0)
            return static_cast<float> (index);

        return get() ? 1.0f : 0.0f;
    };
    return binding;
}
} // namespace

void KXSequencer::pushToHost (HostParameter parameter)
{
    // noHostParameter names no slot. A slot whose getter has not been called yet holds null and is
    // skipped.
    if (parameter == noHostParameter)
        return;

    if (auto* exposed = exposedParameters[static_cast<size_t> (parameter)])
        KXManager::setExposedParameterValue (exposed, exposed->getValue());
}

//==============================================================================
KXExposedParameter* KXSequencer::exposeParameter (HostParameter parameter, const KXExposedParameterBinding& binding)
{
    // Each call creates a new object and overwrites the slot, so pushToHost reaches only the
    // object most recently returned for that parameter.
    auto* exposed = new KXExposedParameter (binding);
    exposedParameters[static_cast<size_t> (parameter)] = exposed;
    return exposed;
}

KXExposedParameter* KXSequencer::getDryWetParameter()
{
    // Dry/wet defaults to 100%, as does the slice length below. The slice fade defaults to 50% and
    // complexity to 40%.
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
    // setComplexity receives two true flags here, while state loading passes false for both.
    return exposeParameter (complexityParameter,
                            percentBinding (
                                KXParametersIDs::complexity, 0.4f, [this] { return complexity.get(); },
                                [this] (double v) { setComplexity (v, true, true); }));
}

KXExposedParameter* KXSequencer::getNumOfStepsIndexParameter()
{
    // The default is index 3 into KXGlobal::numOfStepsStrings. The shown text rounds to the
    // nearest index.
    return exposeParameter (numOfStepsIndexParameter,
                            choiceBinding (
                                KXParametersIDs::sequenceLength, KXGlobal::numOfStepsStrings, 3, true,
                                [this] { return static_cast<int> (numOfStepsIndex.get()); },
                                [this] (int index) { setNumOfStepsIndex (static_cast<std::uint8_t> (index), true); }));
}

KXExposedParameter* KXSequencer::getQuantizationParameter()
{
    // The choices follow the KXNoteLength values in order, with eighth as the default index.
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
    // 64 host steps over plain 1..64. Normalised 0 maps to 1, which is the default, and 1.0 maps
    // to 64.
    constexpr int maxInfinitySteps = 64;

    return exposeParameter (infinityStepsParameter,
                            rangedBinding (
                                KXParametersIDs::infinitySteps, {1.0f, maxInfinitySteps}, maxInfinitySteps, 1.0,
                                [this] { return static_cast<double> (infinitySteps.get()); },
                                [this] (float plain) { setInfinitySteps (static_cast<std::uint8_t> (plain), true); },
                                [] (float plain) { return juce::String (juce::roundToInt (plain)); },
                                [] (const juce::String& text) -> std::optional<double>
                                {
                                    // "70" is clamped to 64 and "12.6" rounds to 13. Unreadable
                                    // text yields nothing and keeps the current count.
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
    // Stereo sequencers are the only switch in this file that defaults to on.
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
    // Frequency is linear over 20..20000 Hz and defaults to 17000 Hz.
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
                                    // "1000 hz" reads as 1000 and gives normalised 980 / 19980,
                                    // about 0.049. Out-of-range numbers are clamped, so "5"
                                    // becomes 20 Hz.
                                    if (const auto hertz = parseNumber (withoutSuffix (text, "HZ")))
                                        return juce::jlimit (static_cast<double> (hertzRange.start),
                                                             static_cast<double> (hertzRange.end), *hertz);

                                    return std::nullopt;
                                }));
}

KXExposedParameter* KXSequencer::getFilterResonanceParameter()
{
    // Resonance is linear over 1..15 with 140 host steps. Its default of 1 is normalised 0.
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
                                    // "20" is clamped to 15. Unreadable text keeps the current
                                    // resonance.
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
    // The three filter-type texts default to index 0.
    return exposeParameter (filterTypeParameter,
                            choiceBinding (
                                KXParametersIDs::filterType, filterTypeTexts(), 0, false,
                                [this] { return static_cast<int> (filterType.get()); },
                                [this] (int index) { setFilterType (static_cast<KXFilterType> (index), true); }));
}
