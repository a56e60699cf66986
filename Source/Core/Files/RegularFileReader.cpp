#include "RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the descriptor when it goes away.
struct FileDescriptor
{
    explicit FileDescriptor(int value) : fd(value) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};
} // namespace

RegularFileReader::Outcome RegularFileReader::Read(const juce::String& path, juce::MemoryBlock& out,
                                                   std::size_t limit)
{
    out.reset();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open
    // descriptor, so the file cannot be swapped between check and read.
    const FileDescriptor file(::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0)
        return Outcome::Failed;
    struct stat status
    {
    };
    if (::fstat(file.fd, &status) != 0)
        return Outcome::Failed;
    if (!S_ISREG(status.st_mode))
        return Outcome::NotRegular;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        return Outcome::TooLarge;

    const auto size = static_cast<std::size_t>(status.st_size);
    juce::MemoryBlock bytes(size, false);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t got = ::read(file.fd, static_cast<char*>(bytes.getData()) + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Outcome::Failed; // an error, or the file shrank while it was read
        done += static_cast<std::size_t>(got);
    }
    out.swapWith(bytes);
    return Outcome::Read;
}
