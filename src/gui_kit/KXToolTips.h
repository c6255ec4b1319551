#pragma once

#include <unordered_map>

#include <juce_core/juce_core.h>

#include "foundation/KXParametersIDs.h"

/** The help text of every control that has one, by the control's component ID. */
class KXToolTips
{
public:
    using Table = std::unordered_map<juce::String, juce::String>;

private:
    static Table makeTable();

public:
    /** Read-only after load. An inline variable defined after the identifiers it is keyed by, so
        it is built after them, and a static initialiser anywhere that includes this header finds
        it complete, whatever the order in which the program's units are initialised. */
    static inline const Table toolTipsForIDs = makeTable();

    /** The help text of the control with that component ID, or an empty text when it has none. */
    static juce::String textFor (const juce::String& componentID);
};
