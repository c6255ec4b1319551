#pragma once

#include <array>
#include <memory>

#include "engine/KXProcessor.h"
#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"
#include "support/KXHostGestures.h"
#include "support/KXSequencerEvents.h"

namespace KXTest
{
/** The seventeen parameter getters, in the host's order. */
inline constexpr std::array<KXExposedParameter* (KXSequencer::*) (), KXSequencer::numHostParameters> parameterGetters{
    &KXSequencer::getDryWetParameter,
    &KXSequencer::getSlicedDurationParameter,
    &KXSequencer::getFadesBetweenSlicesParameter,
    &KXSequencer::getComplexityParameter,
    &KXSequencer::getNumOfStepsIndexParameter,
    &KXSequencer::getQuantizationParameter,
    &KXSequencer::getMotionParameter,
    &KXSequencer::getInfinityStepsParameter,
    &KXSequencer::getInfinityActiveParameter,
    &KXSequencer::getStereoSequencerActiveParameter,
    &KXSequencer::getLinkSequencersActiveParameter,
    &KXSequencer::getLockStepsActiveParameter,
    &KXSequencer::getBaypassParameter,
    &KXSequencer::getFilterFrequencyParameter,
    &KXSequencer::getFilterResonanceParameter,
    &KXSequencer::getFilterActiveParameter,
    &KXSequencer::getFilterTypeParameter};

/** A sequencer whose seventeen host parameters are registered with a processor, as in a
    plug-in. The sequencer goes before the processor, which then deletes the parameters. */
struct HostedSequencer
{
    HostedSequencer()
    {
        for (size_t i = 0; i < parameterGetters.size(); ++i)
        {
            parameters[i] = (owned.get()->*parameterGetters[i])();
            processor->addParameter (parameters[i]);
        }
    }

    ~HostedSequencer() { owned.reset(); }

    KXExposedParameter& parameter (int index) const { return *parameters[static_cast<size_t> (index)]; }

    std::array<KXExposedParameter*, KXSequencer::numHostParameters> parameters{};
    std::unique_ptr<KXProcessor> processor = std::make_unique<KXProcessor>();
    std::unique_ptr<KXSequencer> owned = std::make_unique<KXSequencer> (nullptr, nullptr);
    KXSequencer& sequencer = *owned;
};
/** A hosted sequencer with a record of its notifications and of what its host receives. */
struct WatchedSequencer
{
    HostedSequencer hosted;
    SequencerEvents events{hosted.sequencer};
    HostGestures host{*hosted.processor};
};
} // namespace KXTest
