#pragma once

#include <juce_core/juce_core.h>

// Outside texts (the layout, settings and compatibility files) on their way into JUCE's JSON and
// XML parsers, which descend once per nesting level and would overflow the stack on a deeply
// nested text: each is checked here, in one pass without recursion, before it is parsed.
class ParserInputCheck
{
public:
    // Deeper than any file of ours nests, far below what overflows a host thread's stack.
    static constexpr int maxDepth = 64;

    // JSON: arrays and objects nest at most maxDepth deep, and no number has more than 18 digits
    // (JUCE adds the digits of a number in 64 bits without checking for overflow).
    static bool IsSafeJson(const juce::String& text);

    // XML: elements nest at most maxDepth deep, and there is no document type declaration (JUCE
    // expands its entities recursively, and reads an external one from a file).
    static bool IsSafeXml(const juce::String& text);
};
