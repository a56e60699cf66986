/*
 * Turns foreign bytes into valid UTF-8 for names. sequenceLength checks one sequence at a time,
 * Repaired walks the input with it and replaces each byte it rejects, and FromNameField cuts a
 * fixed-size field at its first NUL before repairing it.
 */
#include "Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr const char* replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed sequence at bytes[0] (RFC 3629), or 0.
std::size_t sequenceLength(const unsigned char* bytes, std::size_t available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    // The narrowed second-byte ranges reject overlong forms after E0 and F0, surrogates after ED
    // and values above U+10FFFF after F4. Leads C0, C1, F5-FF and lone continuation bytes reach
    // the final return 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    if (available < length)
        return 0;
    if (bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    return length;
}
} // namespace

std::string Utf8Text::Repaired(const char* bytes, std::size_t size)
{
    std::string text;
    // The result can outgrow this reservation, since each rejected byte becomes three bytes.
    text.reserve(size);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < size)
    {
        const std::size_t length = sequenceLength(data + i, size - i);
        if (length == 0)
        {
            text += replacementCharacter;
            // Only one byte is consumed, so the next byte is tried as a lead: C3 28 gives the
            // replacement followed by '('.
            ++i;
            continue;
        }
        text.append(bytes + i, length);
        i += length;
    }
    return text;
}

std::string Utf8Text::FromNameField(const char* field, std::size_t size)
{
    const void* nul = std::memchr(field, 0, size);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size;
    return Repaired(field, length);
}
