/*
 * Reads VST 2 preset and bank images at fixed big-endian offsets and checks every declared count
 * and size against the bytes present. KindOf sorts an image by its magic at byte 8, and the other
 * checks build on it. MakeLoadableCopy uses the caller's isBank flag to choose copyBank or
 * copyPreset, which produce a trimmed copy with NUL-terminated names. FitsLoadTarget then judges
 * such a copy against the plug-in that will receive it, and ProgramName and BankProgramNames read
 * names through Utf8Text. Nothing is shared between calls; each function works only on the bytes
 * passed in.
 */
#include "VstFileReader.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// countOffset holds numParams in a preset and numPrograms in a bank; nameOffset is the 28-byte
// name field of a preset or of a bank's program record.
constexpr std::size_t kindOffset = 8;
constexpr std::size_t versionOffset = 12;
constexpr std::size_t countOffset = 24;
constexpr std::size_t nameOffset = 28;

bool magicIs(const std::uint8_t* at, const char* magic) noexcept
{
    return std::memcmp(at, magic, 4) == 0;
}

// Bytes of a parameter preset image with count parameters; 0 when the count is impossible.
std::size_t parameterImageSize(std::uint32_t count) noexcept
{
    // Capping the count at maxChunkSize / 4 keeps the result at most 56 bytes plus 128 MiB. For
    // example, 3 parameters give 56 + 12 = 68 bytes.
    if (count > VstFileReader::maxChunkSize / 4)
        return 0;
    return VstFileReader::presetHeaderSize + static_cast<std::size_t>(count) * 4;
}

void terminateName(std::uint8_t* image) noexcept
{
    // Byte 55 is the last byte of the name field; setting it to 0 makes a reader that expects a
    // terminated name stop inside the field.
    image[nameOffset + VstFileReader::nameSize - 1] = 0;
}

bool copyPreset(const std::uint8_t* data, std::size_t size, juce::MemoryBlock& copy)
{
    if (VstFileReader::CheckPresetImage(data, size) != VstFileReader::PresetCheck::Complete)
        return false;
    // Only the declared structure is copied, so trailing bytes are dropped; the Complete result
    // above guarantees that used fits within size.
    std::size_t used;
    if (VstFileReader::KindOf(data, size) == VstFileReader::Kind::ChunkPreset)
        used = VstFileReader::presetHeaderSize + 4 + VstFileReader::ChunkSizeOfPreset(data);
    else
        used = parameterImageSize(VstFileReader::ReadUInt32(data + countOffset));
    copy.replaceAll(data, used);
    terminateName(static_cast<std::uint8_t*>(copy.getData()));
    return true;
}

bool copyBank(const std::uint8_t* data, std::size_t size, juce::MemoryBlock& copy)
{
    if (size < VstFileReader::bankHeaderSize)
        return false;
    std::size_t used;
    const auto kind = VstFileReader::KindOf(data, size);
    if (kind == VstFileReader::Kind::ChunkBank)
    {
        // The 4-byte chunk size is read only after this test. Capping it at maxChunkSize keeps
        // used small before it is compared with size.
        if (size < VstFileReader::bankHeaderSize + 4)
            return false;
        const std::uint32_t chunkSize = VstFileReader::ReadUInt32(data + VstFileReader::bankHeaderSize);
        // An empty chunk holds no bank; a negative one (as signed) is above the limit.
        if (chunkSize == 0 || chunkSize > VstFileReader::maxChunkSize)
            return false;
        used = VstFileReader::bankHeaderSize + 4 + chunkSize;
        if (used > size)
            return false;
        copy.replaceAll(data, used);
    }
    else if (kind == VstFileReader::Kind::ParameterBank)
    {
        const std::uint32_t programs = VstFileReader::ReadUInt32(data + countOffset);
        if (programs > VstFileReader::maxChunkSize / VstFileReader::presetHeaderSize)
            return false;
        // A bank of no programs still carries the record of the current one (as JUCE writes
        // it), and a reader takes the parameter count from the first record.
        const std::size_t records = std::max<std::size_t>(programs, 1);
        const std::uint8_t* first = data + VstFileReader::bankHeaderSize;
        // The first record's header must be present before its parameter count is read, because
        // that count sets the size of every record.
        if (size < VstFileReader::bankHeaderSize + VstFileReader::presetHeaderSize)
            return false;
        const std::uint32_t parameters = VstFileReader::ReadUInt32(first + countOffset);
        const std::size_t recordSize = parameterImageSize(parameters);
        // Dividing checks that all records are held without first forming records * recordSize.
        // For example, 2 programs of 3 parameters need 2 * 68 = 136 bytes after the 156-byte
        // header, giving used = 292.
        if (recordSize == 0 || (size - VstFileReader::bankHeaderSize) / recordSize < records)
            return false;
        used = VstFileReader::bankHeaderSize + records * recordSize;
        for (std::size_t i = 0; i < records; ++i)
        {
            const std::uint8_t* record = first + i * recordSize;
            // Every record must be a parameter preset with the first record's parameter count,
            // since a reader steps through the records at the first record's size.
            if (!magicIs(record, "CcnK") || !magicIs(record + kindOffset, "FxCk")
                || VstFileReader::ReadUInt32(record + countOffset) != parameters)
                return false;
        }
        copy.replaceAll(data, used);
        auto* out = static_cast<std::uint8_t*>(copy.getData());
        for (std::size_t i = 0; i < records; ++i)
            terminateName(out + VstFileReader::bankHeaderSize + i * recordSize);
    }
    else
        return false;

    auto* out = static_cast<std::uint8_t*>(copy.getData());
    // A version of 2 at byte 12 becomes 1 in a bank copy of either kind; any other version is left
    // as it is.
    if (VstFileReader::ReadUInt32(out + versionOffset) == 2)
        VstFileReader::WriteUInt32(out + versionOffset, 1);
    return true;
}
} // namespace

std::uint32_t VstFileReader::ReadUInt32(const std::uint8_t* bytes) noexcept
{
    // Big-endian: the bytes 00 00 01 02 read as 258.
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
           | (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

void VstFileReader::WriteUInt32(std::uint8_t* bytes, std::uint32_t value) noexcept
{
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

VstFileReader::Kind VstFileReader::KindOf(const std::uint8_t* data, std::size_t size) noexcept
{
    if (size < kindOffset + 4)
        return Kind::Unknown;
    const std::uint8_t* kind = data + kindOffset;
    if (magicIs(kind, "FxCk"))
        return Kind::ParameterPreset;
    if (magicIs(kind, "FPCh"))
        return Kind::ChunkPreset;
    if (magicIs(kind, "FxBk"))
        return Kind::ParameterBank;
    if (magicIs(kind, "FBCh"))
        return Kind::ChunkBank;
    return Kind::Unknown;
}

VstFileReader::PresetCheck VstFileReader::CheckPresetImage(const std::uint8_t* data,
                                                           std::size_t size) noexcept
{
    if (size < presetHeaderSize)
        return PresetCheck::TooShort;
    const Kind kind = KindOf(data, size);
    if (kind == Kind::ParameterPreset)
    {
        const std::size_t needed = parameterImageSize(ReadUInt32(data + countOffset));
        // An impossible count gives needed 0 and so Truncated, as does a count whose floats are
        // not all present.
        return needed != 0 && needed <= size ? PresetCheck::Complete : PresetCheck::Truncated;
    }
    if (kind == Kind::ChunkPreset)
    {
        // This test guards the subtraction below: with size at least 60, size - 56 - 4 cannot
        // wrap.
        if (size < presetHeaderSize + 4)
            return PresetCheck::Truncated;
        const std::uint32_t chunkSize = ReadUInt32(data + presetHeaderSize);
        if (chunkSize > maxChunkSize || chunkSize > size - presetHeaderSize - 4)
            return PresetCheck::Truncated;
        // As for a bank: an empty chunk holds no program.
        return chunkSize == 0 ? PresetCheck::EmptyChunk : PresetCheck::Complete;
    }
    return PresetCheck::NotPreset;
}

std::uint32_t VstFileReader::ChunkSizeOfPreset(const std::uint8_t* data) noexcept
{
    return ReadUInt32(data + presetHeaderSize);
}

std::string VstFileReader::ProgramName(const std::uint8_t* data, std::size_t size)
{
    // The name is cut to the bytes present: a 40-byte image yields at most its 12 name bytes.
    if (size <= nameOffset)
        return {};
    const std::size_t available = std::min(nameSize, size - nameOffset);
    return Utf8Text::FromNameField(reinterpret_cast<const char*>(data + nameOffset), available);
}

bool VstFileReader::MakeLoadableCopy(const void* data, std::size_t size, bool isBank, juce::MemoryBlock& copy)
{
    // copy is emptied before any test, so every false return leaves it empty. isBank, not the kind
    // magic, chooses the helper, and each helper refuses a kind that is not its own.
    copy.reset();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes == nullptr || size < headerSize || !magicIs(bytes, "CcnK"))
        return false;
    const bool ok = isBank ? copyBank(bytes, size, copy) : copyPreset(bytes, size, copy);
    if (!ok)
        copy.reset();
    return ok;
}

bool VstFileReader::FitsLoadTarget(const void* copy, std::size_t size, const LoadTarget& target) noexcept
{
    const auto* bytes = static_cast<const std::uint8_t*>(copy);
    if (bytes == nullptr)
        return false;
    switch (KindOf(bytes, size))
    {
        case Kind::ChunkPreset:
        case Kind::ChunkBank: return target.programChunks;
        case Kind::ParameterPreset: return true;
        case Kind::ParameterBank: break;
        case Kind::Unknown:
        default: return false;
    }
    if (size < bankHeaderSize + presetHeaderSize)
        return false;
    const std::uint32_t programs = ReadUInt32(bytes + countOffset);
    const std::size_t recordSize = parameterImageSize(ReadUInt32(bytes + bankHeaderSize + countOffset));
    // A bank of no programs holds the one record that JUCE loads into the current program.
    const std::int64_t records = std::max<std::int64_t>(programs, 1);
    // numPrograms is tested for a negative value first, so its cast to unsigned for the comparison
    // keeps its value.
    if (recordSize == 0 || target.numPrograms < 0
        || programs > static_cast<std::uint32_t>(target.numPrograms))
        return false;
    // A bank of no programs counts as one record, so currentProgram must then be 0, and all
    // records must be held.
    if (target.currentProgram < 0 || target.currentProgram >= records
        || static_cast<std::int64_t>((size - bankHeaderSize) / recordSize) < records)
        return false;
    // The end of the furthest record JUCE reaches must fit an int. For 128 programs of 100
    // parameters, records of 456 bytes end at 156 + 128 * 456 = 58524.
    const std::int64_t last = std::max<std::int64_t>(target.currentProgram, records - 1);
    return static_cast<std::int64_t>(bankHeaderSize) + (last + 1) * static_cast<std::int64_t>(recordSize)
           <= std::numeric_limits<std::int32_t>::max();
}

std::vector<std::string> VstFileReader::BankProgramNames(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    if (data == nullptr || KindOf(data, size) != Kind::ParameterBank
        || size < bankHeaderSize + presetHeaderSize)
        return names;
    const std::uint32_t programs = ReadUInt32(data + countOffset);
    const std::size_t recordSize = parameterImageSize(ReadUInt32(data + bankHeaderSize + countOffset));
    if (recordSize == 0)
        return names;
    const std::size_t held = (size - bankHeaderSize) / recordSize;
    // A bank that lists more programs than it holds yields names only for the records present, and
    // a bank of no programs yields none.
    const std::size_t count = std::min<std::size_t>(programs, held);
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(ProgramName(data + bankHeaderSize + i * recordSize, recordSize));
    return names;
}
