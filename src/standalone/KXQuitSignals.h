#pragma once

#include <functional>

#include <juce_events/juce_events.h>

/** Turns SIGTERM and SIGINT into a call on the message thread, so that a program asked to stop
    by its system (a session ending, Ctrl+C in a terminal) shuts down in order and keeps its
    settings. One object at a time; the signals' earlier handlers come back when it goes. */
class KXQuitSignals
{
public:
    explicit KXQuitSignals (std::function<void()> onQuitRequested);
    ~KXQuitSignals();

private:
    std::function<void()> onQuit;
    int pipeEnds[2] = {-1, -1};

    JUCE_DECLARE_NON_COPYABLE (KXQuitSignals)
};
