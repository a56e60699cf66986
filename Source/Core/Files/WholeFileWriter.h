#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Replaces a file with new content only once that content lies whole on the disk. It is written
// to a new file beside the file (made where nothing was, so never through a link or into a file
// of another name), in full and to the disk, with the mode, owner and group of the file it
// replaces, then renamed over the file (a link at the path is replaced, never followed), and the
// folder is synced, so that the rename survives a power cut. Else the file keeps what it held,
// and the new one is removed. JUCE's streams are not used: they count a write that was cut short
// (a full disk, a size limit) as success.
//
// The new file has a hidden name of fixed length, ".nelvotrix-" + 16 hexadecimal digits + ".tmp",
// that fits beside any name the folder can hold. It holds a lock while it is written; one left by
// a process that ended before its rename is removed at the next write in the same folder: only a
// regular file of this process's user with exactly that form of name, one name and no lock.
class WholeFileWriter
{
public:
    enum class Outcome
    {
        Replaced,       // the file now holds exactly these bytes, and so it stays
        CannotOpen,     // no new file could be made beside it (error tells why)
        CannotWrite,    // the content could not be written whole (EFBIG: beyond the file-size limit)
        CannotRename,   // the new file could not be renamed over it
        FolderNotSynced // the file was replaced, but a power cut may still undo that
    };
    // error (when given) receives errno of the step that failed.
    static Outcome Write(const juce::File& file, const void* data, std::size_t size, int* error = nullptr);

    // Whether the file holds the new bytes after a write with this outcome (its folder synced or not).
    static bool FileReplaced(Outcome outcome)
    {
        return outcome == Outcome::Replaced || outcome == Outcome::FolderNotSynced;
    }

    // What a write with this outcome did, as the words that follow the file's name in a message
    // ("The layout file '...' " + these), error being what Write gave: for FolderNotSynced that the
    // file was written but its folder not synced, for a failure that the file was not written and
    // keeps what it held. Empty for Replaced. Every message about a write is told with these.
    static juce::String WhatHappened(Outcome outcome, int error);

    // The most entries of the folder looked at for leftovers at one write.
    static constexpr int maxScannedEntries = 8192;
};
