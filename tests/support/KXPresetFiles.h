#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/KXTestInstance.h"

namespace KXTest
{
/** Writes a text file with LF line ends, creating its folder. */
inline void writeFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
}

/** A file's bytes (empty for a missing file or a folder). */
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** A small preset document whose root carries the given tag. */
inline juce::String presetText (const juce::String& name, const juce::String& tag = "KXVellipTag")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " plugin-version=\"1.0.6\" name=\"" + name +
           "\" favorite=\"0\"><quickPresets/></" + tag + ">\n";
}

/** Runs the message loop until the shared pool has no job left, then delivers what they posted. */
inline void waitForPoolJobs (KXManager& manager)
{
    EXPECT_TRUE (pumpUntil ([&] { return manager.threadPool->getNumJobs() == 0; }, 20000));
    pumpMessages();
}

/** Every test starts on a machine without preset folders and leaves none behind. */
class FreshPresetFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never the real user's presets: those of every other program running would be shared.
        ASSERT_TRUE (KXStorage::getInstance().presetsFolder.isAChildOf (home()));
        removePresetFolders();
    }
    void TearDown() override { removePresetFolders(); }

    /** An instance whose library sees only the given user presets: an empty factory folder
        stops the factory install. */
    static std::unique_ptr<Instance> instanceWithUserPresets (const juce::StringArray& names)
    {
        const auto& storage = KXStorage::getInstance();
        EXPECT_TRUE (storage.factoryFolder.createDirectory().wasOk());

        for (const auto& name : names)
            writeFile (storage.presetsFolder.getChildFile (name + ".vlp"), presetText (name));

        return std::make_unique<Instance>();
    }
};
} // namespace KXTest
