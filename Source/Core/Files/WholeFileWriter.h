#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Replaces a file of ours (the local settings, the layout) with new content. JUCE's streams count
// a write that was cut short (a full disk, a size limit) as success, and report it only through
// the size they left; so the content is written beside the file, and renamed over it (a link at
// the path is replaced, never followed) only once it lies whole on the disk. Else the file keeps
// what it held, and what was written beside it is removed.
class WholeFileWriter
{
public:
    // True when the file now holds exactly these bytes.
    static bool Replace(const juce::File& file, const void* data, std::size_t size);
};
