#pragma once

#include <string>

namespace Nelvo
{

// Lower case for the letters A to Z only; every other byte, UTF-8 sequences included, stays as
// it is, whatever the C library's locale says.
inline unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace Nelvo
