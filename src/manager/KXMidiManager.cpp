#include "KXMidiManager.h"

KXMidiManager::KXMidiManager (DeviceLister deviceListerToUse) : deviceLister (std::move (deviceListerToUse))
{
    inputDevices = deviceLister();
    startTimer (pollIntervalMilliseconds);
}

KXMidiManager::~KXMidiManager()
{
    listeners.cancelPendingCalls();
    stopTimer();
}

void KXMidiManager::timerCallback()
{
    auto devices = deviceLister();

    // Array equality compares position by position, so a reordering counts as a change.
    if (devices.isEmpty() || devices == inputDevices)
        return;

    inputDevices = std::move (devices);
    listeners.call ([] (Listener& l) { l.midiInputsUpdated(); });
}
