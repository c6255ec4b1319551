/*
 * Builds the sequencer, applies the simple settings through one shared change path, and serves the
 * lock-free step reads and the full-state announcement to listeners. Each setter hands
 * changeSetting a repeat of itself, the field, the new value, its host parameter key, a listener
 * event and a side effect. changeSetting takes the change lock, or leaves the repeat for when the
 * lock comes free. It then skips an unchanged value, stores the new one, runs the side effect,
 * queues the event and reports to the host unless the host made the change. announceState replays
 * every setting to one listener.
 */
#include "sequencer/KXSequencer.h"

#include <algorithm>

#include "engine/KXFilter.h"
#include "engine/KXRenderer.h"
#include "sequencer/KXSequencerInternals.h"

using namespace KXSequencerInternals;

//==============================================================================
KXSequencer::KXSequencer (KXHostValueReporter* hostValues, KXPlayhead* instancePlayhead)
    : hostValueReporter (hostValues), playhead (instancePlayhead)
{
    // The audio thread regenerates and takes momentary snapshots; with the capacity of the
    // longest sequence reserved, refilling the orders never allocates there.
    for (auto* orders : {&fixedSteps, &momentaryFixedSteps})
        for (auto& order : *orders)
            order.reserve (maxSteps);

    writeTriggerNotes();
    // The renderer is given this sequencer and the instance's playhead; the sequencer owns it and
    // the filter, so both go when it does.
    renderer = std::make_unique<KXRenderer> (this, playhead);
    filter = std::make_unique<KXFilter>();
    // When the listener queue has refused notifications, a listener is caught up with the whole
    // current state through announceState instead of the lost events.
    listeners.setCatchUpCall ([this] (Listener& l) { announceState (l); });
}

KXSequencer::~KXSequencer()
{
    // Queued listener calls capture this, so they are cancelled before any member is destroyed.
    listeners.cancelPendingCalls();
}

//==============================================================================
template <typename T, typename Repeat, typename Event, typename SideEffect>
void KXSequencer::changeSetting (Repeat repeat, KXRelaxed::Atomic<T>& field, T value, bool fromHost,
                                 HostParameter parameter, Event event, SideEffect sideEffect)
{
    // Compared under the lock: a kept change that runs first may have changed the field.
    const KXChangeLock::Scope scope (lock, parameter, repeat);

    // A false scope means the lock was busy and the repeat was kept. An equal value returns with
    // no event and no host report. For example, setDryWet (0.5, false) while dryWet is already 0.5
    // sends nothing.
    if (!scope || field.get() == value)
        return;

    // The side effect runs after the store because the filter side effects read the field back,
    // such as filter->setFrequency (filterFrequency.get()).
    field.set (value);
    sideEffect();
    // The event reads the field when it runs on the message thread, so a listener gets the value
    // current then, which may differ from value.
    listeners.call (std::move (event));

    // A change made by the host is not echoed back to it; every other change is reported under the
    // parameter's key.
    if (!fromHost)
        pushToHost (parameter);
}

namespace
{
// For setters whose change needs nothing beyond the store, the event and the host report.
constexpr auto noSideEffect = [] {};
}

void KXSequencer::setDryWet (double value, bool fromHost)
{
    // Each repeat captures its own arguments. A kept change therefore replays the same value and
    // fromHost flag once the lock is free, and it passes the unchanged-value check again at that
    // time.
    changeSetting ([this, value, fromHost] { setDryWet (value, fromHost); }, dryWet, value, fromHost, dryWetParameter,
                   [this] (Listener& l) { l.dryWetChanged (dryWet.get()); }, noSideEffect);
}

void KXSequencer::setSlicedDuration (double value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setSlicedDuration (value, fromHost); }, slicedDuration, value, fromHost,
                   slicedDurationParameter, [this] (Listener& l) { l.slicedDurationChanged (slicedDuration.get()); },
                   noSideEffect);
}

void KXSequencer::setFadesBetweenSlices (double value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setFadesBetweenSlices (value, fromHost); }, fadesBetweenSlices, value,
                   fromHost, fadesBetweenSlicesParameter,
                   [this] (Listener& l) { l.fadesBetweenSlicesChanged (fadesBetweenSlices.get()); }, noSideEffect);
}

void KXSequencer::setQuantization (KXNoteLength value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setQuantization (value, fromHost); }, quantization, value, fromHost,
                   quantizationParameter, [this] (Listener& l) { l.quantizationChanged (quantization.get()); },
                   noSideEffect);
}

void KXSequencer::setMotion (KXMotion value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setMotion (value, fromHost); }, motion, value, fromHost, motionParameter,
                   [this] (Listener& l) { l.motionChanged (motion.get()); }, noSideEffect);
}

void KXSequencer::setInfinitySteps (std::uint8_t value, bool fromHost)
{
    // Changing the number of infinity steps restarts infinityCounter at zero; switching infinity
    // on or off does the same.
    changeSetting ([this, value, fromHost] { setInfinitySteps (value, fromHost); }, infinitySteps, value, fromHost,
                   infinityStepsParameter, [this] (Listener& l) { l.infinityStepsChanged (infinitySteps.get()); },
                   [this] { infinityCounter = 0; });
}

void KXSequencer::setInfinityActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setInfinityActive (value, fromHost); }, infinityActive, value, fromHost,
                   infinityActiveParameter, [this] (Listener& l) { l.infinityActiveChanged (infinityActive.get()); },
                   [this] { infinityCounter = 0; });
}

void KXSequencer::setStereoSequencerActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setStereoSequencerActive (value, fromHost); }, stereoSequencerActive,
                   value, fromHost, stereoSequencerActiveParameter,
                   [this] (Listener& l) { l.stereoSequencerActiveChanged (stereoSequencerActive.get()); },
                   noSideEffect);
}

void KXSequencer::setLinkSequencersActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setLinkSequencersActive (value, fromHost); }, linkSequencersActive, value,
                   fromHost, linkSequencersActiveParameter,
                   [this] (Listener& l) { l.linkSequencersActiveChanged (linkSequencersActive.get()); }, noSideEffect);
}

void KXSequencer::setLockStepsActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setLockStepsActive (value, fromHost); }, lockStepsActive, value, fromHost,
                   lockStepsActiveParameter, [this] (Listener& l) { l.lockStepsActiveChanged (lockStepsActive.get()); },
                   noSideEffect);
}

void KXSequencer::setBypassActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setBypassActive (value, fromHost); }, bypassActive, value, fromHost,
                   bypassParameter, [this] (Listener& l) { l.baypassChanged (bypassActive.get()); }, noSideEffect);
}

void KXSequencer::setRandomType (KXRandomType value)
{
    // The random type has no host parameter; it passes fromHost false and uses noHostParameter as
    // its change key.
    changeSetting ([this, value] { setRandomType (value); }, randomType, value, false, noHostParameter,
                   [this] (Listener& l) { l.randomTypeChanged (randomType.get()); }, noSideEffect);
}

void KXSequencer::setFilterFrequency (float hertz, bool fromHost)
{
    // After the store, the filter is handed the new frequency in hertz; resonance, type and active
    // follow the same pattern.
    changeSetting ([this, hertz, fromHost] { setFilterFrequency (hertz, fromHost); }, filterFrequency, hertz, fromHost,
                   filterFrequencyParameter, [this] (Listener& l) { l.filterFrequencyChanged (filterFrequency.get()); },
                   [this] { filter->setFrequency (filterFrequency.get()); });
}

void KXSequencer::setFilterResonance (float value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setFilterResonance (value, fromHost); }, filterResonance, value, fromHost,
                   filterResonanceParameter, [this] (Listener& l) { l.filterResonanceChanged (filterResonance.get()); },
                   [this] { filter->setResonance (filterResonance.get()); });
}

void KXSequencer::setFilterType (KXFilterType value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setFilterType (value, fromHost); }, filterType, value, fromHost,
                   filterTypeParameter, [this] (Listener& l) { l.filterTypeChanged (filterType.get()); },
                   [this] { filter->setType (filterType.get()); });
}

void KXSequencer::setFilterActive (bool value, bool fromHost)
{
    changeSetting ([this, value, fromHost] { setFilterActive (value, fromHost); }, filterActive, value, fromHost,
                   filterActiveParameter, [this] (Listener& l) { l.filterActiveChanged (filterActive.get()); },
                   [this] { filter->setActive (filterActive.get()); });
}

//==============================================================================
KXStep KXSequencer::getStep (std::uint8_t side, int index) const noexcept
{
    // An index outside 0..63 returns a default step instead of reading past the array; all 64
    // slots stay readable beyond the current length.
    if (!juce::isPositiveAndBelow (index, maxSteps))
        return {};

    // Read without the lock, so the step may come from a sequence half way through an edit.
    return loadStep ((side == 0 ? leftSequence : rightSequence)[static_cast<size_t> (index)]);
}

int KXSequencer::getNumOfSteps() const noexcept
{
    // The stored index is clamped to maxNumOfStepsIndex, so an index past the table reads its last
    // entry instead of beyond it.
    return KXGlobal::numOfSteps[std::min (numOfStepsIndex.get(), maxNumOfStepsIndex)];
}

KXStep KXSequencer::getBaseStep (std::uint8_t side, int index) const
{
    // The base sequences are written under the lock only, so unlike getStep this read takes it
    // too.
    const KXChangeLock::ScopedLockType sl (lock);

    if (!juce::isPositiveAndBelow (index, maxSteps))
        return {};

    // Any side other than 0 maps to the right base, at index 1.
    return baseSequence[side == 0 ? 0 : 1][static_cast<size_t> (index)];
}

std::vector<int> KXSequencer::getFixedSteps (std::uint8_t side) const
{
    const KXChangeLock::ScopedLockType sl (lock);
    // Returns a copy, so the caller can use the order after the lock is released.
    return fixedSteps[side == 0 ? 0 : 1];
}

void KXSequencer::notifySequencesUpdated()
{
    // The event carries no data; a listener reads the steps itself.
    listeners.call ([] (Listener& l) { l.sequencesWereUpdated(); });
}

void KXSequencer::announceState (Listener& l)
{
    // The length first, as a window mirrors it when it opens: it is no change of length, so the
    // played range stays as it is.
    l.numOfStepsIndexChanged (numOfStepsIndex.get(), false);
    l.sequenceRangeChanged (sequenceRange.get());
    l.sequencesWereUpdated();
    l.dryWetChanged (dryWet.get());
    l.slicedDurationChanged (slicedDuration.get());
    l.fadesBetweenSlicesChanged (fadesBetweenSlices.get());
    l.quantizationChanged (quantization.get());
    l.motionChanged (motion.get());
    l.infinityStepsChanged (infinitySteps.get());
    l.infinityActiveChanged (infinityActive.get());
    l.stereoSequencerActiveChanged (stereoSequencerActive.get());
    l.linkSequencersActiveChanged (linkSequencersActive.get());
    l.lockStepsActiveChanged (lockStepsActive.get());
    l.complexityChanged (complexity.get());

    // Both sides are announced even when linked, each with the start-moved flag stored for it.
    for (std::uint8_t side = 0; side < 2; ++side)
        l.randomRangeChanged (side, randomRange[side].get(), randomRangeStartMoved[side].get());

    l.randomTypeChanged (randomType.get());
    l.baypassChanged (bypassActive.get());

    // A pressed pad is stored as itself and a released one as -1 - pad. For example, -4 decodes to
    // pad 3 released, and the initial -1 decodes to pad 0 released.
    const auto pad = densityPadState.get();
    l.momentaryDensityChanged (pad >= 0 ? pad : -1 - pad, pad >= 0);

    l.triggerRootNoteChanged (triggerRootNoteIndex.get());
    l.filterFrequencyChanged (filterFrequency.get());
    l.filterResonanceChanged (filterResonance.get());
    l.filterTypeChanged (filterType.get());
    l.filterActiveChanged (filterActive.get());
}
