#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Replaces a file with new content only once that content lies whole on the disk. It is written
// to a new file beside the file (made where nothing was, so never through a link or into a file
// of another name), in full and to the disk, then renamed over the file (a link at the path is
// replaced, never followed). Else the file keeps what it held, and the new one is removed. JUCE's
// streams are not used: they count a write that was cut short (a full disk, a size limit) as
// success.
class WholeFileWriter
{
public:
    enum class Outcome
    {
        Replaced,    // the file now holds exactly these bytes
        CannotOpen,  // no new file could be made beside it (error tells why)
        CannotWrite, // the content could not be written whole
        CannotRename // the new file could not be renamed over it
    };
    // error (when given) receives errno of the step that failed.
    static Outcome Write(const juce::File& file, const void* data, std::size_t size, int* error = nullptr);

    // True when the file now holds exactly these bytes.
    static bool Replace(const juce::File& file, const void* data, std::size_t size)
    {
        return Write(file, data, size) == Outcome::Replaced;
    }
};
