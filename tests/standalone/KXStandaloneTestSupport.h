#pragma once

#include <memory>

#include <juce_audio_utils/juce_audio_utils.h>

#include "foundation/KXSafeXml.h"
#include "foundation/KXStorage.h"
#include "standalone/KXStandaloneHolder.h"
#include "support/KXTestHelpers.h"

namespace KXTest
{
/** The standalone program's settings file and the copy of an unreadable one. */
inline juce::File settingsFile()
{
    return KXStorage::getInstance().dataFolder.getChildFile (KXStandaloneHolder::settingsFileName);
}

inline juce::File unreadableSettingsFile()
{
    return KXStorage::getInstance().dataFolder.getChildFile (KXStandaloneHolder::unreadableSettingsFileName);
}

/** Starts the next holder as on a machine where the program never ran. */
inline void removeSettings()
{
    pumpMessages();
    KXStorage::getInstance().dataFolder.deleteRecursively();
}

/** Writes a settings file for the next holder to read. */
inline void writeSettings (const juce::String& text)
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText (text);
}

/** Reads a file written by the program. */
inline std::unique_ptr<juce::XmlElement> readXml (const juce::File& file)
{
    return KXSafeXml::parseFile (file);
}

/** The tag names of an element's children, in order, joined by spaces. */
inline juce::String childTags (const juce::XmlElement& element)
{
    juce::StringArray tags;

    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());

    return tags.joinIntoString (" ");
}

/** The attribute names of an element, in order, joined by spaces. */
inline juce::String attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names.joinIntoString (" ");
}
} // namespace KXTest
