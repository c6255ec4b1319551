#pragma once

#include <juce_core/juce_core.h>

/** The one reader for XML that comes from outside the process: host state, preset files,
    imported files and settings files. The framework's parser trusts its input (it overruns its
    buffers on invalid UTF-8, recurses once per nesting level, expands entities and can read
    files named in a DOCTYPE), so every document is checked here first and only then parsed.

    Refused: documents over maxDocumentBytes, text that is not valid UTF-8, any "<!" markup
    other than comments and CDATA (DOCTYPE, entity and other declarations), references other
    than the five predefined entities and character references to valid characters, markup
    outside the plain element/attribute form, and elements nested deeper than maxElementDepth.
    A refused document reads exactly as an unreadable one: no element. */
class KXSafeXml
{
public:
    /** Well above the largest state the product writes (a host state with every quick-preset
        slot filled is under 100 KB). */
    static constexpr size_t maxDocumentBytes = 1024 * 1024;

    /** The product's deepest document (the standalone settings file) has five levels. */
    static constexpr int maxElementDepth = 16;

    enum class Verdict
    {
        accepted,
        tooLarge,
        invalidText,
        declaration,
        malformed,
        tooDeep
    };

    /** What the reader makes of these bytes, without parsing them. Bytes from the first zero
        byte on are ignored, as the framework's parser ignores them; a UTF-8 byte-order mark at
        the start is skipped. */
    static Verdict check (const void* data, size_t numBytes);

    /** The document's outer element, or nullptr when the bytes are refused or do not parse.
        With outerElementOnly, the element comes without its children and what follows its start
        tag need not parse (the whole document is still checked). */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, bool outerElementOnly = false);
    static std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes);
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The element that juce::AudioProcessor::copyXmlToBinary wrapped, or nullptr. */
    static std::unique_ptr<juce::XmlElement> parseHostState (const void* data, int sizeInBytes);

    /** The element of a regular file of at most maxDocumentBytes, or nullptr. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, bool outerElementOnly = false);

    /** True only for an existing regular file (links followed): folders, pipes, devices and
        sockets are not files the product reads, lists or copies. */
    static bool isRegularFile (const juce::File& file);

    /** Reads a whole regular file of at most maxBytes. Never blocks on a pipe or a device, even
        one put in the file's place after a check. False leaves content empty. */
    static bool readRegularFile (const juce::File& file, juce::MemoryBlock& content,
                                 size_t maxBytes = maxDocumentBytes);
};
