#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
        Truncated, // the declared parameter count or chunk size needs more bytes than present
        EmptyChunk // a chunk image whose chunk size is 0: it holds no program
    };

    // What the loader of a bank or preset image is told of the plug-in that receives it.
    struct LoadTarget
    {
        int currentProgram = 0; // as the plug-in answers it (some answer negative numbers)
        int numPrograms = 0;
        bool programChunks = false; // the plug-in keeps its programs as chunks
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

    // Whether a copy made by MakeLoadableCopy may be handed to JUCE's loader for the target.
    // JUCE hands a chunk to any plug-in and reports success even when the plug-in does not take
    // chunks, so a chunk image needs a plug-in with program chunks. A parameter bank switches
    // the plug-in to every program it lists and loads the record of the plug-in's current
    // program last, at an offset that JUCE computes in 32-bit int arithmetic and checks only for
    // lying before the end: the bank may list no more programs than the plug-in has, must hold
    // the record of the current program, and every record offset must fit a signed 32-bit int.
    static bool FitsLoadTarget(const void* copy, std::size_t size, const LoadTarget& target) noexcept;

    // The program names of a parameter bank image ("FxBk"): one per program that the image
    // lists and holds, each as ProgramName reads a preset's. Empty for any other image.
    static std::vector<std::string> BankProgramNames(const std::uint8_t* data, std::size_t size);
};
