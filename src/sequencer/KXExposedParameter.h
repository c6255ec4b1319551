#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "sequencer/KXExposedParameterBinding.h"

/** A host-automatable parameter without an identifier of its own: the host addresses it by its
    position in the processor's list, and every call is forwarded to the sequencer through the
    binding's callbacks. */
class KXExposedParameter : public juce::AudioProcessorParameter
{
public:
    explicit KXExposedParameter (const KXExposedParameterBinding& binding);
    ~KXExposedParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override;

    /** Reports a value to the host as a change gesture of its own: begin, value, end. Hides the
        base class's version, which sends no gesture. Message thread only. */
    void setValueNotifyingHost (float newValue);

private:
    const KXExposedParameterBinding binding;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KXExposedParameter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXExposedParameter)
};
