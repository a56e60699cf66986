/*
 * Table-driven CRC-64: a 256-entry table built at compile time lets Compute handle a whole byte
 * per lookup instead of eight bit steps, and ToStoredHash reinterprets the result for the presets
 * table.
 */
#include "Crc64.h"

#include <array>

namespace Nelvo
{

namespace
{
constexpr std::uint64_t reflectedPolynomial = 0x95AC9329AC4BC9B5ULL;

constexpr std::array<std::uint64_t, 256> makeTable() noexcept
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t i = 0; i < 256; ++i)
    {
        std::uint64_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) != 0 ? (value >> 1) ^ reflectedPolynomial : value >> 1;
        table[static_cast<std::size_t>(i)] = value;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> crcTable = makeTable();
} // namespace

std::uint64_t Crc64::Compute(const void* data, std::size_t size, std::uint64_t crc) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

long long Crc64::ToStoredHash(std::uint64_t crc) noexcept
{
    // All 64 bits are kept; CRCs with the top bit set come out negative.
    return static_cast<long long>(crc);
}

} // namespace Nelvo
