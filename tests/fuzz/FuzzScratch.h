// The scratch folder of a fuzzing process, for the readers that take a file: each input is written
// to a file of the given name in an emptied folder (what a reader sets aside goes with it), and
// the folder is removed when the process ends.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace nelvo::fuzz
{
inline const juce::File& ScratchFolder()
{
    struct Folder
    {
        Folder()
        {
            const char* base = std::getenv("TMPDIR");
            file = juce::File(base != nullptr ? base : "/tmp")
                       .getChildFile("nelvo_fuzz_" + juce::String(static_cast<int>(::getpid())));
        }
        ~Folder() { file.deleteRecursively(); }
        juce::File file;
    };
    static const Folder folder;
    return folder.file;
}

// The file holding the input's bytes; the folder holds nothing else.
inline juce::File WriteScratch(const char* name, const std::uint8_t* data, std::size_t size)
{
    const auto& folder = ScratchFolder();
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile(name);
    file.replaceWithData(data, size);
    return file;
}
} // namespace nelvo::fuzz
