/*
 * Turns one sequencer setting into a host parameter. Every read, write and text conversion goes to
 * the fixed fields and callbacks of the binding copied at construction, so the parameter holds no
 * value of its own. The weak-reference master is built in the constructor and cleared in the
 * destructor. setValueNotifyingHost wraps a write in a begin/end gesture of its own.
 */
#include "sequencer/KXExposedParameter.h"

namespace
{
// Passed to the base class as the version hint that hosts use to tell in which plugin version this
// parameter appeared.
constexpr int versionHint = 2;
}

KXExposedParameter::KXExposedParameter (const KXExposedParameterBinding& bindingToUse)
    : juce::AudioProcessorParameter (versionHint), binding (bindingToUse)
{
    // Host pushes posted from other threads take weak references to this parameter; building
    // the shared reference now means none of them has to create it concurrently.
    masterReference.getSharedPointer (this);
}

KXExposedParameter::~KXExposedParameter()
{
    // Clearing the master makes any weak reference still held by a pending host push read as null
    // instead of pointing at a destroyed parameter.
    masterReference.clear();
}

float KXExposedParameter::getValue() const
{
    return binding.getValueFunction();
}
void KXExposedParameter::setValue (float newValue)
{
    binding.setValueFunction (newValue);
}
float KXExposedParameter::getDefaultValue() const
{
    return binding.defaultValue;
}
juce::String KXExposedParameter::getName (int) const
{
    return binding.name;
}
juce::String KXExposedParameter::getLabel() const
{
    return {};
}
int KXExposedParameter::getNumSteps() const
{
    return binding.numSteps;
}
bool KXExposedParameter::isDiscrete() const
{
    return binding.discrete;
}
bool KXExposedParameter::isMetaParameter() const
{
    return binding.metaParameter;
}

juce::String KXExposedParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return binding.getTextFunction (normalisedValue, maximumStringLength);
}

float KXExposedParameter::getValueForText (const juce::String& text) const
{
    return binding.getValueForTextFunction (text);
}

void KXExposedParameter::setValueNotifyingHost (float newValue)
{
    beginChangeGesture();
    // The value is applied before listeners hear of it, so getValue already returns it when they
    // react.
    setValue (newValue);
    sendValueChangedMessageToListeners (newValue);
    endChangeGesture();
}
