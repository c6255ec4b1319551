/*
 * Checks where KXStorage places its data, presets and factory-preset folders: under the test home
 * for the shared instance, and under given library and music folders with the layout flag on or
 * off.
 */
#include <gtest/gtest.h>

#include "foundation/KXStorage.h"
#include "support/KXTestHelpers.h"

TEST (KXStorage, FoldersUnderTheUsersHome)
{
    const auto home = KXTest::home();
    // The tests run with a home under /tmp, so paths never point into a real home.
    ASSERT_TRUE (home.getFullPathName().startsWith ("/tmp/vellip-test-home-"));

    const auto& storage = KXStorage::getInstance();
    EXPECT_EQ (storage.dataFolder, home.getChildFile (".config/Korlendaxis/Vellip"));
    EXPECT_EQ (storage.presetsFolder, home.getChildFile ("Music/Korlendaxis/Vellip/Presets"));
    EXPECT_EQ (storage.factoryFolder, home.getChildFile ("Music/Korlendaxis/Vellip/Presets/Factory"));
    // Reading the paths must not create the folders.
    EXPECT_FALSE (storage.presetsFolder.exists()) << "computing paths creates nothing";
}

TEST (KXStorage, OneObjectForEveryCaller)
{
    EXPECT_EQ (&KXStorage::getInstance(), &KXStorage::getInstance());
}

TEST (KXStorage, MacAndWindowsLayouts)
{
    const juce::File library ("/Users/u/Library"), music ("/Users/u/Music");
    const KXStorage mac (library, music, true);
    EXPECT_EQ (mac.dataFolder.getFullPathName(), "/Users/u/Library/Application Support/Korlendaxis/Vellip");
    EXPECT_EQ (mac.presetsFolder.getFullPathName(), "/Users/u/Music/Korlendaxis/Vellip/Presets");
    EXPECT_EQ (mac.factoryFolder.getFullPathName(), "/Users/u/Music/Korlendaxis/Vellip/Presets/Factory");

    const KXStorage plain (juce::File ("/home/u/AppData"), music, false);
    EXPECT_EQ (plain.dataFolder.getFullPathName(), "/home/u/AppData/Korlendaxis/Vellip");
}
