/*
 * Checks the decoded image table. Every SVG and PNG resource in the embedded binary data becomes
 * one map entry, keyed by its resource name without the suffix. Lookups must match that name
 * exactly, including case. Each paired on and off icon must render visibly and differently.
 */
#include <BinaryData.h>
#include <gtest/gtest.h>

#include "foundation/KXImages.h"

TEST (KXImages, EverySvgAndPngDecodes)
{
    const auto& map = KXImages::images().map;
    EXPECT_EQ (map.size(), 90u);

    for (const auto& [name, drawable] : map)
    {
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String resource (BinaryData::namedResourceList[i]);
        const bool isImage = resource.endsWith ("_svg") || resource.endsWith ("_png");
        // Resource names end in a 4-character suffix such as "_svg", so "dice_on_svg" is looked up
        // as "dice_on"; resources that are not images must be absent.
        EXPECT_EQ (map.count (resource.dropLastCharacters (4)), isImage ? 1u : 0u) << resource;
    }
}

TEST (KXImages, LookupByNameWithoutSuffix)
{
    auto* dice = KXImages::get ("dice_on");
    ASSERT_NE (dice, nullptr);
    EXPECT_EQ (dice, KXImages::get ("dice_on")) << "decoded once, handed out every time";
    EXPECT_NE (dice, KXImages::get ("dice_off"));

    // Only the bare, exactly cased name finds an entry; a suffix, other casing, an empty name or
    // an unknown name gives nullptr.
    EXPECT_EQ (KXImages::get ("dice_on_svg"), nullptr);
    EXPECT_EQ (KXImages::get ("Dice_On"), nullptr);
    EXPECT_EQ (KXImages::get ("DICE_ON"), nullptr);
    EXPECT_EQ (KXImages::get (""), nullptr);
    EXPECT_EQ (KXImages::get ("pointer_down_off"), nullptr);
    EXPECT_EQ (KXImages::get ("LeagueSpartanRegular"), nullptr);

    auto* warning = KXImages::get ("warning");
    ASSERT_NE (warning, nullptr);
    // get returns the pointer owned by the map's entry.
    EXPECT_EQ (warning, KXImages::images().map.at ("warning").get());

    auto* picture = KXImages::get ("Icon256");
    ASSERT_NE (picture, nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (picture), nullptr);
}

TEST (KXImages, IconsDrawVisiblyAndStatesDiffer)
{
    auto render = [] (const juce::String& name)
    {
        // A cleared 32 by 32 ARGB image starts fully transparent, so any pixel with alpha was
        // drawn by the icon.
        juce::Image image (juce::Image::ARGB, 32, 32, true);
        juce::Graphics g (image);
        KXImages::get (name)->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return image;
    };

    for (const auto& [name, drawable] : KXImages::images().map)
    {
        // Only _off names that have a matching _on entry are compared; all others are skipped.
        if (! name.endsWith ("_off"))
            continue;

        const auto onName = name.dropLastCharacters (4) + "_on";
        if (KXImages::get (onName) == nullptr)
            continue;

        const auto off = render (name), on = render (onName);
        int inked = 0, different = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                inked += off.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
                different += off.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;
            }

        EXPECT_GT (inked, 20) << name;
        // More than 40 of the 1024 pixels must differ, so the two states can be told apart.
        EXPECT_GT (different, 40) << name << " and " << onName << " look alike";
    }
}
