#pragma once

#include "manager/KXMidiMappingsManager.h"

namespace KXTest
{
/** Maps a control to a controller number as a loaded host state does, so that the MIDI input
    hears of it. */
inline void mapController (KXMidiMappingsManager& mappings, const juce::String& componentID, int number)
{
    juce::XmlElement state ("midiMappings");
    auto* mapping = state.createNewChildElement ("Map")->createNewChildElement ("M");
    mapping->setAttribute ("name", componentID);
    mapping->setAttribute ("cc", number);
    mappings.loadFromXml (&state, false);
}
} // namespace KXTest
