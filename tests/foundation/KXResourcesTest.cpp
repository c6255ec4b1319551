/*
 * Checks the resource table generated into BinaryData: its count and mix of kinds, and that each
 * entry's bytes equal the source file it was built from. It also checks that no two names share a
 * lookup hash, that missing or case-changed names are not found, and what the fonts and the phrase
 * list contain. lookupHash reproduces the lookup's hash, so collisions can be found by hashing
 * every name without calling the lookup itself.
 */
#include <set>

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "foundation/KXFactoryPresets.h"

namespace
{
/** The resource folders of the source tree. */
juce::File resourcesFolder()
{
    return juce::File (VELLIP_RESOURCES_FOLDER);
}

juce::File sourceFileOf (const juce::String& originalName)
{
    // The kind folders are tried in order and the first existing file wins; when none has the
    // name, the empty File returned fails the existsAsFile assert in the caller.
    for (const auto* kind : { "icons", "images", "fonts", "presets", "phrases" })
        if (auto file = resourcesFolder().getChildFile (kind).getChildFile (originalName); file.existsAsFile())
            return file;

    return {};
}

/** The lookup's hash: 31 * h + b over the name's bytes, each byte taken as signed. */
juce::uint32 lookupHash (const char* name)
{
    juce::uint32 h = 0;
    // The cast through signed char makes bytes of 0x80 and up add a negative amount, which wraps
    // modulo 2^32; for "ab": 31 * 97 + 98 = 3105.
    for (; *name != 0; ++name)
        h = 31u * h + static_cast<juce::uint32> (static_cast<juce::int32> (static_cast<signed char> (*name)));
    return h;
}

juce::StringArray allNames()
{
    juce::StringArray names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        names.add (BinaryData::namedResourceList[i]);
    return names;
}
} // namespace

TEST (KXResources, TableHoldsEveryKindOfResource)
{
    const auto names = allNames();
    // 88 + 2 + 4 + 30 + 1 = 125, so the suffix counts below also prove every name ends in one of
    // the five suffixes.
    EXPECT_EQ (names.size(), 125);

    int svg = 0, png = 0, otf = 0, vlp = 0, txt = 0;
    for (const auto& name : names)
    {
        svg += name.endsWith ("_svg") ? 1 : 0;
        png += name.endsWith ("_png") ? 1 : 0;
        otf += name.endsWith ("_otf") ? 1 : 0;
        vlp += name.endsWith ("_vlp") ? 1 : 0;
        txt += name.endsWith ("_txt") ? 1 : 0;
    }

    EXPECT_EQ (svg, 88);
    EXPECT_EQ (png, 2);
    EXPECT_EQ (otf, 4);
    EXPECT_EQ (vlp, 30);
    EXPECT_EQ (txt, 1);

    for (const auto* required : { "Icon256_png", "Icon1024_png", "_5000_random_phrases_txt", "dice_on_svg",
                                  "reset_lock_off_svg", "Vellip_Logo_svg", "info_korlendaxis_logo_svg" })
        EXPECT_TRUE (names.contains (required)) << required;

    // This name must be absent from the table, while its _off counterpart above is required.
    EXPECT_FALSE (names.contains ("reset_lock_on_svg"));

    // Every factory preset must find its resource by the name it stores.
    for (const auto& preset : KXFactoryPresets::factoryPresets)
        EXPECT_TRUE (names.contains (preset.resourceName)) << preset.resourceName;
}

TEST (KXResources, EveryNameGivesTheBytesOfItsFile)
{
    // Asserted first, so a missing folder stops the test instead of reporting every resource as
    // missing.
    ASSERT_TRUE (resourcesFolder().isDirectory());

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        // Maps the table name back to its original file name, then searches the kind folders for
        // it.
        const auto file = sourceFileOf (BinaryData::getNamedResourceOriginalFilename (name));
        ASSERT_TRUE (file.existsAsFile()) << name;

        juce::MemoryBlock expected;
        ASSERT_TRUE (file.loadFileAsData (expected));

        // Starts at -1 so a lookup that never writes size is caught by the comparison below.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        // Asserting on equal sizes first keeps memcmp within both buffers.
        ASSERT_EQ (static_cast<size_t> (size), expected.getSize()) << name;
        EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0) << name;
    }
}

TEST (KXResources, NoTwoNamesShareALookupHash)
{
    // The lookup decides by the hash alone, so a shared hash would hand out the wrong resource.
    std::set<juce::uint32> hashes;
    // insert reports false for a hash already present, naming the resource that collides.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        EXPECT_TRUE (hashes.insert (lookupHash (BinaryData::namedResourceList[i])).second)
            << BinaryData::namedResourceList[i];

    EXPECT_EQ (hashes.count (0u), 0u) << "a resource would answer the empty name";
}

TEST (KXResources, NullEmptyUnknownAndCaseVariantNamesAreNotFound)
{
    // Covers null, a name without its suffix, the dotted file name, case variants, and names that
    // do not exist.
    const char* const missing[] = { nullptr, "", "dice_on", "dice_on.svg", "DICE_ON_SVG", "Dice_on_svg",
                                    "leaguespartanextrabold_otf", "_5000_RANDOM_PHRASES_TXT", "nothing_svg" };

    for (const auto* name : missing)
    {
        // Starts non-zero so the test sees that a miss resets size to 0.
        int size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0) << (name != nullptr ? name : "null");
    }

    // Every resource name in other letter case misses too.
    for (const auto& name : allNames())
    {
        for (const auto& variant : { name.toUpperCase(), name.toLowerCase() })
        {
            // Names with no letters in the changed case come out unchanged and are skipped, since
            // they would rightly be found.
            if (variant == name)
                continue;

            int size = 1234;
            EXPECT_EQ (BinaryData::getNamedResource (variant.toRawUTF8(), size), nullptr) << variant;
            EXPECT_EQ (size, 0) << variant;
        }
    }
}

TEST (KXResources, FontsAreOpenTypeWithCffOutlines)
{
    for (const auto* name : { "LeagueSpartanBlack_otf", "LeagueSpartanExtraBold_otf", "LeagueSpartanRegular_otf",
                              "LeagueSpartanLight_otf" })
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        // Over 40,000 bytes rules out an empty or stub entry.
        EXPECT_GT (size, 40000) << name;
        // OpenType files whose outlines are CFF begin with the tag "OTTO".
        EXPECT_EQ (juce::String (data, 4), "OTTO") << name;
    }
}

TEST (KXResources, PhraseListHas5000DistinctValidLines)
{
    // Built from the pointer and its size, so the text does not depend on a terminating zero.
    const juce::String text (BinaryData::_5000_random_phrases_txt,
                             static_cast<size_t> (BinaryData::_5000_random_phrases_txtSize));

    // No trailing newline and no carriage returns, so splitting on '\n' gives exactly one token
    // per phrase.
    EXPECT_FALSE (text.endsWithChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));

    juce::StringArray lines;
    lines.addTokens (text, "\n", "");
    ASSERT_EQ (lines.size(), 5000);

    std::set<juce::String> distinct;
    for (const auto& line : lines)
    {
        EXPECT_LE (line.length(), 25) << line;
        // Only lower-case letters, spaces and hyphens; with exactly two space-separated words,
        // each line holds one space.
        EXPECT_TRUE (line.containsOnly ("abcdefghijklmnopqrstuvwxyz -")) << line;

        juce::StringArray words;
        words.addTokens (line, " ", "");
        ASSERT_EQ (words.size(), 2) << line;
        for (const auto& word : words)
        {
            EXPECT_TRUE (word.isNotEmpty()) << line;
            // A hyphen may only join letters inside a word, never start or end one.
            EXPECT_FALSE (word.startsWithChar ('-') || word.endsWithChar ('-')) << line;
        }

        distinct.insert (line);
    }

    // 5,000 entries in the set means no phrase repeats.
    EXPECT_EQ (distinct.size(), 5000u);
}
