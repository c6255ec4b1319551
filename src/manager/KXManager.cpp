#include "manager/KXManager.h"

#include <juce_events/juce_events.h>

#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"

KXManager::KXManager (KXProcessor* owner, KXPlayhead& instancePlayhead)
    : processor (owner), playhead (instancePlayhead), sequencer (std::make_unique<KXSequencer> (this, &playhead))
{
}

KXManager::~KXManager() = default;

void KXManager::setExposedParameterValue (KXExposedParameter* parameter, float value)
{
    if (parameter == nullptr || juce::JUCEApplicationBase::isStandaloneApp())
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
    {
        parameter->setValueNotifyingHost (value);
        return;
    }

    juce::MessageManager::callAsync (
        [target = juce::WeakReference<KXExposedParameter> (parameter), value]
        {
            if (auto* alive = target.get())
                alive->setValueNotifyingHost (value);
        });
}
