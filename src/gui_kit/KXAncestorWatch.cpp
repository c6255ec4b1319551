/*
 * Keeps one listener registered on each ancestor of a component, from its parent up to the top.
 * The ancestors are held as SafePointers, so any deleted in the meantime are skipped when stop()
 * unregisters.
 */
#include "KXAncestorWatch.h"

#include <algorithm>

KXAncestorWatch::KXAncestorWatch (juce::ComponentListener& listenerToAdd) : listener (listenerToAdd) {}

KXAncestorWatch::~KXAncestorWatch()
{
    stop();
}

void KXAncestorWatch::watch (const juce::Component& child)
{
    // Unregistering the old chain first means that watching again after a reparent leaves no
    // listener on a former ancestor.
    stop();

    for (auto* ancestor = child.getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        ancestor->addComponentListener (&listener);
        watched.emplace_back (ancestor);
    }
}

void KXAncestorWatch::stop()
{
    for (auto& ancestor : watched)
        if (ancestor != nullptr)
            ancestor->removeComponentListener (&listener);

    watched.clear();
}

bool KXAncestorWatch::isWatching (const juce::Component& component) const
{
    return std::any_of (watched.begin(), watched.end(),
                        [&component] (const auto& ancestor) { return ancestor.getComponent() == &component; });
}
