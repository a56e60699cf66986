#include "FileSizeLimit.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <pthread.h>
#include <unistd.h>

namespace
{
// One write(2) with SIGXFSZ blocked in this thread. The system raises it at this thread alone, and
// only when it refuses the write with EFBIG; one that was pending before is not this write's and
// stays pending.
ssize_t WriteWithoutSizeSignal(int fd, const char* bytes, std::size_t size)
{
    sigset_t sizeSignal;
    sigemptyset(&sizeSignal);
    sigaddset(&sizeSignal, SIGXFSZ);
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &sizeSignal, &before) != 0)
    {
        errno = EFBIG; // not written, rather than risk the host
        return -1;
    }
    sigset_t pending;
    const bool pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
    ssize_t written = 0;
    do
        written = ::write(fd, bytes, size);
    while (written < 0 && errno == EINTR);
    const int cause = errno;
    if (written < 0 && cause == EFBIG && !pendingBefore && sigpending(&pending) == 0
        && sigismember(&pending, SIGXFSZ) == 1)
    {
        const timespec now{};
        while (sigtimedwait(&sizeSignal, nullptr, &now) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = cause;
    return written;
}
} // namespace

bool FileSizeLimit::WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = WriteWithoutSizeSignal(fd, bytes, size);
        if (written <= 0)
        {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
