#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <functional>
#include <memory>

// Outside texts (the layout, settings and compatibility files) parsed by JUCE's own XML, JSON
// and properties-file readers. Those descend once per nesting level, and some of their steps scan
// the rest of the text again, so on the caller's thread a hostile text could overflow the stack
// or keep the host busy for hours. Here JUCE's parsers run as they are, on a thread of our own
// whose stack holds the deepest nesting the text can reach, after a bound on their work:
//
// - Depth: every level that JUCE's XML parser enters starts at a '<' of the text, and every level
//   of its JSON parser at a '[' or '{'; the levels of one descent lie at ever later places of the
//   text. So the count of those characters bounds the depth, whatever the text means, and the
//   thread gets stackBytesPerLevel for each of them.
// - Work: the steps that may scan the rest of the text again (an unclosed end tag, comment or
//   entity at each level, a new name in JUCE's sorted pool of names, a key looked up among an
//   object's keys) each start at one of few characters ("costly" below). A text is refused when
//   their count times its length exceeds maxWork; every other step moves on through the text.
// - Result: a tree deeper than maxDepth is refused as well, and destroyed on the parsing thread
//   (JUCE's trees are destroyed by recursion too), so what the caller holds is always shallow.
class OutsideTextParser
{
public:
    // Deeper than any file of ours nests.
    static constexpr int maxDepth = 64;

    // The most character scans a text may cost: well under a second.
    static constexpr std::uint64_t maxWork = std::uint64_t{1} << 27;

    // The stack that one level of JUCE's parsers, of the destruction of their trees and of JUCE's
    // XML writer takes at most, with a margin of two; measured by bench/parser_stack: on x86-64
    // 320 bytes (XmlDocument; JSON 208), with AddressSanitizer in an unoptimised build 1,312.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t stackBytesPerLevel = 2688;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr std::size_t stackBytesPerLevel = 2688;
#else
    static constexpr std::size_t stackBytesPerLevel = 640;
#endif
#else
    static constexpr std::size_t stackBytesPerLevel = 640;
#endif
    // The stack of everything around the levels: JUCE's string and stream code, the unwinding of
    // a JSON error, the thread's own records.
    static constexpr std::size_t baseStackBytes = 512u * 1024u;

    // The document element, or none with error filled: the text does not parse (JUCE's error),
    // holds a document type declaration (JUCE expands its entities recursively and reads external
    // ones), would cost more than maxWork, or nests deeper than maxDepth. ran (when given) tells
    // the one failure that says nothing about the text: false when no thread could be started to
    // parse it (the text was not parsed; error says so).
    static std::unique_ptr<juce::XmlElement> ParseXml(const juce::String& text, juce::String& error,
                                                      bool* ran = nullptr);

    // JUCE's JSON::parse; false when the text does not parse, would cost more than maxWork, holds
    // a number of more than 18 digits (JUCE adds them up in 64 bits without a check) or an
    // exponent that does not fit (see ExponentsFit), ends in a '-' (JUCE reads on past the end) or
    // nests deeper than maxDepth.
    static bool ParseJson(const juce::String& text, juce::var& result);

    // Whether JUCE's number reading (JSON numbers, String::getDoubleValue and the attributes read
    // through it) may read every number in text: it takes an 'e' or 'E' after a digit or a '.' for
    // an exponent and adds up its digits in an int without a check, so an exponent of more than
    // maxExponentDigits digits after its leading zeros does not fit.
    static bool ExponentsFit(const juce::String& text);
    static constexpr int maxExponentDigits = 9;

    // The values of a properties file's bytes (its content as read just before, bounded by the
    // caller), read as JUCE's properties file reads each of its forms: a text form (XML) only
    // within the bounds above, the binary forms only with few enough values, and within maxWork
    // (each value's key is compared with the keys before it). A binary form must hold exactly the
    // values its count tells and nothing after them, and a compressed one must be one whole zlib
    // stream, unpacking to at most maxUnpackedProperties bytes. Only these bytes are read, never
    // the file again.
    enum class PropertiesRead
    {
        Read,             // the values were set
        NoPropertiesFile, // neither form (JUCE reports such a file as not loaded)
        Refused           // beyond the bounds, or damaged; nothing was set
    };
    static PropertiesRead ReadProperties(const juce::MemoryBlock& bytes, juce::StringPairArray& values);

    // The most values a binary properties file may hold.
    static constexpr int maxPropertyValues = 4096;
    // The most bytes a compressed properties file may unpack to.
    static constexpr std::size_t maxUnpackedProperties = 1u << 20;

    // Runs work on a new thread with a stack of stackBytes and waits for it; false when no
    // such thread could be started (work did not run).
    static bool RunWithStack(std::size_t stackBytes, const std::function<void()>& work);

    // The stack for a text in which depthBound levels may start.
    static std::size_t StackFor(std::size_t depthBound);

    // The depth of a tree, counted without recursion (the root alone is 1).
    static int Depth(const juce::XmlElement& root);
    static int Depth(const juce::var& root);
};
