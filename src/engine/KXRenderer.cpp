#include "engine/KXRenderer.h"

#include <cmath>

#include "engine/KXPlayhead.h"
#include "foundation/KXGlobal.h"
#include "sequencer/KXSequencer.h"

namespace
{
constexpr int lastStepIndex = KXSequencer::maxSteps - 1;

// A step shorter than a sample means nothing; one longer than 2^30 samples (hours) would
// overflow the sample counts. Both only come from absurd tempos.
constexpr double shortestStepSamples = 1.0;
constexpr double longestStepSamples = 1073741824.0;

// How far from a step's end computed from the step length the phases are tested first.
constexpr size_t guessMargin = 2;

float limitUnit (double value, float fallback) noexcept
{
    return std::isfinite (value) ? static_cast<float> (juce::jlimit (0.0, 1.0, value)) : fallback;
}
} // namespace

KXRenderer::KXRenderer (KXSequencer* owner, KXPlayhead* instancePlayhead)
    : sequencer (owner), playhead (instancePlayhead)
{
}

KXRenderer::~KXRenderer() = default;

void KXRenderer::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);

    for (auto& engine : engines)
        engine.prepare (newSampleRate);

    reset();
    prepared = true;
}

void KXRenderer::reset() noexcept
{
    for (auto& engine : engines)
        engine.reset();

    // Back to stopped: the next playing sample starts the sequence afresh at its position.
    wasPlaying = false;
    lastFraction = 0.0;
}

void KXRenderer::process (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    if (!prepared)
        return;

    const auto numEngines = juce::jmin (chunk.getNumChannels(), static_cast<size_t> (numChannelEngines));
    const auto numSamples = chunk.getNumSamples();

    readSettings();
    refreshSteps();

    const auto playing = playhead->isPlaying();
    const auto position = playhead->getSamplePosition();

    float* channels[numChannelEngines]{};
    for (size_t k = 0; k < numEngines; ++k)
        channels[k] = chunk.getChannelPointer (k);

    // The transition test runs for every sample; the engines then render the run of samples up
    // to the next transition in one go, since nothing changes for them in between.
    for (size_t i = 0; i < numSamples;)
    {
        const auto samplePosition = position + static_cast<std::int64_t> (i);
        double phase = 0.0;

        if (needsTransition (samplePosition, playing, phase))
        {
            transition (playing, samplePosition, phase);

            if (wasPlaying)
                lastFraction = phase - std::floor (phase);
        }

        const auto end = findNextTransition (position, i + 1, numSamples, playing);

        for (size_t k = 0; k < numEngines; ++k)
            engines[k].process (channels[k] + i, static_cast<int> (end - i), steps[k]);

        i = end;
    }
}

bool KXRenderer::needsTransition (std::int64_t samplePosition, bool playing, double& phase) noexcept
{
    if (samplePosition < 0)
        return false;

    phase = static_cast<double> (samplePosition) / settings.stepLength;
    const auto fraction = phase - std::floor (phase);

    if (playing != wasPlaying || lastFraction > fraction)
        return true;

    // Kept for the next sample's test; without it no step would ever advance.
    if (wasPlaying)
        lastFraction = fraction;

    return false;
}

size_t KXRenderer::findNextTransition (std::int64_t position, size_t from, size_t numSamples, bool playing) noexcept
{
    // Stopped and staying stopped: the last fraction is 0, no sample can need a transition.
    if (!playing && !wasPlaying)
        return numSamples;

    const auto phaseAt = [&] (size_t index)
    { return static_cast<double> (position + static_cast<std::int64_t> (index)) / settings.stepLength; };

    for (auto index = from; index < numSamples;)
    {
        // Nothing changes before the position reaches 0.
        if (const auto samplePosition = position + static_cast<std::int64_t> (index); samplePosition < 0)
        {
            index += static_cast<size_t> (juce::jmin (-samplePosition, static_cast<std::int64_t> (numSamples - index)));
            continue;
        }

        double phase = 0.0;
        if (needsTransition (position + static_cast<std::int64_t> (index), playing, phase))
            return index;

        // The phase never decreases, so within a step the fraction only grows and no sample
        // passes the test until the step's whole part changes: find that sample by bisection,
        // and give the last fraction the value the sample before it leaves.
        const auto whole = std::floor (phase);
        auto low = index, high = numSamples;
        auto lowPhase = phase;

        // The step's end in samples narrows the bisection to a few samples around it (mostly to
        // the chunk's last sample alone), but only where the phases confirm it: the product is
        // rounded, and far from 0 so is the position.
        if (const auto guess = std::ceil ((whole + 1.0) * settings.stepLength) - static_cast<double> (position);
            guess > static_cast<double> (index + guessMargin))
        {
            const auto near = guess - guessMargin < static_cast<double> (numSamples - 1)
                                  ? static_cast<size_t> (guess) - guessMargin
                                  : numSamples - 1;

            if (const auto nearPhase = phaseAt (near); std::floor (nearPhase) <= whole)
            {
                low = near;
                lowPhase = nearPhase;
            }

            if (const auto beyond = near + 2 * guessMargin; beyond < high && std::floor (phaseAt (beyond)) > whole)
                high = beyond;
        }

        while (high - low > 1)
        {
            const auto middle = low + (high - low) / 2;

            if (const auto middlePhase = phaseAt (middle); std::floor (middlePhase) > whole)
            {
                high = middle;
            }
            else
            {
                low = middle;
                lowPhase = middlePhase;
            }
        }

        if (low > index)
            lastFraction = lowPhase - std::floor (lowPhase);

        index = high;
    }

    return numSamples;
}

void KXRenderer::publishPosition() noexcept
{
    const auto lengthIndex = juce::jlimit (0, static_cast<int> (KXGlobal::numOfSteps.size()) - 1,
                                           static_cast<int> (sequencer->numOfStepsIndex.get()));
    const auto numSteps = static_cast<double> (KXGlobal::numOfSteps[static_cast<size_t> (lengthIndex)]);

    // Parked while stopped: the position is the step itself.
    const auto part = !wasPlaying ? 0.0 : direction == forward ? lastFraction : 1.0 - lastFraction;

    // Plain stores: the window only needs to see each value whole, and a full barrier per chunk
    // would cost more than the rest of this function.
    sequencer->currentStep.store (static_cast<double> (currentStep), std::memory_order_release);
    sequencer->playPosition.store ((currentStep + part) / numSteps, std::memory_order_release);
}

void KXRenderer::readSettings() noexcept
{
    // Limited here too: a restored state may hold anything.
    const auto range = sequencer->sequenceRange.get();
    settings.last = juce::jmin (static_cast<int> (range.getEnd()), lastStepIndex);
    settings.first = juce::jmin (static_cast<int> (range.getStart()), settings.last);

    const auto motion = static_cast<int> (sequencer->motion.get());
    settings.motion = motion >= 0 && motion <= static_cast<int> (KXMotion::pingPong) ? motion : 0;

    settings.stereo = sequencer->stereoSequencerActive.get();
    settings.gate = limitUnit (sequencer->slicedDuration.get(), 1.0f);
    settings.fades = static_cast<double> (limitUnit (sequencer->fadesBetweenSlices.get(), 0.5f));
    settings.infinityActive = sequencer->infinityActive.get();
    settings.infinitySteps = juce::jmax (1, static_cast<int> (sequencer->infinitySteps.get()));

    const auto length = playhead->getStepLength (static_cast<int> (sequencer->quantization.get()));
    settings.stepLength =
        std::isfinite (length) ? juce::jlimit (shortestStepSamples, longestStepSamples, length) : longestStepSamples;
}

void KXRenderer::refreshSteps() noexcept
{
    const auto next = lookAheadStep();

    for (int k = 0; k < numChannelEngines; ++k)
    {
        auto& step = steps[static_cast<size_t> (k)];
        step.length = settings.stepLength;
        step.repeats = repeatsAt (k, currentStep);
        step.lookAheadRepeats = repeatsAt (k, next);
        step.gate = settings.gate;
        step.fades = settings.fades;
        step.playing = wasPlaying;
    }
}

int KXRenderer::repeatsAt (int engine, int step) const noexcept
{
    const auto side = static_cast<std::uint8_t> (engine == 1 && settings.stereo ? 1 : 0);
    const auto repeats = static_cast<int> (sequencer->getNumOfRepeats (side, step));
    return juce::jlimit (static_cast<int> (KXStep::minRepeats), static_cast<int> (KXStep::maxRepeats), repeats);
}

int KXRenderer::lookAheadStep() const noexcept
{
    switch (static_cast<KXMotion> (settings.motion))
    {
    case KXMotion::backward:
        return moveBackward (currentStep);
    case KXMotion::pingPong:
        // At an end the look-ahead sees the neighbouring step, although the advance plays
        // the end step twice.
        if (direction == forward)
            return currentStep == settings.last ? moveBackward (currentStep) : moveForward (currentStep);
        return currentStep == settings.first ? moveForward (currentStep) : moveBackward (currentStep);
    case KXMotion::forward:
    default:
        return moveForward (currentStep);
    }
}

int KXRenderer::moveForward (int step) const noexcept
{
    const auto next = step + 1;
    return next >= settings.first && next <= settings.last ? next : settings.first;
}

int KXRenderer::moveBackward (int step) const noexcept
{
    const auto next = step - 1;
    return next >= settings.first && next <= settings.last ? next : settings.last;
}

void KXRenderer::transition (bool playing, std::int64_t samplePosition, double phase) noexcept
{
    if (playing && !wasPlaying)
        start (samplePosition, phase);
    else if (playing)
        advance();
    else if (wasPlaying)
        stop();

    wasPlaying = playing;
    refreshSteps();

    for (auto& engine : engines)
        engine.finishTransition (playing);
}

void KXRenderer::start (std::int64_t samplePosition, double phase) noexcept
{
    const auto span = settings.last - settings.first;
    const auto count = static_cast<double> (span + 1);
    const auto m = static_cast<int> (std::fmod (phase, count));

    // Derived from the absolute position, so that a start anywhere in the host's timeline lands
    // on the step that would be playing had the sequence run from position 0.
    switch (static_cast<KXMotion> (settings.motion))
    {
    case KXMotion::backward:
        currentStep = settings.last - m;
        direction = backward;
        break;
    case KXMotion::pingPong:
        if (static_cast<int> (std::fmod (phase, 2.0 * count)) > span)
        {
            currentStep = settings.last - m;
            direction = backward;
        }
        else
        {
            currentStep = settings.first + m;
            direction = forward;
        }
        break;
    case KXMotion::forward:
    default:
        currentStep = settings.first + m;
        direction = forward;
        break;
    }

    refreshSteps();

    // The samples of the step already gone, taken from the position itself: step length ×
    // fraction can come out a hair under a whole number and lose a sample to the truncation.
    const auto into = std::fmod (static_cast<double> (samplePosition), settings.stepLength);

    for (size_t k = 0; k < engines.size(); ++k)
        engines[k].start (into, steps[k]);
}

void KXRenderer::advance() noexcept
{
    for (auto& engine : engines)
        engine.advance();

    countInfinityCycle();

    const auto motion = static_cast<KXMotion> (settings.motion);
    const auto previousDirection = direction;

    if (motion == KXMotion::forward)
        direction = forward;
    else if (motion == KXMotion::backward)
        direction = backward;
    else if (currentStep == settings.last)
        direction = backward;
    else if (currentStep == settings.first)
        direction = forward;

    // A change of direction plays the step once more: both ends of a ping-pong twice in a row,
    // and a switch of motion repeats the step.
    if (direction == previousDirection)
        currentStep = direction == forward ? moveForward (currentStep) : moveBackward (currentStep);

    lastFraction = 0.0;
}

void KXRenderer::countInfinityCycle() noexcept
{
    if (!settings.infinityActive || currentStep == lastCountedStep)
        return;

    lastCountedStep = currentStep;

    const auto motion = static_cast<KXMotion> (settings.motion);
    const auto atCycleEnd = (motion != KXMotion::backward && currentStep == settings.last) ||
                            (motion != KXMotion::forward && currentStep == settings.first);

    if (!atCycleEnd)
        return;

    auto& counter = sequencer->infinityCounter;
    counter.set (counter.get() + 1);

    // "At least": the window may lower the count (or reset the counter) at any time.
    if (counter.get() >= settings.infinitySteps)
    {
        if (!sequencer->momentaryActive.get())
            sequencer->generateRandomSequence();

        counter.set (0);
    }
}

void KXRenderer::stop() noexcept
{
    const auto rampSamples = static_cast<int> (sampleRate * stopRampSeconds);

    for (auto& engine : engines)
        engine.stop (rampSamples);

    if (static_cast<KXMotion> (settings.motion) == KXMotion::backward)
    {
        currentStep = settings.last;
    }
    else
    {
        currentStep = settings.first;

        if (static_cast<KXMotion> (settings.motion) == KXMotion::pingPong)
            direction = forward;
    }

    lastFraction = 0.0;
}
