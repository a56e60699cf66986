#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Bounds-checked reading of VST 2 bank (".fxb") and preset (".fxp") images, which are outside
// input: every declared count and size is checked against the bytes present before anything
// is read behind it. All numbers in the images are big-endian.
//
//   preset  "CcnK" size "FxCk"|"FPCh" version id fxVersion numParams name[28] | body
//           body: numParams floats, or chunkSize and the chunk
//   bank    "CcnK" size "FxBk"|"FBCh" version id fxVersion numPrograms future[128] | body
//           body: numPrograms preset images of numParams floats each, or chunkSize and chunk
class VstFileReader
{
public:
    static constexpr std::size_t headerSize = 28;
    static constexpr std::size_t nameSize = 28;
    static constexpr std::size_t presetHeaderSize = 56;
    static constexpr std::size_t bankHeaderSize = 156;
    // The largest chunk accepted, as the wrapped plug-in's chunk limit.
    static constexpr std::uint32_t maxChunkSize = 128u * 1024u * 1024u;

    enum class Kind
    {
        Unknown,
        ParameterPreset, // "FxCk"
        ChunkPreset,     // "FPCh"
        ParameterBank,   // "FxBk"
        ChunkBank        // "FBCh"
    };

    enum class PresetCheck
    {
        Complete,
        TooShort,  // fewer bytes than the 56-byte header
        NotPreset, // kind magic is no preset kind
        Truncated  // the declared parameter count or chunk size needs more bytes than present
    };

    static std::uint32_t ReadUInt32(const std::uint8_t* bytes) noexcept;
    static void WriteUInt32(std::uint8_t* bytes, std::uint32_t value) noexcept;

    // The kind magic at byte 8 (Unknown below 12 bytes).
    static Kind KindOf(const std::uint8_t* data, std::size_t size) noexcept;

    // Whether a preset image holds its whole header and everything its header declares.
    static PresetCheck CheckPresetImage(const std::uint8_t* data, std::size_t size) noexcept;

    // The chunk size of a chunk preset image that passed CheckPresetImage.
    static std::uint32_t ChunkSizeOfPreset(const std::uint8_t* data) noexcept;

    // The program name of a preset image: the bytes of the name field that the image holds, up
    // to the first NUL, as valid UTF-8.
    static std::string ProgramName(const std::uint8_t* data, std::size_t size);

    // Checks the whole image (bank when isBank, else preset) and, when it is sound, fills copy
    // with an image that a reader trusting the declared counts cannot read beyond: exactly the
    // declared structure, every name field NUL-terminated, and a bank's format version 2 (VST
    // 2.4) given as 1. False, with copy emptied, when anything is missing or inconsistent.
    static bool MakeLoadableCopy(const void* data, std::size_t size, bool isBank, juce::MemoryBlock& copy);
};
