#include "DbFileGuard.h"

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
OpenCall systemOpen = nullptr;

thread_local DbFileGuard::Refusal lastRefusal;

void Remember(const char* path, int cause)
{
    lastRefusal.path = path != nullptr ? path : "";
    lastRefusal.cause = cause;
}

// SQLite's open(), with the file checked once it is open.
int GuardedOpen(const char* path, int flags, int mode)
{
    const int fd = systemOpen(path, flags, mode);
    if (fd < 0)
    {
        const int cause = errno;
        if (cause != EINTR)
            Remember(path, cause);
        errno = cause;
        return fd;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1)
    {
        ::close(fd);
        Remember(path, DbFileGuard::SecondNameCause());
        errno = DbFileGuard::SecondNameCause();
        return -1;
    }
    return fd;
}

} // namespace

void DbFileGuard::Install()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       sqlite3_vfs* unix = sqlite3_vfs_find("unix");
                       if (unix == nullptr || unix->iVersion < 3 || unix->xGetSystemCall == nullptr)
                           return;
                       systemOpen = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
                       if (systemOpen != nullptr)
                           unix->xSetSystemCall(unix, "open",
                                                reinterpret_cast<sqlite3_syscall_ptr>(&GuardedOpen));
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

std::string DbFileGuard::Reason(int cause)
{
    switch (cause)
    {
        case ELOOP: return "it is a symbolic link, which is never followed";
        case EMLINK: return "it has another name (a hard link), and such a file is never written";
        case EINVAL: return "it is no regular file";
        default: return std::system_category().message(cause);
    }
}

} // namespace Nelvo
