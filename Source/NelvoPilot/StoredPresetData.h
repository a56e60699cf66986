#pragma once

#include <cstddef>
#include <cstdint>

// A preset's stored data (the Data column) as the loader reads it; every number big-endian:
//   bytes 0-3  chunk flag: any non-zero value marks a chunk
//   bytes 4-7  parameter count (signed; only the parameter form uses it, a negative count is 0)
//   chunk form:     bytes 8-11 the chunk size (signed), the chunk from byte 12
//   parameter form: from byte 8 one 32-bit IEEE float per parameter
// Read checks the sizes the header declares against the bytes present, in 64 bits, so no field
// is ever read past the end. The object points into the data it was read from.
class StoredPresetData
{
public:
    // False when the data is shorter than its header says: under 8 bytes, a chunk form without a
    // whole chunk size or with 12 + size beyond the data (a size below -12 included), or a
    // parameter form whose values reach past the data.
    static bool Read(const std::uint8_t* data, std::size_t size, StoredPresetData& out);

    // The big-endian 32-bit numbers at p.
    static std::uint32_t ReadUInt32(const std::uint8_t* p) noexcept;
    static float ReadFloat(const std::uint8_t* p) noexcept;

    // Value i (below parameterCount) of the parameter form.
    float Parameter(std::size_t i) const noexcept { return ReadFloat(values + 4 * i); }

    bool isChunk = false;
    std::int32_t chunkSize = 0;           // chunk form
    const std::uint8_t* chunk = nullptr;  // chunk form: chunkSize bytes when chunkSize > 0
    std::int32_t parameterCount = 0;      // parameter form, never negative
    const std::uint8_t* values = nullptr; // parameter form
};
