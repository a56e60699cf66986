#include "WholeFileWriter.h"

bool WholeFileWriter::Replace(const juce::File& file, const void* data, std::size_t size)
{
    juce::TemporaryFile temporary(file);
    bool written = false;
    {
        juce::FileOutputStream out(temporary.getFile());
        written = out.openedOk() && out.write(data, size);
        out.flush(); // also to the disk
        written = written && out.getStatus().wasOk();
    }
    written = written && temporary.getFile().getSize() == static_cast<juce::int64>(size);
    return written && temporary.overwriteTargetFileWithTemporary();
}
