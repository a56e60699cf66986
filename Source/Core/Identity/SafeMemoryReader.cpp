#include "SafeMemoryReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{
// The kernel reads the process's own memory; EFAULT for an unreadable address.
// Returns 1 on success, 0 on an unreadable address, -1 when the call is not available.
int readOwnMemory(const void* address, void* out, std::size_t size)
{
    iovec local{out, size};
    iovec remote{const_cast<void*>(address), size};
    const auto n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (n == static_cast<ssize_t>(size))
        return 1;
    if (n >= 0 || errno == EFAULT)
        return 0;
    return -1; // e.g. ENOSYS or EPERM where a sandbox forbids the call
}

// Fallback: write() into a pipe fails with EFAULT instead of faulting.
bool readThroughPipe(const void* address, void* out, std::size_t size)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    bool ok = write(fds[1], address, size) == static_cast<ssize_t>(size)
              && read(fds[0], out, size) == static_cast<ssize_t>(size);
    close(fds[0]);
    close(fds[1]);
    return ok;
}
} // namespace

bool SafeMemoryReader::Read(const void* address, void* out, std::size_t size)
{
    if (size == 0)
        return true;
    if (address == nullptr || out == nullptr)
        return false;
    const int result = readOwnMemory(address, out, size);
    if (result >= 0)
        return result == 1;
    return readThroughPipe(address, out, size);
}
