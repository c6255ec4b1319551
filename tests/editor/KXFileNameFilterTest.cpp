/*
 * Tests the file-name filter and the character classes it uses, under the C locale. Texts are
 * given as UTF-8 bytes, converted to juce::String, and run through the filter or through a text
 * field using it as its input filter. The cases cover path tricks, control characters,
 * punctuation, symbols, invisible characters and letters or digits of several scripts, plus code
 * points at the edges of the letter and digit ranges.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "editor/KXCharacterClasses.h"
#include "editor/KXFileNameFilter.h"

namespace
{
/** Runs the test body in the C locale, as hosts often leave it, and puts the old one back. */
class CLocale
{
public:
    // The name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    CLocale() : previous (std::setlocale (LC_ALL, nullptr)) { std::setlocale (LC_ALL, "C"); }
    ~CLocale() { std::setlocale (LC_ALL, previous.c_str()); }

private:
    std::string previous;
};

// The test strings are UTF-8 byte escapes, so they must be decoded as UTF-8 to compare code
// points.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

TEST (KXFileNameFilter, KeepsLettersDigitsAndTheAllowedFewInAnyScriptInTheCLocale)
{
    const CLocale locale;

    // The framework's own classes know no letter beyond ASCII here: the filter must not use them.
    ASSERT_FALSE (juce::CharacterFunctions::isLetterOrDigit (static_cast<juce::juce_wchar> (0xFC)));

    struct Case
    {
        const char* typed;
        const char* kept;
    };

    // Only letters, digits and the characters passed to the filter survive. Separators, dots,
    // control characters, invisible formatting characters, look-alike slashes, emoji and symbols
    // are all dropped.
    const Case cases[] = {
        {"My Preset_1 (v2)-x", "My Preset_1 (v2)-x"},
        {"../x", "x"},
        {"..", ""},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"name.vlp", "namevlp"},
        {"~home", "home"},
        {"tab\there\nnew\rline\x01", "tabherenewline"},
        {"%$#@!&+=;,'`^{}[]", ""},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xc3\x9cn\xc3\xaf",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xc3\x9cn\xc3\xaf"}, // Grüße Ünï
        {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
         "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},                                 // Привет
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e 2", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e 2"}, // 日本語
        {"\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87"}, // नमस्ते, vowel marks kept
        {"e\xcc\x81t\xc3\xa9", "e\xcc\x81t\xc3\xa9"},                                 // é written with a mark
        {"\xd9\xa3\xd9\xa4 \xef\xbc\x95", "\xd9\xa3\xd9\xa4 \xef\xbc\x95"},           // other scripts' digits
        {"a\xe2\x80\xae"
         "b",
         "ab"}, // right-to-left override
        {"a\xe2\x80\x8b"
         "b\xc2\xa0"
         "c",
         "abc"}, // zero-width and no-break spaces
        {"a\xe2\x81\x84"
         "b\xef\xbc\x8f"
         "c\xe2\x88\x95"
         "d",
         "abcd"},                                 // slashes that look like one
        {"beat \xf0\x9f\x8e\xb5", "beat "},       // emoji
        {"\xc2\xa9\xe2\x84\xa2\xe2\x82\xac", ""}, // symbols
    };

    // Space, hyphen, underscore and parentheses are the only extra characters allowed.
    const KXFileNameFilter filter (" -_()");

    for (const auto& c : cases)
        EXPECT_EQ (filter.filter (utf8 (c.typed)), utf8 (c.kept)) << c.typed;
}

TEST (KXFileNameFilter, TypedAndPastedTextIsFilteredInTheField)
{
    const CLocale locale;
    juce::TextEditor field;
    // With true, the field takes ownership of the filter.
    field.setInputFilter (new KXFileNameFilter (" -_()"), true);

    // Both typing and pasting reach the filter through insertTextAtCaret.
    field.insertTextAtCaret ("../../etc/passwd");
    EXPECT_EQ (field.getText(), "etcpasswd");

    field.clear();
    field.insertTextAtCaret (utf8 ("C:\\Users\\x\\Caf\xc3\xa9 (1).vlp"));
    EXPECT_EQ (field.getText(), utf8 ("CUsersxCaf\xc3\xa9 (1)vlp"));
}

TEST (KXCharacterClasses, TellsLettersAndDigitsFromEverythingElseAtTheEdges)
{
    const CLocale locale;

    // The first and last of each ASCII digit and letter range, the Latin-1 letter block, and
    // letters beyond the Basic Multilingual Plane.
    for (const juce::juce_wchar letter :
         {0x30, 0x39, 0x41, 0x5A, 0x61, 0x7A, 0xC0, 0xFF, 0x3B1, 0x4E00, 0x10400, 0x20000})
        EXPECT_TRUE (KXCharacterClasses::isLetterOrDigit (letter)) << std::hex << static_cast<int> (letter);

    // The neighbours of each ASCII range, the two signs inside the 0xC0–0xFF block, and formatting
    // characters. It also includes 0x110000 and -1, which lie outside Unicode and must be rejected
    // rather than looked up.
    for (const juce::juce_wchar other : {0x00, 0x20, 0x2E, 0x2F,   0x3A,   0x40,   0x5B,    0x5C,     0x60,     0x7B,
                                         0x7F, 0xD7, 0xF7, 0x2028, 0x202E, 0xFEFF, 0x1F600, 0x10FFFF, 0x110000, -1})
        EXPECT_FALSE (KXCharacterClasses::isLetterOrDigit (other)) << std::hex << static_cast<int> (other);
}
