/*
 * Walks the range backwards and maps each byte into printable ASCII: byte 0xC1 gives 'A' and byte
 * 5 gives '%'.
 */
#include "AppendReversedPrintable.h"

void AppendReversedPrintable(const std::uint8_t* begin, const std::uint8_t* end, std::string& out)
{
    for (const std::uint8_t* at = end; at != begin;)
    {
        --at;
        auto value = static_cast<std::uint8_t>(*at & 0x7F);
        if (value < 32)
            value = static_cast<std::uint8_t>(value + 32);
        else if (value == 127)
            value = '!';
        out += static_cast<char>(value);
    }
}
