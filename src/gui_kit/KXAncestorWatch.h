#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** Registers a component listener with every component that a component sits in. A move of the
    window that holds it, or a change of visibility above it, leaves the component's own bounds
    and flags as they were: only its ancestors report them. The owner calls watch() again when
    its parents change (from parentHierarchyChanged); the destructor stops listening. */
class KXAncestorWatch
{
public:
    explicit KXAncestorWatch (juce::ComponentListener& listenerToAdd);
    ~KXAncestorWatch();

    /** Listens to every component the child sits in now, and to none it sat in before. */
    void watch (const juce::Component& child);

    /** Stops listening to all of them. */
    void stop();

    /** Whether the component is one of those listened to. */
    bool isWatching (const juce::Component& component) const;

private:
    juce::ComponentListener& listener;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;

    JUCE_DECLARE_NON_COPYABLE (KXAncestorWatch)
};
