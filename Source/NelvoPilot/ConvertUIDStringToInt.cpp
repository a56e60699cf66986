/*
 * Converts between a plug-in's 32-bit unique ID and its four-byte text, whose first byte is the
 * most significant. RawUIDText is the inverse of ConvertUIDStringToInt, PrintableUIDText maps each
 * byte to printable ASCII, and ShownUIDText picks the form used in messages.
 */
#include "ConvertUIDStringToInt.h"

#include "AppendReversedPrintable.h"

#include <array>

bool ConvertUIDStringToInt(std::string_view text, std::int32_t& uid, std::string* message)
{
    if (text.size() != 4)
    {
        if (message != nullptr)
            *message = "The string representing the VST UID passed in must be 4 characters long!";
        return false;
    }
    std::uint32_t value = 0;
    for (const char c : text)
        value = (value << 8) | static_cast<std::uint8_t>(c);
    uid = static_cast<std::int32_t>(value);
    return true;
}

std::string RawUIDText(std::int32_t uid)
{
    const auto value = static_cast<std::uint32_t>(uid);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((value >> shift) & 0xFF);
    return text;
}

std::string PrintableUIDText(std::int32_t uid)
{
    // Bytes are listed least significant first, and AppendReversedPrintable reverses them, so the
    // text starts with the most significant byte.
    const auto value = static_cast<std::uint32_t>(uid);
    // The bytes as they lie in memory on a little-endian machine, least significant first.
    const std::array<std::uint8_t, 4> bytes{
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    std::string text;
    AppendReversedPrintable(bytes.data(), bytes.data() + bytes.size(), text);
    return text;
}

std::string ShownUIDText(std::string_view stored)
{
    std::int32_t uid = 0;
    if (!ConvertUIDStringToInt(stored, uid))
        return {};
    for (const char c : stored)
        if (static_cast<std::uint8_t>(c) < 32 || static_cast<std::uint8_t>(c) > 126)
            return std::to_string(uid);
    return std::string(stored);
}
