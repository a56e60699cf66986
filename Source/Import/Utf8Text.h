#pragma once

#include <cstddef>
#include <string>

// Text taken from foreign bytes (name fields of bank and preset files).
class Utf8Text
{
public:
    // The bytes as valid UTF-8: every byte that does not belong to a well-formed sequence
    // (overlong forms, surrogates and values above U+10FFFF included) becomes U+FFFD.
    static std::string Repaired(const char* bytes, std::size_t size);

    // The first size bytes of a name field up to its first NUL, repaired.
    static std::string FromNameField(const char* field, std::size_t size);
};
