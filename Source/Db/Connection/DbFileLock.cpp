#include "DbFileLock.h"

#include "AdvisoryLock.h"
#include "DbFileGuard.h"
#include "DbLogJudge.h"
#include "DbLogRecord.h"
#include "SqliteFileLocks.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

constexpr off_t openingByte = 0;
constexpr off_t useByte = 1;
constexpr off_t writeWaitByte = 2;
// Whether this process may create files in the folder of path.
bool FolderIsWritable(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The regular file at path (never through a link, never waiting on a FIFO), open for reading; -1
// when there is none.
int OpenForReading(const std::string& path)
{
    const int fileFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status
    {
    };
    if (fileFd >= 0 && (::fstat(fileFd, &status) != 0 || !S_ISREG(status.st_mode)))
    {
        ::close(fileFd);
        return -1;
    }
    return fileFd;
}

// The logs beside the database file at databasePath, open for reading while they live.
struct LogsBeside
{
    const int walFd;
    const int journalFd;
    explicit LogsBeside(const std::string& databasePath)
        : walFd(OpenForReading(databasePath + "-wal")),
          journalFd(OpenForReading(databasePath + "-journal"))
    {
    }
    ~LogsBeside()
    {
        for (const int fd : {walFd, journalFd})
            if (fd >= 0)
                ::close(fd);
    }
    LogsBeside(const LogsBeside&) = delete;
    LogsBeside& operator=(const LogsBeside&) = delete;
};

} // namespace

DbFileLock::DbFileLock(std::string databasePath) : LockPath(PathFor(databasePath)) {}

std::string DbFileLock::PathFor(const std::string& databasePath)
{
    return databasePath + "-lock";
}

DbFileLock::~DbFileLock()
{
    if (fd >= 0)
        ::close(fd);
}

bool DbFileLock::Ready()
{
    // A lock file that was removed or replaced since it was opened locks nothing that others see:
    // while this holds no lock on it, it opens the one now at the path.
    if (fd >= 0 && !openingHeld && !inUse && !waitingToWrite)
    {
        struct stat opened
        {
        };
        struct stat current
        {
        };
        if (::fstat(fd, &opened) != 0 || ::lstat(LockPath.c_str(), &current) != 0
            || opened.st_ino != current.st_ino || opened.st_dev != current.st_dev)
        {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
    {
        fd = AdvisoryLock::OpenLockableFile(LockPath.c_str());
        openErrno = fd < 0 ? errno : 0;
        // The records of the file's writes (DbLogRecord) are written here: a file with a second
        // name, which may be someone's document, is not used, and without its records no write of
        // the database file is made.
        struct stat status
        {
        };
        if (fd >= 0 && (::fstat(fd, &status) != 0 || status.st_nlink != 1))
        {
            ::close(fd);
            fd = -1;
            openErrno = DbFileGuard::SecondNameCause();
        }
    }
    return fd >= 0;
}

std::string DbFileLock::UnusableReason() const
{
    return DbFileGuard::Reason(openErrno);
}

bool DbFileLock::Usable()
{
    return Ready();
}

void DbFileLock::RecordFileAsItIs(const std::string& databasePath, bool forTheOpening)
{
    // An opening that has the file alone has judged the logs beside it, or has just made it: the
    // file as it is now (a backup copied over it while no instance had it open, a file moved or
    // made there) is what the logs written from now on are judged against.
    if (!(openingHeld || forTheOpening) || !Ready() || !TakeSoleUse())
        return;
    // Nor while another program's connection has it open: it may be writing it.
    if (SqliteFileLocks::Of(databasePath) != SqliteFileLocks::Holders::None)
    {
        ReleaseSoleUse();
        return;
    }
    if (const int fileFd = OpenForReading(databasePath); fileFd >= 0)
    {
        const LogsBeside logs(databasePath);
        DbLogRecord::MarkSettledAsItIs(fd, fileFd, DbLogJudge::Beside(logs.walFd, logs.journalFd));
        ::close(fileFd);
    }
    ReleaseSoleUse();
}

DbLogRecord::Fit DbFileLock::LogsFit(const std::string& databasePath)
{
    if (!Ready())
        return DbLogRecord::Fit::Other;
    const int fileFd = OpenForReading(databasePath);
    if (fileFd < 0)
        return DbLogRecord::Fit::Other;
    const LogsBeside logs(databasePath);
    const DbLogRecord::Fit fit = DbLogJudge::Judge(fd, fileFd, logs.walFd, logs.journalFd);
    ::close(fileFd);
    return fit;
}

DbFileLock::Opening DbFileLock::LockOpening(std::chrono::milliseconds timeout)
{
    if (!Ready())
        return FolderIsWritable(LockPath) ? Opening::Unusable : Opening::Held;
    openingHeld = AdvisoryLock::Lock(fd, openingByte, AdvisoryLock::Kind::Exclusive, timeout);
    return openingHeld ? Opening::Held : Opening::Busy;
}

void DbFileLock::UnlockOpening()
{
    if (openingHeld)
        AdvisoryLock::Unlock(fd, openingByte);
    openingHeld = false;
}

void DbFileLock::MarkInUse(std::chrono::milliseconds timeout)
{
    inUse = Ready() && AdvisoryLock::Lock(fd, useByte, AdvisoryLock::Kind::Shared, timeout);
}

void DbFileLock::UnmarkInUse()
{
    UnmarkWaitingToWrite();
    if (inUse)
        AdvisoryLock::Unlock(fd, useByte);
    inUse = false;
}

void DbFileLock::MarkWaitingToWrite()
{
    // Only on the lock file already open for the use lock: the mark is taken while SQLite waits,
    // where nothing is worth a look at the folder.
    if (!waitingToWrite && inUse)
        waitingToWrite = AdvisoryLock::TryLock(fd, writeWaitByte, AdvisoryLock::Kind::Shared);
}

void DbFileLock::UnmarkWaitingToWrite()
{
    if (waitingToWrite)
        AdvisoryLock::Unlock(fd, writeWaitByte);
    waitingToWrite = false;
}

bool DbFileLock::OthersWaitToWrite() const
{
    return inUse && AdvisoryLock::HeldByAnother(fd, writeWaitByte);
}

bool DbFileLock::TakeSoleUse()
{
    return Ready() && AdvisoryLock::TryLock(fd, useByte, AdvisoryLock::Kind::Exclusive);
}

void DbFileLock::ReleaseSoleUse()
{
    // Back to the shared lock when this connection is open, else none.
    if (inUse)
        AdvisoryLock::TryLock(fd, useByte, AdvisoryLock::Kind::Shared);
    else
        AdvisoryLock::Unlock(fd, useByte);
}

} // namespace Nelvo
