/*
 * Builds byte images of VST 2 preset and bank files for tests. header writes the 28-byte common
 * part: magic, a zero size field, the four-byte kind, version, ID, a fixed 1000 and a count. The
 * preset builders then append a 28-byte name field and either the parameter values or a
 * size-prefixed chunk. Banks leave 128 zero bytes after the header, then either whole parameter
 * presets as programs or one size-prefixed chunk. Every integer, and each float's raw bits, goes
 * through putU32 most significant byte first.
 */
#include "FxImages.h"

#include <algorithm>
#include <cstring>

namespace fximages
{
// Writes over four bytes that must already exist, e.g. 0x41424344 becomes 0x41, 0x42, 0x43, 0x44.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

void appendU32(Bytes& bytes, std::uint32_t value)
{
    // Grows the vector first, so putU32 writes into the four new bytes at the end.
    bytes.resize(bytes.size() + 4);
    putU32(bytes, bytes.size() - 4, value);
}

void appendFloat(Bytes& bytes, float value)
{
    // Copies the float's bits into an integer, so they are written in the same big-endian order as
    // every other field.
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    appendU32(bytes, raw);
}

Bytes nameField(const std::string& bytes)
{
    Bytes field(28, 0);
    // Copies at most 28 bytes; a 28-byte name fills the field with no NUL after it.
    std::memcpy(field.data(), bytes.data(), std::min<std::size_t>(28, bytes.size()));
    return field;
}

Bytes header(const char* kind, std::uint32_t id, std::uint32_t count, std::uint32_t version)
{
    Bytes bytes{'C', 'c', 'n', 'K'};
    // The size field is always left 0 here.
    appendU32(bytes, 0);
    bytes.insert(bytes.end(), kind, kind + 4);
    appendU32(bytes, version);
    appendU32(bytes, id);
    appendU32(bytes, 1000);
    appendU32(bytes, count);
    return bytes;
}

Bytes parameterPreset(std::uint32_t id, const std::string& name, const std::vector<float>& values,
                      long long count)
{
    Bytes bytes =
        header("FxCk", id,
               count < 0 ? static_cast<std::uint32_t>(values.size()) : static_cast<std::uint32_t>(count));
    const Bytes field = nameField(name);
    bytes.insert(bytes.end(), field.begin(), field.end());
    for (float v : values)
        appendFloat(bytes, v);
    return bytes;
}

Bytes chunkPreset(std::uint32_t id, const std::string& name, const Bytes& chunk, long long chunkSize)
{
    Bytes bytes = header("FPCh", id, 1);
    const Bytes field = nameField(name);
    bytes.insert(bytes.end(), field.begin(), field.end());
    appendU32(bytes, chunkSize < 0 ? static_cast<std::uint32_t>(chunk.size())
                                   : static_cast<std::uint32_t>(chunkSize));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

Bytes parameterBank(std::uint32_t id, std::uint32_t programs, std::uint32_t parameters, std::uint32_t version)
{
    Bytes bytes = header("FxBk", id, programs, version);
    // 128 zero bytes follow the bank header before the programs or chunk.
    bytes.resize(bytes.size() + 128, 0);
    // Writes at least one program, so a bank with a count of 0 still carries one; values are (p*7
    // + j*3) % 64 / 64, e.g. p = 1, j = 2 gives 13/64.
    for (std::uint32_t p = 0; p < std::max<std::uint32_t>(programs, 1); ++p)
    {
        std::vector<float> values;
        for (std::uint32_t j = 0; j < parameters; ++j)
            values.push_back(static_cast<float>((p * 7 + j * 3) % 64) / 64.0f);
        const Bytes program = parameterPreset(id, "Bank Program " + std::to_string(p + 1), values);
        bytes.insert(bytes.end(), program.begin(), program.end());
    }
    return bytes;
}

Bytes chunkBank(std::uint32_t id, std::uint32_t programs, const Bytes& chunk, long long chunkSize)
{
    Bytes bytes = header("FBCh", id, programs);
    bytes.resize(bytes.size() + 128, 0);
    appendU32(bytes, chunkSize < 0 ? static_cast<std::uint32_t>(chunk.size())
                                   : static_cast<std::uint32_t>(chunkSize));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}
} // namespace fximages
