#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** What the sequencer hands to the processor to describe one host parameter: how the host sees
    it and four callbacks that read, write and convert the sequencer's setting. */
struct KXExposedParameterBinding
{
    juce::String name;
    int numSteps = 0;
    bool discrete = true;
    float defaultValue = 0.0f;
    bool metaParameter = true;

    /** Applies a normalised value to the sequencer, as coming from the host. */
    std::function<void (float)> setValueFunction;

    /** The sequencer's current value, normalised; reads without a lock. */
    std::function<float()> getValueFunction;

    /** Text for a normalised value; the host's maximum length is ignored. */
    std::function<juce::String (float, int)> getTextFunction;

    /** Normalised value for a text typed in the host. */
    std::function<float (const juce::String&)> getValueForTextFunction;
};
