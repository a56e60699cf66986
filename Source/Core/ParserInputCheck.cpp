/*
 * Scans JSON and XML texts once, character by character, counting nesting depth without recursion
 * and refusing a text whose depth passes maxDepth. The JSON scan ignores everything inside string
 * literals, honouring backslash escapes, and also limits each run of consecutive digits. The XML
 * scan skips processing instructions, comments and CDATA sections, refuses any other "<!", and
 * counts each opening tag that does not close itself.
 */
#include "ParserInputCheck.h"

#include <cstring>

bool ParserInputCheck::IsSafeJson(const juce::String& text)
{
    constexpr int maxDigits = 18;
    int depth = 0;
    int digits = 0;
    bool inString = false;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (inString)
        {
            // In "a\"b" the backslash sets escaped, so the quote after it does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // A run is any string of consecutive digits outside strings. In 1.5e19 the runs are 1, 1
        // and 2 digits long, while a 19-digit integer is refused.
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > maxDigits)
            return false;
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

namespace
{
// Moves p past the next occurrence of end; false when the text ends first.
bool SkipPast(juce::String::CharPointerType& p, const char* end)
{
    const int index = p.indexOf(juce::CharPointer_ASCII(end));
    if (index < 0)
        return false;
    // At "<!-- x -->" with end "-->", index is 7, so p moves 10 characters, just past the '>'.
    p += index + static_cast<int>(std::strlen(end));
    return true;
}
} // namespace

bool ParserInputCheck::IsSafeXml(const juce::String& text)
{
    int depth = 0;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        // These three prefixes are tested before the '!' check below, which would otherwise refuse
        // every comment and CDATA section.
        if (p.compareUpTo(juce::CharPointer_ASCII("<?"), 2) == 0)
        {
            if (!SkipPast(p, "?>"))
                return true; // the rest is one unfinished instruction: nothing nests in it
            continue;
        }
        if (p.compareUpTo(juce::CharPointer_ASCII("<!--"), 4) == 0)
        {
            if (!SkipPast(p, "-->"))
                return true;
            continue;
        }
        if (p.compareUpTo(juce::CharPointer_ASCII("<![CDATA["), 9) == 0)
        {
            if (!SkipPast(p, "]]>"))
                return true;
            continue;
        }
        ++p;
        if (*p == '!')
            return false; // a document type declaration (or something JUCE would take for one)
        if (*p == '/')
        {
            // A closing tag lowers depth, and its name is passed over one character at a time by
            // the outer loop.
            --depth;
            ++p;
            continue;
        }
        // An opening tag: it nests unless it closes itself ("/>"). A quoted attribute value may
        // hold '>'.
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;
        while (!p.isEmpty())
        {
            const juce::juce_wchar c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>' || c == '<')
                break;
            previous = c;
            ++p;
        }
        // In <a t="x>y"/> the quoted '>' is passed over, and previous is '/' at the last '>', so
        // depth stays the same. The inner loop also stops at '<', so a tag left open counts as
        // nesting and does not swallow the next one.
        const bool closesItself = !p.isEmpty() && *p == '>' && previous == '/';
        if (!closesItself && ++depth > maxDepth)
            return false;
    }
    return true;
}
