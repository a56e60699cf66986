// libFuzzer target over what reads bank and preset files: the file test (through a file on
// disk), the bounds-checked reader, the stored preset data, and the copy that JUCE's trusting
// reader is given. The copy is walked the way a reader that believes every declared count
// walks it; under AddressSanitizer any byte read beyond the copy is a finding.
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

// Every read that a reader trusting the header would make, the way JUCE's FXB loading makes them.
void walkTrusting(const juce::MemoryBlock& copy, int currentProgram)
{
    const auto* bytes = static_cast<const std::uint8_t*>(copy.getData());
    const std::size_t size = copy.getSize();
    switch (VstFileReader::KindOf(bytes, size))
    {
        case VstFileReader::Kind::ParameterPreset:
            walkProgram(bytes);
            break;
        case VstFileReader::Kind::ChunkPreset:
            readName(bytes + 28);
            readBytes(bytes + 60, at(bytes, 56));
            break;
        case VstFileReader::Kind::ChunkBank:
            readBytes(bytes + 160, at(bytes, 156));
            break;
        case VstFileReader::Kind::ParameterBank:
        {
            const auto programs = static_cast<std::int32_t>(at(bytes, 24));
            const std::int32_t parameters = static_cast<std::int32_t>(at(bytes + 156, 24));
            const std::size_t stride = 56 + static_cast<std::size_t>(parameters) * 4;
            for (std::int32_t i = 0; i < programs || i == 0; ++i)
                if (156 + static_cast<std::size_t>(i) * stride < size)
                    walkProgram(bytes + 156 + static_cast<std::size_t>(i) * stride);
            if (156 + static_cast<std::size_t>(currentProgram) * stride < size)
                walkProgram(bytes + 156 + static_cast<std::size_t>(currentProgram) * stride);
            break;
        }
        default:
            std::abort(); // a copy is only made of a known kind
    }
}

std::string scratchPath()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/nelvo_import_fuzz_" + std::to_string(::getpid())
           + ".fxb";
}

// The file that each input is written to; removed when the process ends.
const std::string& scratchFile()
{
    static const std::string path = [] {
        std::atexit([] { std::remove(scratchPath().c_str()); });
        return scratchPath();
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes alone.
    for (const bool isBank : {true, false})
    {
        juce::MemoryBlock copy;
        if (VstFileReader::MakeLoadableCopy(data, size, isBank, copy))
            walkTrusting(copy, size > 0 ? data[0] % 4 : 0);
    }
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
    const std::string& file = scratchFile();
    if (FILE* out = std::fopen(file.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
        const std::vector<std::int32_t> accepted{size >= 20 ? static_cast<std::int32_t>(at(data, 16)) : 1, 7};
        for (const bool isBank : {true, false})
        {
            SFileTestResult outcome;
            juce::String presetName;
            juce::MemoryBlock bytes;
            NelvoPilot::TestBankOrPresetFile(juce::String(file), isBank, accepted, &outcome, &presetName, &bytes);
            sink = sink + static_cast<std::uint64_t>(presetName.length());
        }
    }
    return 0;
}
