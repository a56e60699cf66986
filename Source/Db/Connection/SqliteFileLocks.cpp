/*
 * Tells whether any connection has a SQLite database open by testing, without taking, the lock
 * bytes SQLite uses on the database file and on its "-shm". Of looks at the "-shm" first and
 * answers Some as soon as a lock there is held by another. Otherwise it tests the database file's
 * lock range, and that result wins unless it is None.
 */
#include "SqliteFileLocks.h"

#include "AdvisoryLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

// Where SQLite's unix files take their locks.
constexpr off_t databaseLocksStart = 0x40000000; // the pending byte
// The range runs from the pending byte through the reserved byte and 510 shared bytes, ending at
// 0x400001FF.
constexpr off_t databaseLocksLength = 2 + 510;   // pending, reserved, the shared range
constexpr off_t sharedIndexLocksStart = 120;     // the log's eight locks, then its byte 128
constexpr off_t sharedIndexLocksLength = 8 + 1;

// The open is read-only, non-blocking and refuses symbolic links, and it is retried on EINTR. A
// missing file counts as no holders; any other open failure, a failed fstat or a file that is not
// regular gives Unknown.
SqliteFileLocks::Holders HoldersOf(const std::string& path, off_t start, off_t length)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? SqliteFileLocks::Holders::None : SqliteFileLocks::Holders::Unknown;
    struct stat status
    {
    };
    AdvisoryLock::Holder holder = AdvisoryLock::Holder::Unknown;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        holder = AdvisoryLock::HolderOf(fd, start, length);
    ::close(fd);
    switch (holder)
    {
        case AdvisoryLock::Holder::None: return SqliteFileLocks::Holders::None;
        case AdvisoryLock::Holder::Another: return SqliteFileLocks::Holders::Some;
        case AdvisoryLock::Holder::Unknown: break;
    }
    return SqliteFileLocks::Holders::Unknown;
}

} // namespace

SqliteFileLocks::Holders SqliteFileLocks::Of(const std::string& databasePath)
{
    const Holders ofIndex = HoldersOf(databasePath + "-shm", sharedIndexLocksStart, sharedIndexLocksLength);
    if (ofIndex == Holders::Some)
        return ofIndex;
    const Holders ofFile = HoldersOf(databasePath, databaseLocksStart, databaseLocksLength);
    // With index None and file Some the result is Some. With index Unknown and file None it is
    // Unknown. With index None and file Unknown it is Unknown.
    return ofFile == Holders::None ? ofIndex : ofFile;
}

} // namespace Nelvo
