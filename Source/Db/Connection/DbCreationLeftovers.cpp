#include "DbCreationLeftovers.h"

#include "DbFileGuard.h"
#include "DbFileLock.h"
#include "DbLogRecord.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

constexpr const char* suffixes[] = {"", "-journal", "-wal", "-shm", "-lock"};

// An open file, closed when it goes.
struct OpenFile
{
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the index beside a write-ahead log begins as SQLite's does: its format version.
bool IsSharedMemoryIndex(int fd)
{
    std::uint32_t version = 0;
    return ::pread(fd, &version, sizeof(version), 0) == static_cast<ssize_t>(sizeof(version))
           && version == 3007000;
}

bool IsLog(int fd, DbLogRecord::LogKind kind)
{
    DbLogRecord::LogId id{};
    return DbLogRecord::ReadLogId(fd, kind, id);
}

bool PowerOfTwoIn(const unsigned char* bigEndian, std::uint32_t low, std::uint32_t high)
{
    const std::uint32_t value = std::uint32_t{bigEndian[0]} << 24 | std::uint32_t{bigEndian[1]} << 16
                                | std::uint32_t{bigEndian[2]} << 8 | bigEndian[3];
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// A rollback journal, also one cut off before its magic was written (SQLite writes it once the
// journal is synced): its header's sector and page sizes.
bool IsJournal(int fd)
{
    std::array<unsigned char, 28> header{};
    if (IsLog(fd, DbLogRecord::LogKind::Journal))
        return true;
    return ::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())
           && std::all_of(header.begin(), header.begin() + 12, [](unsigned char b) { return b == 0; })
           && PowerOfTwoIn(header.data() + 20, 512, 65536) && PowerOfTwoIn(header.data() + 24, 512, 65536);
}

// What the made file's lock file records of its logs (nothing known without a record).
DbLogRecord::Logs RecordedLogs(const std::string& madePath)
{
    OpenFile lock{::open(DbFileLock::PathFor(madePath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat status
    {
    };
    DbLogRecord::Logs logs;
    if (lock.fd >= 0 && ::fstat(lock.fd, &status) == 0 && S_ISREG(status.st_mode))
        DbLogRecord::FileFit(lock.fd, -1, &logs);
    return logs;
}

// A journal of which nothing reached the disk but its size (a power cut before its first sync):
// its header all zeros (SQLite takes a journal whose first byte is zero for none and applies
// nothing of it), while the lock file records a journal being written for the made file.
bool IsJournalCutBeforeItsSync(const std::string& madePath, int fd)
{
    std::array<unsigned char, 28> header{};
    return ::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())
           && std::all_of(header.begin(), header.end(), [](unsigned char b) { return b == 0; })
           && RecordedLogs(madePath).journal.id != DbLogRecord::LogId{};
}

// 0 when the file at path is one that the making wrote (open at fd), else the cause of the
// refusal.
int Recognise(const std::string& madePath, const char* suffix, int fd, const struct stat& status)
{
    if (status.st_size == 0)
        return 0;
    const std::string which = suffix;
    bool ours = false;
    if (which.empty())
    {
        OpenFile lock{
            ::open(DbFileLock::PathFor(madePath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat lockStatus
        {
        };
        DbLogRecord::Logs recorded;
        const DbLogRecord::Fit fit =
            lock.fd >= 0 && ::fstat(lock.fd, &lockStatus) == 0 && S_ISREG(lockStatus.st_mode)
                ? DbLogRecord::FileFit(lock.fd, fd, &recorded)
                : DbLogRecord::Fit::Other;
        // A making cut off by a power cut in its first write: the record tells the file as being
        // written with nothing of it settled, the pages written torn, and the journal recorded
        // for that write beside it.
        OpenFile journal{::open((madePath + "-journal").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        DbLogRecord::LogId id{};
        ours = fit == DbLogRecord::Fit::Fits
               || (fit == DbLogRecord::Fit::Untold && recorded.journal.known
                   && DbLogRecord::ReadLogId(journal.fd, DbLogRecord::LogKind::Journal, id)
                   && id == recorded.journal.id);
    }
    else if (which == "-journal")
        ours = IsJournal(fd) || IsJournalCutBeforeItsSync(madePath, fd);
    else if (which == "-wal")
        ours = IsLog(fd, DbLogRecord::LogKind::Wal);
    else if (which == "-shm")
        ours = IsSharedMemoryIndex(fd);
    else
        ours = DbLogRecord::HoldsRecord(fd);
    return ours ? 0 : DbFileGuard::ForeignContentCause();
}

// 0 when nothing is at path or what is there may be removed (then open at file, unless nothing is
// there), else the cause of the refusal. Nothing is followed or waited on.
int Check(const std::string& madePath, const char* suffix, OpenFile& file)
{
    const std::string path = madePath + suffix;
    struct stat named
    {
    };
    if (::lstat(path.c_str(), &named) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(named.st_mode))
        return ELOOP;
    if (!S_ISREG(named.st_mode))
        return DbFileGuard::NoRegularFileCause();
    if (named.st_nlink != 1)
        return DbFileGuard::SecondNameCause();
    if (named.st_uid != ::geteuid())
        return DbFileGuard::OtherOwnerCause();
    file.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return errno;
    struct stat opened
    {
    };
    if (::fstat(file.fd, &opened) != 0)
        return errno;
    // Swapped since it was looked at: looked at again next time.
    if (!SameFile(opened, named))
        return DbFileGuard::ForeignContentCause();
    return Recognise(madePath, suffix, file.fd, opened);
}

// Removes the name path when it still names the file open at file (nothing else put there since
// it was checked) with no other name.
void RemoveIfStill(const std::string& path, const OpenFile& file)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    if (file.fd >= 0 && ::fstat(file.fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0
        && S_ISREG(named.st_mode) && named.st_nlink == 1 && SameFile(opened, named))
        ::unlink(path.c_str());
}

} // namespace

bool DbCreationLeftovers::Remove(const std::string& madePath, std::string& refusedPath, int& cause)
{
    std::array<OpenFile, std::size(suffixes)> files;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const int refusal = Check(madePath, suffixes[i], files[i]); refusal != 0)
        {
            refusedPath = madePath + suffixes[i];
            cause = refusal;
            return false;
        }
    for (std::size_t i = 0; i < files.size(); ++i)
        RemoveIfStill(madePath + suffixes[i], files[i]);
    return true;
}

} // namespace Nelvo
