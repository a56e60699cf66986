#include "AdvisoryLock.h"

#include "TestSeams.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Runs the lock command on the bytes from start; lock holds what the command answers (F_OFD_GETLK).
int LockCommand(int fd, int command, off_t start, short type, struct flock& lock, off_t length = 1)
{
    lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    lock.l_pid = 0;
    int result = 0;
    do
        result = ::fcntl(fd, command, &lock);
    while (result != 0 && errno == EINTR);
    return result;
}

int SetLock(int fd, off_t byte, short type)
{
    struct flock lock
    {
    };
    return LockCommand(fd, F_OFD_SETLK, byte, type, lock);
}

} // namespace

bool AdvisoryLock::TryLock(int fd, off_t byte, Kind kind)
{
    return fd >= 0 && SetLock(fd, byte, kind == Kind::Shared ? F_RDLCK : F_WRLCK) == 0;
}

bool AdvisoryLock::Lock(int fd, off_t byte, Kind kind, std::chrono::milliseconds timeout)
{
    // Polled rather than waited for in the kernel: a holder that hangs must not hang the caller.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (bool waiting = false;; waiting = true)
    {
        if (TryLock(fd, byte, kind))
            return true;
        if (fd < 0 || (errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline)
            return false;
        if (auto* waitBegins = TestSeams::lockWaitBegins.Get(); !waiting && waitBegins != nullptr)
            waitBegins();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void AdvisoryLock::Unlock(int fd, off_t byte)
{
    if (fd >= 0)
        SetLock(fd, byte, F_UNLCK);
}

bool AdvisoryLock::HeldByAnother(int fd, off_t byte)
{
    return HolderOf(fd, byte, 1) == Holder::Another;
}

AdvisoryLock::Holder AdvisoryLock::HolderOf(int fd, off_t start, off_t length)
{
    // Asked for as an exclusive lock, which any lock there conflicts with. A description's own
    // locks never conflict with it; a process's locks conflict with every description's, also in
    // that process.
    struct flock lock
    {
    };
    if (fd < 0 || LockCommand(fd, F_OFD_GETLK, start, F_WRLCK, lock, length) != 0)
        return Holder::Unknown;
    return lock.l_type == F_UNLCK ? Holder::None : Holder::Another;
}

int AdvisoryLock::OpenLockableFile(const char* path, int extraFlags)
{
    int fd = -1;
    do
        fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | extraFlags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Non-blocking only for the opening itself (a FIFO there must not hang the caller).
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}
