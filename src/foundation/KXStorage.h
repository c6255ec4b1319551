#pragma once

#include <juce_core/juce_core.h>

/** The process-wide folders: the per-user data folder and the preset folders. Only computes
    paths; creates nothing. */
class KXStorage
{
public:
    /** The single object, built on first use. */
    static const KXStorage& getInstance();

    /** The folders for the given user application-data and music folders; macLayout adds the
        "Application Support" level to the data folder. */
    KXStorage (const juce::File& applicationDataFolder, const juce::File& musicFolder, bool macLayout);

    const juce::File dataFolder;
    const juce::File presetsFolder;
    const juce::File factoryFolder;
};
