/*
 * Builds and reads the colon-separated texts that pass between the import worker and the dialog.
 * The encoders write their fields in a fixed order. The decoders check the prefix, split each
 * number field with nextField, parse it with parseSaturating and keep the rest of the text as the
 * last field.
 */
#include "ImportJobMessages.h"

#include <limits>

namespace Nelvo
{
namespace
{
bool isBlank(juce::juce_wchar c)
{
    // The same characters that isspace accepts in the "C" locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename T>
T parseSaturating(juce::String::CharPointerType p, juce::String::CharPointerType end)
{
    while (p != end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
    {
        negative = *p == '-';
        ++p;
    }
    // Accumulated towards the sign's limit, so that the most negative value is reachable.
    T value = 0;
    constexpr T max = std::numeric_limits<T>::max();
    constexpr T min = std::numeric_limits<T>::min();
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
    {
        const T digit = static_cast<T>(*p - '0');
        if (negative)
        {
            // Division truncates toward zero, which rounds a negative bound up. With value
            // -214748364, digit 8 gives the minimum, while digit 9 hits the bound and returns the
            // minimum.
            if (value < (min + digit) / 10)
                return min;
            value = static_cast<T>(value * 10 - digit);
        }
        else
        {
            // Example for int32: with value 214748364, digit 7 gives the maximum, while digit 8
            // exceeds (2147483647 - 8) / 10 = 214748363 and returns the maximum.
            if (value > (max - digit) / 10)
                return max;
            value = static_cast<T>(value * 10 + digit);
        }
    }
    // Reading stops at the first non-digit: "12ab" gives 12, and "" or "-" gives 0.
    return value;
}

// The next field of message from p: up to the next colon, which must exist, and not empty.
bool nextField(juce::String::CharPointerType& p, juce::String::CharPointerType end,
               juce::String::CharPointerType& fieldBegin, juce::String::CharPointerType& fieldEnd)
{
    fieldBegin = p;
    while (p != end && *p != ':')
        ++p;
    // Both a missing colon and an empty field, as in "P::5:x", make the message malformed.
    if (p == end || p == fieldBegin)
        return false;
    fieldEnd = p;
    ++p; // behind the colon
    return true;
}

juce::String::CharPointerType endOf(const juce::String& s)
{
    return s.getCharPointer().findTerminatingNull();
}
} // namespace

std::int32_t ImportJobMessages::parseInt32(juce::String::CharPointerType begin,
                                           juce::String::CharPointerType end)
{
    return parseSaturating<std::int32_t>(begin, end);
}

std::int64_t ImportJobMessages::parseInt64(juce::String::CharPointerType begin,
                                           juce::String::CharPointerType end)
{
    return parseSaturating<std::int64_t>(begin, end);
}

void ImportJobMessages::encodeProgressMessage(const char* text, std::int32_t itemNumber,
                                              std::uint64_t remainingMs, juce::String& message)
{
    message = "P:";
    // Example: item 5, 1750 ms and text "a:b" give "P:5:1750:a:b", which decodes with text "a:b".
    message << juce::String(static_cast<std::uint32_t>(itemNumber)) << ":" << juce::String(remainingMs) << ":"
            << juce::String::fromUTF8(text != nullptr ? text : "");
}

bool ImportJobMessages::decodeProgressMessage(const juce::String& message, SImportProgress& progress)
{
    progress = SImportProgress();
    if (!message.startsWith("P:"))
        return false;
    auto p = message.getCharPointer() + 2;
    const auto end = endOf(message);
    juce::String::CharPointerType b = p, e = p;
    if (!nextField(p, end, b, e))
        return false;
    progress.itemNumber = parseInt32(b, e);
    if (!nextField(p, end, b, e))
        return false;
    // A value above the int64 maximum saturates at that maximum.
    progress.remainingMs = parseInt64(b, e);
    progress.text = juce::String(p, end);
    return true;
}

void ImportJobMessages::encodeImportItemMessage(bool isBank, bool isInternal, bool loadMode,
                                                std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                                const juce::String& nameOrPath, juce::String& message)
{
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    message = "I:";
    // The type comes before the author in the text, the reverse of the parameter order; the
    // decoder reads them in the text's order.
    message << flag(isBank) << ":" << flag(isInternal) << ":" << flag(loadMode) << ":" << flag(autoAssign)
            << ":" << juce::String(typeId) << ":" << juce::String(authorId) << ":" << nameOrPath;
}

bool ImportJobMessages::decodeImportItemMessage(const juce::String& message, SImportItem& item)
{
    if (!message.startsWith("I:"))
        return false;
    auto p = message.getCharPointer() + 2;
    const auto end = endOf(message);
    juce::String::CharPointerType b = p, e = p;
    bool* const flags[] = {&item.isBank, &item.isInternal, &item.loadMode, &item.autoAssign};
    for (auto* flag : flags)
    {
        if (!nextField(p, end, b, e))
            return false;
        *flag = parseInt32(b, e) != 0;
    }
    if (!nextField(p, end, b, e))
        return false;
    item.typeId = parseInt32(b, e);
    if (!nextField(p, end, b, e))
        return false;
    item.authorId = parseInt32(b, e);
    // May be empty: "I:1:0:0:1:-1:3:" decodes with an empty name or path.
    item.nameOrPath = juce::String(p, end);
    return true;
}

juce::String ImportJobMessages::encodeFinishedMessage(bool canceled)
{
    return canceled ? "F:1" : "F:0";
}
} // namespace Nelvo
