#pragma once

class KXExposedParameter;

/** Where the sequencer reports the settings that anything but the host changed, so that the host
    follows them. The sequencer's owner implements it; the sequencer knows nothing else of it. */
class KXHostValueReporter
{
public:
    virtual ~KXHostValueReporter() = default;

    /** Reports a parameter's value to the host. Called from any thread, the audio thread
        included: it must neither allocate nor wait there. */
    virtual void reportToHost (KXExposedParameter& parameter, float value) = 0;
};
