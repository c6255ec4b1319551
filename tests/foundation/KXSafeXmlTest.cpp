/*
 * Tests KXSafeXml, an XML reader that refuses damaged and crafted input and otherwise matches
 * juce::parseXML. check returns a Verdict naming why a document is refused; the tests expect parse
 * to give null for every refused document and a tree equivalent to the framework's for every
 * accepted one. Further tests cover a leading byte order mark, input ending at a zero byte, and
 * the host-state wrapper written by AudioProcessor::copyXmlToBinary. A last test covers reading
 * files only when they are regular and within a size limit, through symbolic links, pipes, devices
 * and absent paths.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/KXSafeXml.h"
#include "support/KXHostileInput.h"
#include "support/KXTestHelpers.h"

namespace
{
using Verdict = KXSafeXml::Verdict;

// Passes the pointer and the length, so zero bytes and bytes after them remain part of the input.
Verdict checkText (const std::string& text)
{
    return KXSafeXml::check (text.data(), text.size());
}

std::unique_ptr<juce::XmlElement> parseText (const std::string& text)
{
    return KXSafeXml::parse (text.data(), text.size());
}

// name labels the failure trace, bytes is the document, expected is the verdict check must return.
struct Case
{
    const char* name;
    std::string bytes;
    Verdict expected;
};

std::vector<Case> refusedDocuments()
{
    using namespace std::string_literals;
    // The external entity names a path under the test home; it is refused as a declaration.
    const auto secret = KXTest::home().getChildFile ("secret.txt");

    // Bytes that are not valid UTF-8 give invalidText, and any DOCTYPE or ENTITY declaration, in
    // either letter case, gives declaration. Depth one past maxElementDepth gives tooDeep, bad
    // references, quoting and unterminated constructs give malformed, and a document over
    // maxDocumentBytes gives tooLarge. The stray-quote and comment-in-tag cases hide 40 nested
    // elements, so a reader that misparsed them would see extra structure.
    return {
        {"truncated two-byte sequence", "<a b=\"\xc3\"/>", Verdict::invalidText},
        {"truncated three-byte sequence at the end", "<a b=\"x\"/>\xe2\x82", Verdict::invalidText},
        {"lone continuation byte", "<a b=\"\x80\"/>", Verdict::invalidText},
        {"byte 0xFF", "<a b=\"\xff\"/>", Verdict::invalidText},
        {"overlong encoding of '/'", "<a b=\"\xc0\xaf\"/>", Verdict::invalidText},
        {"encoded surrogate", "<a b=\"\xed\xa0\x80\"/>", Verdict::invalidText},
        {"beyond the last code point", "<a b=\"\xf4\x90\x80\x80\"/>", Verdict::invalidText},
        {"internal entities", KXHostileInput::expandingEntities ("a"), Verdict::declaration},
        {"external entity", KXHostileInput::externalEntity ("a", secret), Verdict::declaration},
        {"DOCTYPE alone", "<!DOCTYPE a><a/>", Verdict::declaration},
        {"DOCTYPE in lower case", "<!doctype a><a/>", Verdict::declaration},
        {"entity declaration in content", "<a><!ENTITY b \"c\"></a>", Verdict::declaration},
        {"nesting one level too deep", KXHostileInput::nested (KXSafeXml::maxElementDepth + 1), Verdict::tooDeep},
        {"30,000 nested elements", KXHostileInput::nested (30000), Verdict::tooDeep},
        {"undeclared entity", "<a b=\"&c;\"/>", Verdict::malformed},
        {"reference without its semicolon", "<a b=\"&amp\"/>", Verdict::malformed},
        {"reference to zero", "<a b=\"&#0;\"/>", Verdict::malformed},
        {"reference to a surrogate", "<a b=\"&#xD800;\"/>", Verdict::malformed},
        {"reference beyond the last code point", "<a b=\"&#x110000;\"/>", Verdict::malformed},
        {"reference of eight hex digits", "<a b=\"&#xFFFFFFFF;\"/>", Verdict::malformed},
        {"reference cut off at the end", "<a>&#x", Verdict::malformed},
        {"'<' inside an attribute", "<a b=\"<c>\"/>", Verdict::malformed},
        {"element hidden behind a stray quote", "<r><a \">" + KXHostileInput::nested (40) + "\"/></r>",
         Verdict::malformed},
        {"comment inside a tag", "<a <!-- /> -->>" + KXHostileInput::nested (40) + "</a>", Verdict::malformed},
        {"unquoted attribute", "<a b=c/>", Verdict::malformed},
        {"tag name after a space", "< a/>", Verdict::malformed},
        {"non-ASCII tag name", "<\xc3\xa9/>", Verdict::malformed},
        {"unterminated comment", "<a/><!-- ", Verdict::malformed},
        {"unterminated CDATA", "<a><![CDATA[ </a>", Verdict::malformed},
        {"unterminated processing instruction", "<?xml <a/>", Verdict::malformed},
        {"unterminated start tag", "<a b=\"1\"", Verdict::malformed},
        {"oversized", "<a b=\"" + std::string (KXSafeXml::maxDocumentBytes, 'x') + "\"/>", Verdict::tooLarge},
    };
}
} // namespace

TEST (KXSafeXml, RefusesDamagedAndCraftedDocuments)
{
    for (const auto& document : refusedDocuments())
    {
        SCOPED_TRACE (document.name);
        // Each document goes through all three entry points: check, parse of raw bytes, and parse
        // of a juce::String.
        EXPECT_EQ (checkText (document.bytes), document.expected);
        EXPECT_EQ (parseText (document.bytes), nullptr);
        // The String is built from c_str, so this path sees the text only up to its first zero
        // byte.
        EXPECT_EQ (KXSafeXml::parse (juce::String (juce::CharPointer_UTF8 (document.bytes.c_str()))), nullptr);
    }
}

TEST (KXSafeXml, ReadsPlainDocumentsAsTheFrameworkDoes)
{
    // Covers the XML declaration, both quote styles, the predefined entities, comments, processing
    // instructions and CDATA, and character references and multi-byte text. It also covers missing
    // and extra spaces in tags, '>' in attribute and text, and nesting of exactly maxElementDepth.
    // The last document goes max - 1 deep inside a root and then opens a sibling chain of 3, so
    // depth must fall again at closing tags.
    const std::vector<std::string> documents = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b=\"1\" c='two'>\n  <d e=\"&lt;&gt;&amp;&quot;&apos;\"/>\n</a>",
        "<!-- a comment --><a><?pi data?><b><![CDATA[<not> &markup;]]></b><!-- <c/> --></a>",
        "<a b=\"&#233;&#xE9;&#x1F600;&AMP;\" c=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\">text &amp; more</a>",
        "<a b=\"1\"c=\"2\" ><b /></a >",
        "<a b=\"x > y\">x > y</a>",
        KXHostileInput::nested (KXSafeXml::maxElementDepth),
        "<a>" + KXHostileInput::nested (KXSafeXml::maxElementDepth - 1) + KXHostileInput::nested (3) + "</a>",
    };

    for (const auto& text : documents)
    {
        SCOPED_TRACE (text.substr (0, 80));
        // Asserted so a refusal stops the case before anything is dereferenced.
        ASSERT_EQ (checkText (text), Verdict::accepted);

        const auto expected = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
        const auto actual = parseText (text);
        ASSERT_NE (expected, nullptr);
        ASSERT_NE (actual, nullptr);
        // false here means attribute order must match as well.
        EXPECT_TRUE (actual->isEquivalentTo (expected.get(), false));
        EXPECT_EQ (KXSafeXml::parse (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())))
                       ->isEquivalentTo (expected.get(), false),
                   true);
    }
}

TEST (KXSafeXml, SkipsAByteOrderMarkAndStopsAtAZeroByte)
{
    using namespace std::string_literals;

    // A leading UTF-8 byte order mark is skipped, and the attribute still reads as 1.
    const auto withMark = parseText ("\xef\xbb\xbf<a b=\"1\"/>");
    ASSERT_NE (withMark, nullptr);
    EXPECT_EQ (withMark->getIntAttribute ("b"), 1);

    // What follows a zero byte is not read, so it cannot make a good document bad.
    const auto text = "<a b=\"1\"/>\0\xff<!DOCTYPE"s;
    // The s suffix keeps the zero byte and what follows inside the string, so the length passed to
    // check covers them.
    EXPECT_EQ (checkText (text), Verdict::accepted);
    ASSERT_NE (parseText (text), nullptr);

    // Empty text, text that is not XML, and a null pointer with length 0 all give null.
    EXPECT_EQ (parseText (""), nullptr);
    EXPECT_EQ (parseText ("not xml"), nullptr);
    EXPECT_EQ (KXSafeXml::parse (nullptr, 0), nullptr);
}

TEST (KXSafeXml, ReadsTheHostWrapperAsTheFrameworkWritesIt)
{
    // A non-ASCII attribute value and a child element make the round trip cover encoding and
    // nesting.
    juce::XmlElement state ("S");
    state.setAttribute ("name", juce::String::fromUTF8 ("caf\xc3\xa9"));
    state.createNewChildElement ("child")->setAttribute ("v", 3);

    juce::MemoryBlock block;
    // The test treats the written block as a header whose first 32-bit word is a magic number and
    // whose second is the stored text length, followed by the text.
    juce::AudioProcessor::copyXmlToBinary (state, block);

    const auto read = KXSafeXml::parseHostState (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&state, false));

    auto* bytes = static_cast<unsigned char*> (block.getData());
    const auto size = static_cast<int> (block.getSize());

    // Eight bytes hold the header only, so no text can be read.
    EXPECT_EQ (KXSafeXml::parseHostState (bytes, 8), nullptr) << "header only";
    EXPECT_EQ (KXSafeXml::parseHostState (nullptr, size), nullptr);

    // A stored length beyond the data reads what is there, as the framework does; a length that
    // is not positive reads nothing.
    auto longer = block;
    // A length far beyond the block still reads the text that is present.
    static_cast<juce::uint32*> (longer.getData())[1] = juce::ByteOrder::swapIfBigEndian (0x7fffffffu);
    EXPECT_NE (KXSafeXml::parseHostState (longer.getData(), size), nullptr);
    // All bits set reads as negative when taken signed, which is not positive, so nothing is read.
    static_cast<juce::uint32*> (longer.getData())[1] = juce::ByteOrder::swapIfBigEndian (0xffffffffu);
    EXPECT_EQ (KXSafeXml::parseHostState (longer.getData(), size), nullptr);

    auto wrongMagic = block;
    // Flipping one bit of the first byte breaks the magic number.
    static_cast<unsigned char*> (wrongMagic.getData())[0] ^= 1;
    EXPECT_EQ (KXSafeXml::parseHostState (wrongMagic.getData(), size), nullptr);

    // Invalid UTF-8 inside the wrapper: refused, not read past.
    bytes[20] = 0xff;
    // bytes points into block itself, so the write at index 20 landed in the text after the 8-byte
    // header, while longer and wrongMagic were separate copies.
    EXPECT_EQ (KXSafeXml::parseHostState (bytes, size), nullptr);
}

TEST (KXSafeXml, ReadsOnlyRegularFilesOfBoundedSize)
{
    const auto folder = KXTest::home().getChildFile ("safe-xml-files");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<a b=\"1\"/>"));
    juce::MemoryBlock content;
    EXPECT_TRUE (KXSafeXml::isRegularFile (good));
    EXPECT_TRUE (KXSafeXml::readRegularFile (good, content));
    EXPECT_EQ (content.toString(), "<a b=\"1\"/>");
    ASSERT_NE (KXSafeXml::parseFile (good), nullptr);
    EXPECT_EQ (KXSafeXml::parseFile (good)->getIntAttribute ("b"), 1);

    // The content "<a b=\"1\"/>" is exactly 10 bytes, so a limit of 10 passes; 9 fails and leaves
    // content empty.
    EXPECT_TRUE (KXSafeXml::readRegularFile (good, content, 10)) << "exactly at the limit";
    EXPECT_FALSE (KXSafeXml::readRegularFile (good, content, 9));
    EXPECT_EQ (content.getSize(), 0u);

    const auto empty = folder.getChildFile ("empty.xml");
    ASSERT_TRUE (empty.create());
    // An empty regular file reads successfully, but there is nothing to parse.
    EXPECT_TRUE (KXSafeXml::readRegularFile (empty, content));
    EXPECT_EQ (KXSafeXml::parseFile (empty), nullptr);

    const auto link = folder.getChildFile ("link.xml");
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    // A symbolic link to a regular file counts as a regular file.
    EXPECT_TRUE (KXSafeXml::isRegularFile (link));
    EXPECT_NE (KXSafeXml::parseFile (link), nullptr);

    const auto big = folder.getChildFile ("big.xml");
    ASSERT_TRUE (big.replaceWithText ("<a b=\"" +
                                      juce::String::repeatedString ("x", (int) KXSafeXml::maxDocumentBytes) + "\"/>"));
    // The text is over maxDocumentBytes, so it is refused at the read, and parseFile gives null.
    EXPECT_FALSE (KXSafeXml::readRegularFile (big, content));
    EXPECT_EQ (KXSafeXml::parseFile (big), nullptr);

    const auto pipe = folder.getChildFile ("pipe.xml");
    ASSERT_TRUE (KXHostileInput::makePipe (pipe));
    const auto pipeLink = folder.getChildFile ("pipe-link.xml");
    ASSERT_TRUE (pipe.createSymbolicLink (pipeLink, true));

    // The guard is given a callback that releases the pipe; the final check expects it never
    // reported a hang while the pipe and the link to it were tried.
    const KXHostileInput::HangGuard guard ([&pipe] { KXHostileInput::releasePipe (pipe); });

    // A directory, a named pipe, a link to that pipe, a device, an absent path and a default File
    // must all be refused by each of the three calls.
    for (const auto& notAFile :
         {folder, pipe, pipeLink, juce::File ("/dev/zero"), folder.getChildFile ("absent.xml"), juce::File()})
    {
        SCOPED_TRACE (notAFile.getFullPathName());
        EXPECT_FALSE (KXSafeXml::isRegularFile (notAFile));
        EXPECT_FALSE (KXSafeXml::readRegularFile (notAFile, content));
        EXPECT_EQ (KXSafeXml::parseFile (notAFile), nullptr);
    }

    EXPECT_FALSE (guard.hung());
}
