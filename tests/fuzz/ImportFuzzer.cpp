// libFuzzer target over what reads bank and preset files: the file test (through a file on
// disk), the bounds-checked reader, the stored preset data, and the copy that JUCE's trusting
// reader is given. A copy that the load check lets through is walked the way JUCE's loader
// walks it, with its 32-bit offsets; any read outside the copy is a finding.
#include "FuzzScratch.h"
#include "NelvoPilot.h"
#include "PresetDataBlob.h"
#include "VstFileReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
std::uint32_t at(const std::uint8_t* bytes, std::size_t offset)
{
    return VstFileReader::ReadUInt32(bytes + offset);
}

volatile std::uint64_t sink = 0;

void readBytes(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    sink = sink + sum;
}

void readName(const std::uint8_t* field)
{
    sink = sink + std::strlen(reinterpret_cast<const char*>(field));
}

// Reads a parameter program record as far as its own count says.
void walkProgram(const std::uint8_t* record)
{
    readName(record + 28);
    readBytes(record + 56, static_cast<std::size_t>(at(record, 24)) * 4);
}

// A record read by JUCE's loader must lie wholly inside the copy: anything else is a finding
// (stopped here, not left to a wild read that might land in mapped memory).
void walkRecordAt(const std::uint8_t* bytes, std::size_t size, std::int64_t offset)
{
    if (offset < 0 || static_cast<std::uint64_t>(offset) + 56 > size)
        std::abort();
    const std::uint8_t* record = bytes + offset;
    if (static_cast<std::uint64_t>(offset) + 56 + static_cast<std::uint64_t>(at(record, 24)) * 4 > size)
        std::abort();
    walkProgram(record);
}

// The int arithmetic of JUCE 7.0.5's VSTPluginInstance::loadFromFXBFile for a parameter bank,
// kept 32 bits wide (wrapping, as the compiled loader does): progLen from the first record's
// parameter count, each record at programs + i * progLen, refused only when its start, as an
// int, is not below the size.
std::int32_t wrapped32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool juceRecordOffset(std::int32_t index, std::int32_t progLen, std::size_t size, std::int64_t& offset)
{
    const std::int32_t product = wrapped32(static_cast<std::int64_t>(index) * progLen);
    offset = 156 + static_cast<std::int64_t>(product);
    return wrapped32(offset) < static_cast<std::int32_t>(size);
}

void walkLikeJuceBank(const std::uint8_t* bytes, std::size_t size, std::int32_t oldProg)
{
    const auto numPrograms = static_cast<std::int32_t>(at(bytes, 24));
    if (numPrograms < 0)
        return;
    const auto numParams = static_cast<std::int32_t>(at(bytes + 156, 24));
    const std::int32_t progLen = wrapped32(60 + static_cast<std::int64_t>(wrapped32(numParams - 1LL)) * 4);
    std::int64_t offset = 0;
    for (std::int32_t i = 0; i < numPrograms; ++i)
    {
        if (i == oldProg)
            continue;
        if (!juceRecordOffset(i, progLen, size, offset))
            return;
        walkRecordAt(bytes, size, offset);
    }
    if (juceRecordOffset(oldProg, progLen, size, offset))
        walkRecordAt(bytes, size, offset);
}

// Every read that JUCE's loader makes of a copy that it is allowed to load.
void walkTrusting(const juce::MemoryBlock& copy, std::int32_t currentProgram)
{
    const auto* bytes = static_cast<const std::uint8_t*>(copy.getData());
    const std::size_t size = copy.getSize();
    switch (VstFileReader::KindOf(bytes, size))
    {
        case VstFileReader::Kind::ParameterPreset: walkProgram(bytes); break;
        case VstFileReader::Kind::ChunkPreset:
            readName(bytes + 28);
            readBytes(bytes + 60, at(bytes, 56));
            break;
        case VstFileReader::Kind::ChunkBank: readBytes(bytes + 160, at(bytes, 156)); break;
        case VstFileReader::Kind::ParameterBank: walkLikeJuceBank(bytes, size, currentProgram); break;
        default: std::abort(); // a copy is only made of a known kind
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes alone, loaded into a plug-in whose current program (0 to 127), program count
    // (0 to 255) and chunk flag come from the input's last two bytes.
    VstFileReader::LoadTarget target;
    if (size >= 2)
    {
        target.currentProgram = data[size - 1] & 0x7F;
        target.programChunks = (data[size - 1] & 0x80) != 0;
        target.numPrograms = data[size - 2];
    }
    for (const bool isBank : {true, false})
    {
        juce::MemoryBlock copy;
        if (VstFileReader::MakeLoadableCopy(data, size, isBank, copy)
            && VstFileReader::FitsLoadTarget(copy.getData(), copy.getSize(), target))
            walkTrusting(copy, target.currentProgram);
    }
    for (const std::string& name : VstFileReader::BankProgramNames(data, size))
        if (!juce::CharPointer_UTF8::isValidString(name.c_str(), static_cast<int>(name.size())))
            std::abort();
    if (VstFileReader::CheckPresetImage(data, size) == VstFileReader::PresetCheck::Complete)
    {
        std::vector<std::uint8_t> blob;
        if (!PresetDataBlob::Build(data, size, blob) || blob.size() != size - 48)
            std::abort();
        sink = sink + static_cast<std::uint64_t>(PresetDataBlob::Hash(data, size));
    }
    const std::string name = VstFileReader::ProgramName(data, size);
    if (!juce::CharPointer_UTF8::isValidString(name.c_str(), static_cast<int>(name.size())))
        std::abort();

    // The same bytes as a file.
    const auto file = nelvo::fuzz::WriteScratch("Bank.fxb", data, size);
    const std::vector<std::int32_t> accepted{size >= 20 ? static_cast<std::int32_t>(at(data, 16)) : 1, 7};
    for (const bool isBank : {true, false})
    {
        SFileTestResult outcome;
        juce::String presetName;
        juce::MemoryBlock bytes;
        NelvoPilot::TestBankOrPresetFile(file.getFullPathName(), isBank, accepted, &outcome, &presetName, &bytes);
        sink = sink + static_cast<std::uint64_t>(presetName.length());
    }
    return 0;
}
