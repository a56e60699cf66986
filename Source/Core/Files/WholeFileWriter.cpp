#include "WholeFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A new file beside target, open for writing; -1 when none can be made.
int CreateSibling(const juce::File& target, juce::String& siblingPath)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        siblingPath = target.getParentDirectory()
                          .getChildFile("." + target.getFileName() + "."
                                        + juce::String::toHexString(random.nextInt64()) + ".tmp")
                          .getFullPathName();
        const int fd =
            ::open(siblingPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const char* bytes, std::size_t left)
{
    while (left > 0)
    {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return ::fsync(fd) == 0;
}
} // namespace

WholeFileWriter::Outcome WholeFileWriter::Write(const juce::File& file, const void* data, std::size_t size,
                                                int* error)
{
    juce::String siblingPath;
    const int fd = CreateSibling(file, siblingPath);
    if (fd < 0)
    {
        if (error != nullptr)
            *error = errno;
        return Outcome::CannotOpen;
    }
    Outcome outcome = Outcome::Replaced;
    int failure = 0;
    if (!WriteAll(fd, static_cast<const char*>(data), size))
    {
        outcome = Outcome::CannotWrite;
        failure = errno;
    }
    if (::close(fd) != 0 && outcome == Outcome::Replaced)
    {
        outcome = Outcome::CannotWrite;
        failure = errno;
    }
    if (outcome == Outcome::Replaced && ::rename(siblingPath.toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        outcome = Outcome::CannotRename;
        failure = errno;
    }
    if (outcome != Outcome::Replaced)
    {
        ::unlink(siblingPath.toRawUTF8());
        if (error != nullptr)
            *error = failure;
    }
    return outcome;
}
