#pragma once

#include <functional>

#include <juce_events/juce_events.h>

/** Steps a value from one end to another at a fixed tick rate, handing every new value to
    onValue and announcing the end through onFinished in the tick of the last value. */
template <typename ValueType> class KXAnimator : public juce::Timer
{
public:
    /** Stopped first, so that no callback runs once the animator is gone. */
    ~KXAnimator() override { stopTimer(); }

    /** Starts a run (or restarts the running one) from `from`; the first value comes with the
        first tick and is one increment past `from`. */
    void animate (ValueType from, ValueType to)
    {
        stepsLeft = numSteps;
        // A run of no steps only finishes; it must not divide by zero.
        increment = numSteps > 0 ? (to - from) / static_cast<ValueType> (numSteps) : ValueType();
        value = from;
        startTimerHz (frequencyHz);
    }

    void timerCallback() override
    {
        const int previous = stepsLeft;
        stepsLeft = previous - 1;

        if (previous > 0)
        {
            value += increment;

            if (onValue)
                onValue (value);

            // onValue may have started a new run.
            if (stepsLeft > 0)
                return;
        }

        if (isTimerRunning())
        {
            stopTimer();

            if (onFinished)
                onFinished();
        }
    }

    std::function<void (ValueType)> onValue;
    std::function<void()> onFinished;
    int stepsLeft = 0;
    int numSteps = 100;
    int frequencyHz = 100;
    ValueType increment{};
    ValueType value{};
};

extern template class KXAnimator<float>;
