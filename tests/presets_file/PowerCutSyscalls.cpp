// The C library's calls that write, sync, make, remove or rename files, taken in front of the C
// library for the whole power-cut test program (SQLite is linked into it, and the program's own
// code calls them directly): PowerCutVfs sees what they do in its folder. No system header that
// declares them is included here, so that these definitions stand alone.

#include "PowerCutSyscalls.h"

#include <cstdarg>

namespace
{

// O_CREAT and O_TMPFILE, whose opening takes a mode (the same on x86-64 and i386).
constexpr int createFlags = 0100 | 020000000;

unsigned ModeOf(int flags, va_list arguments)
{
    return (flags & createFlags) != 0 ? va_arg(arguments, unsigned) : 0u;
}

} // namespace

extern "C"
{

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const unsigned mode = ModeOf(flags, arguments);
    va_end(arguments);
    return PowerCutSyscalls::Open(path, flags, mode, false);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const unsigned mode = ModeOf(flags, arguments);
    va_end(arguments);
    return PowerCutSyscalls::Open(path, flags, mode, true);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return PowerCutSyscalls::Pwrite(fd, data, size, offset, false);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    return PowerCutSyscalls::Pwrite(fd, data, size, offset, true);
}

int ftruncate(int fd, off_t size)
{
    return PowerCutSyscalls::Ftruncate(fd, size, false);
}

int ftruncate64(int fd, off64_t size)
{
    return PowerCutSyscalls::Ftruncate(fd, size, true);
}

int fsync(int fd)
{
    return PowerCutSyscalls::Sync(fd, false);
}

int fdatasync(int fd)
{
    return PowerCutSyscalls::Sync(fd, true);
}

int unlink(const char* path)
{
    return PowerCutSyscalls::Unlink(path);
}

int rename(const char* from, const char* to)
{
    return PowerCutSyscalls::Rename(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    return PowerCutSyscalls::Renameat2(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to)
{
    return PowerCutSyscalls::Link(from, to);
}

} // extern "C"
