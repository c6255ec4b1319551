#pragma once

#include <memory>

class KXExposedParameter;
class KXPlayhead;
class KXProcessor;
class KXSequencer;

/** Builds and owns the models of one plug-in instance. */
class KXManager
{
public:
    KXManager (KXProcessor* owner, KXPlayhead& instancePlayhead);
    ~KXManager();

    /** Reports a setting changed by anything but the host to its host parameter, as a change
        gesture of its own sent from the message thread. From any other thread the push is
        posted, carrying the value of the moment; it is dropped when the parameter (and so the
        processor that owns it) is gone by then. Does nothing in the standalone program. */
    static void setExposedParameterValue (KXExposedParameter* parameter, float value);

    KXProcessor* const processor;
    KXPlayhead& playhead;
    std::unique_ptr<KXSequencer> sequencer;
};
