#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Reads a whole file beside the plug-in (bank and preset files, the layout, settings and
// compatibility files, skin images), which is outside input: only a regular file (never a FIFO,
// a device or a folder, which could block or never end) of at most a given size.
class RegularFileReader
{
public:
    // The limit for bank and preset files: 128 MiB of chunk (the largest chunk the wrapped
    // plug-in may hand over) plus the largest header of a bank file.
    static constexpr std::size_t maxSize = 128u * 1024u * 1024u + 160u;

    enum class Outcome
    {
        Read,
        NotRegular, // missing, a folder, a FIFO, a device ...
        TooLarge,
        Failed
    };

    // Replaces out's content with the file's bytes; out is left empty unless the outcome is Read.
    // A file larger than limit bytes is TooLarge.
    static Outcome Read(const juce::String& path, juce::MemoryBlock& out, std::size_t limit = maxSize);
};
