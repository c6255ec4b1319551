/*
 * Vets XML bytes from outside the process before juce::XmlDocument sees them, and parses only what
 * passes. check first cuts the bytes down to the parser's view (documentText). It then requires
 * valid UTF-8 (isValidUtf8) and walks the markup once in MarkupWalk, which tracks open elements as
 * a depth counter and stops at the first verdict other than accepted. parse repeats check and
 * hands the same trimmed range to the parser; the other parse overloads, parseHostState and
 * parseFile only locate the bytes and funnel into it. readRegularFile gathers file bytes under a
 * size cap, with one version for Windows and one for POSIX.
 */
#include "foundation/KXSafeXml.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
using Verdict = KXSafeXml::Verdict;

// The first word of juce::AudioProcessor::copyXmlToBinary's wrapper.
constexpr juce::uint32 hostStateMagic = 0x21324356;
// The header is the magic word followed by a little-endian 32-bit payload length, so the XML
// starts 8 bytes in.
constexpr int hostStateHeaderBytes = 8;

// Scans one sequence at a time. The lead byte fixes how many continuation bytes follow and the
// least code point that length may carry, so overlong forms, surrogates and values above U+10FFFF
// fail. An empty range is valid.
bool isValidUtf8 (const unsigned char* p, const unsigned char* end)
{
    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extraBytes = 0;
        juce::uint32 codePoint = 0;
        juce::uint32 smallest = 0;

        // Leads 0x80 to 0xc1 fall to the else branch: these are bare continuation bytes and the
        // two-byte leads that could only encode values below 0x80.
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extraBytes = 1;
            codePoint = lead & 0x1fu;
            smallest = 0x80;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extraBytes = 2;
            codePoint = lead & 0x0fu;
            smallest = 0x800;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extraBytes = 3;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        else
        {
            return false;
        }

        // A sequence cut off by the end of the range fails here, before any continuation byte past
        // end is read.
        if (end - p < extraBytes)
            return false;

        for (int i = 0; i < extraBytes; ++i)
        {
            const auto next = *p++;

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Example: e0 80 80 decodes to 0, below the three-byte least of 0x800, and is refused as
        // overlong; f4 90 80 80 decodes to 0x110000 and is refused as too high.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }

    return true;
}

/** Walks the markup once, without recursion, and accepts only the plain form the framework's
    parser reads the same way: every '<' starts a comment, a CDATA section, a processing
    instruction, a closing tag or a start tag of ASCII names and quoted attribute values.
    Anything the parser would read differently (and so could nest without this walk seeing it)
    is refused. */
class MarkupWalk
{
public:
    MarkupWalk (const unsigned char* begin, const unsigned char* finish) : p (begin), end (finish) {}

    // Bytes outside markup and references pass one by one, '>' included. Reaching the end with
    // elements still open is accepted, so the walk checks form, not balance.
    Verdict run()
    {
        while (p < end)
        {
            Verdict verdict = Verdict::accepted;

            if (*p == '<')
                verdict = markup();
            else if (*p == '&')
                verdict = reference() ? Verdict::accepted : Verdict::malformed;
            else
                ++p;

            if (verdict != Verdict::accepted)
                return verdict;
        }

        return Verdict::accepted;
    }

private:
    // p is the read position; depth counts start tags not yet matched by a closing tag and feeds
    // the maxElementDepth test.
    const unsigned char* p;
    const unsigned char* const end;
    int depth = 0;

    static bool isNameChar (unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    static bool isSpace (unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static int hexValue (unsigned char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Compares text against the bytes at p without moving p, and running out of input first is a
    // mismatch. With ignoreCase only the input byte is lowered, so text must be given in lower
    // case.
    bool startsWith (const char* text, bool ignoreCase = false) const
    {
        auto* q = p;

        for (; *text != 0; ++text, ++q)
        {
            if (q == end)
                return false;

            const auto a = ignoreCase ? juce::CharacterFunctions::toLowerCase (*q) : *q;

            if (a != static_cast<unsigned char> (*text))
                return false;
        }

        return true;
    }

    /** Moves past the next occurrence of the terminator, or fails when there is none. */
    bool skipPast (const char* terminator)
    {
        // The search starts at p itself, so callers step over their opener first when its bytes
        // could form part of the terminator.
        for (; p < end; ++p)
        {
            if (startsWith (terminator))
            {
                p += std::strlen (terminator);
                return true;
            }
        }

        return false;
    }

    void skipSpace()
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    bool name()
    {
        const auto* start = p;

        while (p < end && isNameChar (*p))
            ++p;

        return p != start;
    }

    Verdict markup()
    {
        if (startsWith ("<!--"))
        {
            // Stepping past '<!--' first keeps '<!-->' from counting as a closed comment, since
            // its '-->' would match at the third byte.
            p += 4;
            return skipPast ("-->") ? Verdict::accepted : Verdict::malformed;
        }

        // The CDATA opener holds no ']]>', so the search may start at p; everything up to the
        // terminator, '<' and '&' included, is skipped unread.
        if (startsWith ("<![CDATA["))
            return skipPast ("]]>") ? Verdict::accepted : Verdict::malformed;

        // Any other '<!' form, DOCTYPE and entity declarations among them, gets its own verdict
        // rather than malformed.
        if (startsWith ("<!"))
            return Verdict::declaration;

        if (startsWith ("<?"))
        {
            // As with comments, skipping '<?' first keeps '<?>' from ending at its own '?>'.
            p += 2;
            return skipPast ("?>") ? Verdict::accepted : Verdict::malformed;
        }

        if (startsWith ("</"))
        {
            p += 2;

            if (!name())
                return Verdict::malformed;

            skipSpace();

            if (p == end || *p != '>')
                return Verdict::malformed;

            ++p;
            // Extra closing tags floor depth at zero rather than driving it negative, so they
            // cannot bank room for deeper nesting later. Closing names are not matched against
            // their start tags.
            depth = std::max (0, depth - 1);
            return Verdict::accepted;
        }

        return startTag();
    }

    // p is on the '<'. A start tag is a name, then name=quoted-value pairs with optional space,
    // ending in '/>' or '>'. Only '>' opens an element and raises depth, so with maxElementDepth
    // 16 the seventeenth nested open tag returns tooDeep; '/>' leaves depth unchanged.
    Verdict startTag()
    {
        ++p;

        if (!name())
            return Verdict::malformed;

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                p += 2;
                return Verdict::accepted;
            }

            if (p < end && *p == '>')
            {
                ++p;
                return ++depth > KXSafeXml::maxElementDepth ? Verdict::tooDeep : Verdict::accepted;
            }

            if (!name())
                return Verdict::malformed;

            skipSpace();

            if (p == end || *p != '=')
                return Verdict::malformed;

            ++p;
            skipSpace();

            if (p == end || (*p != '"' && *p != '\''))
                return Verdict::malformed;

            if (!quotedValue())
                return Verdict::malformed;
        }
    }

    // p is on the opening quote. The value ends at the same quote, may hold the other quote, must
    // not hold '<', and passes each '&' through reference(). Reaching the end of input first
    // fails.
    bool quotedValue()
    {
        const auto quote = *p++;

        while (p < end)
        {
            if (*p == quote)
            {
                ++p;
                return true;
            }

            if (*p == '<')
                return false;

            if (*p == '&')
            {
                if (!reference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        return false;
    }

    /** The five predefined entities and character references to characters that UTF-8 can
        hold; the parser reads any other named reference through a DTD. */
    bool reference()
    {
        // Steps over the '&'. The named forms are matched case-insensitively, so '&AMP;' passes as
        // well.
        ++p;

        for (const auto* entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        {
            if (startsWith (entity, true))
            {
                p += std::strlen (entity);
                return true;
            }
        }

        if (p == end || *p != '#')
            return false;

        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        const int base = hex ? 16 : 10;
        // The digit caps bound the value: 6 hex digits reach at most 0xFFFFFF and 7 decimal digits
        // at most 9999999, so codePoint cannot overflow 32 bits before the range test. Leading
        // zeros count as digits, so '&#x0000041;' is refused.
        const int maxDigits = hex ? 6 : 7;

        if (hex)
            ++p;

        juce::uint32 codePoint = 0;
        int digits = 0;

        for (; p < end && *p != ';'; ++p)
        {
            const auto digit = hexValue (*p);

            if (digit < 0 || digit >= base || ++digits > maxDigits)
                return false;

            codePoint = codePoint * static_cast<juce::uint32> (base) + static_cast<juce::uint32> (digit);
        }

        // A reference with no ';' before the end, or with no digits as in '&#;' or '&#x;', fails.
        if (p == end || digits == 0)
            return false;

        ++p;
        // Example: '&#65;' gives 65 and passes; '&#0;' and '&#xD800;' are refused.
        return codePoint > 0 && codePoint <= 0x10ffff && !(codePoint >= 0xd800 && codePoint <= 0xdfff);
    }
};

/** The bytes the parser would read: up to the first zero byte, after a UTF-8 byte-order mark. */
std::pair<const unsigned char*, const unsigned char*> documentText (const void* data, size_t numBytes)
{
    const auto* begin = static_cast<const unsigned char*> (data);
    const auto* end = begin + numBytes;

    // The zero byte is found before the byte-order mark is skipped: bytes ef bb bf 00 leave begin
    // and end both at offset 3, an empty range.
    if (const auto* zero = std::find (begin, end, 0); zero != end)
        end = zero;

    if (end - begin >= 3 && begin[0] == 0xef && begin[1] == 0xbb && begin[2] == 0xbf)
        begin += 3;

    return {begin, end};
}
} // namespace

KXSafeXml::Verdict KXSafeXml::check (const void* data, size_t numBytes)
{
    // The limit applies to numBytes as given, before a zero byte shortens the text. It is tested
    // before data, so an oversize length with null data reports tooLarge.
    if (numBytes > maxDocumentBytes)
        return Verdict::tooLarge;

    if (data == nullptr)
        return Verdict::malformed;

    const auto [begin, end] = documentText (data, numBytes);

    if (!isValidUtf8 (begin, end))
        return Verdict::invalidText;

    // MarkupWalk lets every byte outside markup through unexamined, so the UTF-8 test must come
    // first.
    return MarkupWalk (begin, end).run();
}

std::unique_ptr<juce::XmlElement> KXSafeXml::parse (const void* data, size_t numBytes, bool outerElementOnly)
{
    // check trims the bytes internally; documentText runs again here to give the parser the same
    // range.
    if (check (data, numBytes) != Verdict::accepted)
        return {};

    const auto [begin, end] = documentText (data, numBytes);

    // An empty range passes check but holds no element, so nothing is built.
    if (begin == end)
        return {};

    juce::XmlDocument document (
        juce::String::fromUTF8 (reinterpret_cast<const char*> (begin), static_cast<int> (end - begin)));
    return document.getDocumentElement (outerElementOnly);
}

std::unique_ptr<juce::XmlElement> KXSafeXml::parse (const juce::MemoryBlock& bytes)
{
    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> KXSafeXml::parse (const juce::String& text)
{
    // A String built from damaged bytes can hold invalid UTF-8, which its own length functions
    // misread; count its bytes up to the terminator instead.
    const char* raw = text.toRawUTF8();
    return parse (raw, std::strlen (raw));
}

std::unique_ptr<juce::XmlElement> KXSafeXml::parseHostState (const void* data, int sizeInBytes)
{
    // The block needs the header plus at least one payload byte; a block of 8 bytes or fewer, or
    // one with a wrong first word, gives nothing.
    if (data == nullptr || sizeInBytes <= hostStateHeaderBytes ||
        juce::ByteOrder::littleEndianInt (data) != hostStateMagic)
        return {};

    // The framework's reader takes the smaller of the stored length and what is there.
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (storedLength <= 0)
        return {};

    // Example: sizeInBytes 100 with a stored length of 200 parses the 92 bytes present; a stored
    // length of 50 parses 50 bytes and ignores the rest.
    return parse (juce::addBytesToPointer (data, hostStateHeaderBytes),
                  static_cast<size_t> (std::min (sizeInBytes - hostStateHeaderBytes, storedLength)));
}

std::unique_ptr<juce::XmlElement> KXSafeXml::parseFile (const juce::File& file, bool outerElementOnly)
{
    juce::MemoryBlock content;

    if (!readRegularFile (file, content))
        return {};

    return parse (content.getData(), content.getSize(), outerElementOnly);
}

#if JUCE_WINDOWS

// Pipes and devices do not live in folders there; a plain file check is enough.
bool KXSafeXml::isRegularFile (const juce::File& file)
{
    return file.existsAsFile();
}

bool KXSafeXml::readRegularFile (const juce::File& file, juce::MemoryBlock& content, size_t maxBytes)
{
    // Cleared first, so every false return leaves content empty.
    content.reset();

    if (!file.existsAsFile() || file.getSize() < 0 || static_cast<juce::uint64> (file.getSize()) > maxBytes)
        return false;

    juce::FileInputStream in (file);

    if (!in.openedOk())
        return false;

    juce::MemoryOutputStream out (content, false);
    // Asking for one byte more than the limit lets a file that grew after the size check show up
    // as too large instead of being cut off silently.
    out.writeFromInputStream (in, static_cast<juce::int64> (maxBytes) + 1);
    out.flush();

    // The read is refused unless the whole stream was read without error and stayed within
    // maxBytes.
    if (!in.isExhausted() || !in.getStatus().wasOk() || content.getSize() > maxBytes)
    {
        content.reset();
        return false;
    }

    return true;
}

#else

bool KXSafeXml::isRegularFile (const juce::File& file)
{
    // stat follows symbolic links, so a link to a regular file counts; an empty path is refused
    // before the call.
    struct stat info;
    return file.getFullPathName().isNotEmpty() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 &&
           S_ISREG (info.st_mode);
}

bool KXSafeXml::readRegularFile (const juce::File& file, juce::MemoryBlock& content, size_t maxBytes)
{
    content.reset();

    if (file.getFullPathName().isEmpty())
        return false;

    // Opening without blocking and then asking the open descriptor what it is: a pipe put in the
    // file's place after any earlier check still cannot stall the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info;
    // fstat describes the object actually opened, not whatever the path names by now.
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0 &&
              static_cast<juce::uint64> (info.st_size) <= maxBytes;

    if (ok)
    {
        // The size can change while reading: grow as needed, to one byte past the limit so that
        // a file that grew beyond it is noticed.
        const auto limit = maxBytes + 1;
        // Starting one byte past st_size means a file that kept its size fills all but one byte,
        // and the next read returns 0 without a resize. Example: st_size 10 gives an 11-byte
        // buffer.
        content.setSize (std::min (limit, static_cast<size_t> (info.st_size) + 1), false);
        size_t total = 0;

        for (;;)
        {
            if (total == content.getSize())
            {
                if (total == limit)
                    break;

                // Growth is capped at limit. total is at least 1 here, since the buffer starts at
                // one byte or more.
                content.setSize (std::min (limit, total * 2), false);
            }

            const auto got = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);

            // A read cut short by a signal is retried. Any other negative result fails the whole
            // read, and 0 marks the end of the file.
            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                ok = got == 0;
                break;
            }

            total += static_cast<size_t> (got);
        }

        // Reaching limit, one byte past maxBytes, means the file grew too large, so it is refused;
        // on failure the buffer shrinks to nothing.
        ok = ok && total <= maxBytes;
        content.setSize (ok ? total : 0);
    }

    ::close (fd);
    return ok;
}

#endif
