#pragma once

#include <cstddef>
#include <cstdint>

namespace Nelvo
{

// CRC-64 as the REDIS variant defines it (reflected polynomial 0x95AC9329AC4BC9B5, initial
// value 0, no final XOR). It hashes the body of a preset file, the stored preset data from
// byte 8 on, so that duplicate presets are found quickly.
class Crc64
{
public:
    // The CRC of the bytes; pass a previous result as crc to continue over a further block.
    static std::uint64_t Compute(const void* data, std::size_t size, std::uint64_t crc = 0) noexcept;

    // The value as the presets table stores it: the same 64 bits as a signed integer.
    static long long ToStoredHash(std::uint64_t crc) noexcept;
};

} // namespace Nelvo
