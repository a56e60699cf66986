#include "DbFileGuard.h"

#include "FileSizeLimit.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

using OpenCall = int (*)(const char*, int, int);
using UnlinkCall = int (*)(const char*);
using WriteCall = ssize_t (*)(int, const void*, size_t);
// SQLite builds itself with 64-bit file offsets (_FILE_OFFSET_BITS=64), also where this file's
// off_t has 32 bits (i386): its calls pass, and its system calls take, 64-bit offsets.
using PwriteCall = ssize_t (*)(int, const void*, size_t, off64_t);
using TruncateCall = int (*)(int, off64_t);
OpenCall systemOpen = nullptr;
UnlinkCall systemUnlink = nullptr;
WriteCall systemWrite = nullptr;
PwriteCall systemPwrite = nullptr;
TruncateCall systemTruncate = nullptr;

thread_local DbFileGuard::Refusal lastRefusal;
// The file this thread could not open for writing just now, and why: SQLite tries such a file
// again read-only.
thread_local DbFileGuard::Refusal deniedWriting;

void Remember(const char* path, int cause)
{
    lastRefusal.path = path != nullptr ? path : "";
    lastRefusal.cause = cause;
}

int Refuse(const char* path, int cause)
{
    Remember(path, cause);
    errno = cause;
    return -1;
}

bool DeniesWriting(int cause)
{
    return cause == EACCES || cause == EPERM || cause == EROFS || cause == EISDIR;
}

// SQLite's open(), with the file checked once it is open. SQLite opens the database file and the
// files beside it with O_NOFOLLOW, its own folder (to sync it) and the system's random source
// without: only the first must be regular files. Nothing is waited for at the opening (a FIFO
// would wait for a writer), so the look comes after it.
int GuardedOpen(const char* path, int flags, int mode)
{
    const bool databaseFile = (flags & O_NOFOLLOW) != 0;
    // A file that cannot be written is not taken read-only instead: the database would open, and
    // then every change would fail.
    if (databaseFile && (flags & O_ACCMODE) == O_RDONLY && deniedWriting.cause != 0 && path != nullptr
        && deniedWriting.path == path)
    {
        const int cause = deniedWriting.cause;
        deniedWriting = {};
        return Refuse(path, cause);
    }
    deniedWriting = {};

    const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
    if (fd < 0)
    {
        const int cause = errno;
        if (cause != EINTR)
        {
            Remember(path, cause);
            if (databaseFile && (flags & O_ACCMODE) != O_RDONLY && DeniesWriting(cause))
                deniedWriting = lastRefusal;
        }
        errno = cause;
        return fd;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
    {
        const int cause = errno;
        ::close(fd);
        return Refuse(path, cause);
    }
    if (databaseFile && !S_ISREG(status.st_mode))
    {
        ::close(fd);
        return Refuse(path, DbFileGuard::NoRegularFileCause());
    }
    if (S_ISREG(status.st_mode) && status.st_nlink > 1)
    {
        ::close(fd);
        return Refuse(path, DbFileGuard::SecondNameCause());
    }
    if ((flags & O_NONBLOCK) == 0)
    {
        const int fileFlags = ::fcntl(fd, F_GETFL);
        if (fileFlags == -1 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0)
        {
            const int cause = errno;
            ::close(fd);
            return Refuse(path, cause);
        }
    }
    return fd;
}

// SQLite's unlink(): what is not a regular file at a database file's name was put there by
// someone else (a FIFO, a folder) and is never removed.
int GuardedUnlink(const char* path)
{
    struct stat status
    {
    };
    if (::lstat(path, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return Refuse(path, DbFileGuard::NoRegularFileCause());
    return systemUnlink(path);
}

// SQLite's writes (pwrite(), and write() at the current offset) and ftruncate(): what would make a
// file larger than the process may write fails (EFBIG) instead of ending the host with SIGXFSZ.
bool BeyondTheLimit(off64_t at, size_t count)
{
    if (at < 0 || FileSizeLimit::Allows(static_cast<std::uint64_t>(at) + count))
        return false;
    errno = EFBIG;
    return true;
}

ssize_t LimitedPwrite(int fd, const void* data, size_t count, off64_t offset)
{
    return BeyondTheLimit(offset, count) ? -1 : systemPwrite(fd, data, count, offset);
}

ssize_t LimitedWrite(int fd, const void* data, size_t count)
{
    return BeyondTheLimit(::lseek64(fd, 0, SEEK_CUR), count) ? -1 : systemWrite(fd, data, count);
}

int LimitedTruncate(int fd, off64_t size)
{
    struct stat64 status
    {
    };
    if (size >= 0 && !FileSizeLimit::Allows(static_cast<std::uint64_t>(size))
        && (::fstat64(fd, &status) != 0 || status.st_size < size))
    {
        errno = EFBIG;
        return -1;
    }
    return systemTruncate(fd, size);
}

template <typename Call>
void Replace(sqlite3_vfs* unix, const char* name, Call& system, Call guarded)
{
    system = reinterpret_cast<Call>(unix->xGetSystemCall(unix, name));
    if (system != nullptr)
        unix->xSetSystemCall(unix, name, reinterpret_cast<sqlite3_syscall_ptr>(guarded));
}

} // namespace

void DbFileGuard::Install()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            sqlite3_vfs* unix = sqlite3_vfs_find("unix");
            if (unix == nullptr || unix->iVersion < 3 || unix->xGetSystemCall == nullptr)
                return;
            Replace(unix, "open", systemOpen, &GuardedOpen);
            Replace(unix, "unlink", systemUnlink, &GuardedUnlink);
            Replace(unix, "pwrite", systemPwrite, &LimitedPwrite);
            Replace(unix, "write", systemWrite, &LimitedWrite);
            Replace(unix, "ftruncate", systemTruncate, &LimitedTruncate);
        });
}

const DbFileGuard::Refusal& DbFileGuard::LastRefusal()
{
    return lastRefusal;
}

void DbFileGuard::ForgetRefusal()
{
    lastRefusal = Refusal{};
}

int DbFileGuard::SecondNameCause()
{
    return EMLINK;
}

int DbFileGuard::NoRegularFileCause()
{
    return EINVAL;
}

int DbFileGuard::OtherOwnerCause()
{
    return EUSERS;
}

int DbFileGuard::ForeignContentCause()
{
    return EBADMSG;
}

std::string DbFileGuard::RefusalText(const std::string& path, int cause)
{
    return "The file '" + path + "' cannot be used (" + Reason(cause) + ").";
}

std::string DbFileGuard::Reason(int cause)
{
    switch (cause)
    {
        case EUSERS: return "it belongs to another user, and is never removed";
        case EBADMSG: return "this program did not make it, and it is never removed";
        case ELOOP: return "it is a symbolic link, which is never followed";
        case EMLINK: return "it has another name (a hard link), and such a file is never written";
        case EINVAL: return "it is no regular file";
        default: return std::system_category().message(cause);
    }
}

} // namespace Nelvo
