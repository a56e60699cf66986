/*
 * Decodes a preset's stored data. Read checks the sizes the header declares against the bytes
 * present and, on success, leaves out pointing into data. ReadUInt32 and ReadFloat assemble the
 * big-endian numbers used by the header and by Parameter.
 */
#include "StoredPresetData.h"

#include <cstring>

std::uint32_t StoredPresetData::ReadUInt32(const std::uint8_t* p) noexcept
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
           | (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

float StoredPresetData::ReadFloat(const std::uint8_t* p) noexcept
{
    const std::uint32_t bits = ReadUInt32(p);
    float value = 0.0f;
    // The bits are copied rather than read through a cast pointer, so the float gets exactly that
    // IEEE pattern; for example, bits 0x3F800000 give 1.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool StoredPresetData::Read(const std::uint8_t* data, std::size_t size, StoredPresetData& out)
{
    // Resetting first means a refused read leaves no stale flag, size or pointer from an earlier
    // call.
    out = StoredPresetData();
    if (data == nullptr || size < 8)
        return false;

    out.isChunk = ReadUInt32(data) != 0;
    if (out.isChunk)
    {
        if (size < 12)
            return false;
        out.chunkSize = static_cast<std::int32_t>(ReadUInt32(data + 8));
        // Unsigned 64-bit sum: a size below -12 wraps to a huge number and fails.
        const std::uint64_t end = 12u + static_cast<std::uint64_t>(static_cast<std::int64_t>(out.chunkSize));
        if (end > size)
            return false;
        out.chunk = data + 12;
        return true;
    }

    const auto count = static_cast<std::int32_t>(ReadUInt32(data + 4));
    out.parameterCount = count < 0 ? 0 : count;
    // For example, a count of 3 needs 8 + 12 = 20 bytes. A negative count was clamped to 0, so
    // only the 8 header bytes are needed.
    if (8u + 4u * static_cast<std::uint64_t>(out.parameterCount) > size)
        return false;
    out.values = data + 8;
    return true;
}
