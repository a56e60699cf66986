#include "DbLogRecord.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

// Fixed-size texts at the start of the lock file (its locks are on bytes of their own and need no
// content), padded with zero bytes.
constexpr off_t ownerOffset = 0;
constexpr std::size_t ownerSize = 96;
constexpr off_t stateOffset = ownerOffset + ownerSize;
constexpr std::size_t stateSize = 160;

constexpr char writingMark = 'W';
constexpr char settledMark = 'S';

struct Attributes
{
    std::string identity;
    std::string contents; // size, modification and status change times
    bool missing = false; // nothing at the path (as opposed to a path that cannot be looked at)
};

Attributes AttributesOf(const std::string& path)
{
    struct statx status
    {
    };
    constexpr unsigned wanted = STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, wanted, &status) != 0)
        return {{}, {}, errno == ENOENT || errno == ENOTDIR};
    if (!S_ISREG(status.stx_mode))
        return {};
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    char identity[ownerSize] = {};
    std::snprintf(identity, sizeof(identity), "%u:%u:%llu:%lld.%u", status.stx_dev_major,
                  status.stx_dev_minor, static_cast<unsigned long long>(status.stx_ino),
                  born ? static_cast<long long>(status.stx_btime.tv_sec) : 0LL,
                  born ? status.stx_btime.tv_nsec : 0u);
    char contents[96] = {};
    std::snprintf(contents, sizeof(contents), "%llu|%lld.%u|%lld.%u",
                  static_cast<unsigned long long>(status.stx_size),
                  static_cast<long long>(status.stx_mtime.tv_sec), status.stx_mtime.tv_nsec,
                  static_cast<long long>(status.stx_ctime.tv_sec), status.stx_ctime.tv_nsec);
    return {identity, contents};
}

// The identity of the file at path (its link itself, never followed); empty when it cannot be
// read or is no regular file.
std::string IdentityOf(const std::string& path)
{
    return AttributesOf(path).identity;
}

std::string ReadRecord(int lockFd, off_t offset, std::size_t size)
{
    std::string text(size, '\0');
    if (lockFd < 0 || ::pread(lockFd, text.data(), size, offset) != static_cast<ssize_t>(size))
        return {};
    return text.c_str();
}

bool WriteRecord(int lockFd, off_t offset, std::size_t size, std::string text)
{
    struct stat status
    {
    };
    if (lockFd < 0 || ::fstat(lockFd, &status) != 0 || status.st_nlink != 1 || text.size() >= size)
        return false;
    text.resize(size, '\0');
    ssize_t written = 0;
    do
        written = ::pwrite(lockFd, text.data(), text.size(), offset);
    while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(text.size());
}

// Whether two identities name one file. The device number is left out: it is given at each
// mount and may differ after a restart (device-mapper volumes, btrfs subvolumes), while the lock
// file beside the file already tells the file system; the inode with its birth time names the file.
bool SameFile(std::string_view identity, std::string_view other)
{
    const auto filePart = [](std::string_view text)
    {
        const auto first = text.find(':');
        const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
        return second == std::string_view::npos ? std::string_view{} : text.substr(second + 1);
    };
    return !filePart(identity).empty() && filePart(identity) == filePart(other);
}

// The recorded state: the identity of the file it is of, its mark and, when settled, the file's
// contents as they were.
struct State
{
    std::string identity;
    char mark = 0;
    std::string contents;
};

State ReadState(int lockFd)
{
    const std::string text = ReadRecord(lockFd, stateOffset, stateSize);
    const auto bar = text.find('|');
    if (bar == std::string::npos || bar + 1 >= text.size())
        return {};
    State state{text.substr(0, bar), text[bar + 1], {}};
    if (bar + 2 < text.size() && text[bar + 2] == '|')
        state.contents = text.substr(bar + 3);
    return state;
}

bool IsMarkedWriting(const State& state, const std::string& identity)
{
    return state.mark == writingMark && SameFile(state.identity, identity);
}

void WriteSettledState(int lockFd, const Attributes& now)
{
    WriteRecord(lockFd, stateOffset, stateSize, now.identity + '|' + settledMark + '|' + now.contents);
}

} // namespace

void DbLogRecord::WriteOwner(int lockFd, const std::string& databasePath)
{
    WriteRecord(lockFd, ownerOffset, ownerSize, IdentityOf(databasePath));
}

bool DbLogRecord::IsOwner(int lockFd, const std::string& databasePath)
{
    return SameFile(ReadRecord(lockFd, ownerOffset, ownerSize), IdentityOf(databasePath));
}

bool DbLogRecord::MarkWriting(int lockFd, const std::string& databasePath)
{
    const Attributes now = AttributesOf(databasePath);
    const std::string& identity = now.identity;
    // No file at the path (removed while open): no log there can be applied to it. A path that
    // cannot be looked at (its folder's rights taken away) cannot be marked: the write waits.
    if (identity.empty())
        return now.missing;
    // One connection at a time writes the file (SQLite's own locks), so the state read here is
    // not changed meanwhile by another.
    if (IsMarkedWriting(ReadState(lockFd), identity))
        return true;
    return WriteRecord(lockFd, stateOffset, stateSize, identity + '|' + writingMark)
           && ::fdatasync(lockFd) == 0;
}

void DbLogRecord::MarkSettled(int lockFd, const std::string& databasePath)
{
    const Attributes now = AttributesOf(databasePath);
    if (now.identity.empty() || !IsMarkedWriting(ReadState(lockFd), now.identity))
        return;
    WriteSettledState(lockFd, now);
}

void DbLogRecord::MarkSettledAsItIs(int lockFd, const std::string& databasePath)
{
    const Attributes now = AttributesOf(databasePath);
    if (now.identity.empty() || IsMarkedWriting(ReadState(lockFd), now.identity))
        return;
    WriteSettledState(lockFd, now);
}

bool DbLogRecord::StateFits(int lockFd, const std::string& databasePath)
{
    const Attributes now = AttributesOf(databasePath);
    const State state = ReadState(lockFd);
    if (state.mark != settledMark || !SameFile(state.identity, now.identity))
        return true;
    return state.contents == now.contents;
}

} // namespace Nelvo
