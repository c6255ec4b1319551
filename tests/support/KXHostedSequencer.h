#pragma once

#include <memory>

#include "engine/KXProcessor.h"
#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"
#include "support/KXHostGestures.h"
#include "support/KXSequencerEvents.h"

namespace KXTest
{
/** A plug-in instance's sequencer with its seventeen host parameters registered, as a host
    sees them. */
struct HostedSequencer
{
    KXExposedParameter& parameter (int index) const
    {
        return *static_cast<KXExposedParameter*> (processor->getParameters().getUnchecked (index));
    }

    std::unique_ptr<KXProcessor> processor = std::make_unique<KXProcessor>();
    KXSequencer& sequencer = *processor->manager.sequencer;
};

/** A hosted sequencer with a record of its notifications and of what its host receives. */
struct WatchedSequencer
{
    HostedSequencer hosted;
    SequencerEvents events{hosted.sequencer};
    HostGestures host{*hosted.processor};
};
} // namespace KXTest
