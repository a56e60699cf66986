#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Reads a whole bank or preset file, which is outside input: only a regular file (never a FIFO,
// a device or a folder, which could block or never end) of at most maxSize bytes.
class RegularFileReader
{
public:
    // 128 MiB of chunk (the largest chunk the wrapped plug-in may hand over) plus the largest
    // header of a bank file.
    static constexpr std::size_t maxSize = 128u * 1024u * 1024u + 160u;

    enum class Outcome
    {
        Read,
        NotRegular, // missing, a folder, a FIFO, a device ...
        TooLarge,
        Failed
    };

    // Replaces out's content with the file's bytes; out is left empty unless the outcome is Read.
    static Outcome Read(const juce::String& path, juce::MemoryBlock& out);
};
