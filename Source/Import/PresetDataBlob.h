#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The stored data of a preset (the Data column of its row), made from a preset image:
//   bytes 0-3  chunk flag, little-endian: 1 for a chunk image ("FPCh"), else 0
//   bytes 4-7  the image's parameter count as it stands (big-endian); 0 for a chunk image
//   bytes 8-   the image's body (its bytes from 56 on)
// Its hash is the CRC-64 (REDIS) of the body alone.
class PresetDataBlob
{
public:
    static constexpr std::size_t headerSize = 8;

    // Fills blob from an image of at least 56 bytes; false (blob emptied) for a shorter one.
    static bool Build(const std::uint8_t* image, std::size_t size, std::vector<std::uint8_t>& blob);

    // The hash of the image's body as the presets table stores it; 0 for an empty body or an
    // image shorter than 56 bytes.
    static long long Hash(const std::uint8_t* image, std::size_t size) noexcept;
};
