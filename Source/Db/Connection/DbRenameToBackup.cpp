// Setting a database file aside under a backup name.

#include "Db.h"

#include "DbLogJudge.h"
#include "FolderSync.h"
#include "SqliteFileLocks.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

// The files that belong to a database file and must move with it: a hot journal left beside
// the old name would be rolled back into whatever file takes that name next.
constexpr const char* companionSuffixes[] = {"-journal", "-wal", "-shm"};

// 1 when path exists, 0 when it does not, -1 when that cannot be told.
int PathExists(const std::string& path)
{
    struct stat attributes
    {
    };
    if (::lstat(path.c_str(), &attributes) == 0)
        return 1;
    return errno == ENOENT ? 0 : -1;
}

// Renames without ever replacing an existing target; 0 or the errno of the failure.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS)
    {
        // A file system without no-replace renames: a hard link fails on an existing target too.
        if (::link(from.c_str(), to.c_str()) != 0)
            return errno;
        if (::unlink(from.c_str()) != 0)
        {
            failure = errno;
            ::unlink(to.c_str());
            return failure;
        }
        return 0;
    }
    return failure;
}

// Whether the log at path has a header of its kind that SQLite would read (a file that cannot be
// read, or no regular file, counts as one).
bool HasHeader(const std::string& path, DbLogRecord::LogKind kind)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat status
    {
    };
    DbLogRecord::LogId id{};
    const bool headed = ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || DbLogRecord::ReadLogId(fd, kind, id);
    ::close(fd);
    return headed;
}

// Gives back the use lock taken alone.
struct SoleUse
{
    DbFileLock& lock;
    ~SoleUse() { lock.ReleaseSoleUse(); }
};

enum class Alone
{
    Yes,
    InUse,
    Unknown
};

// Takes the use lock alone when no connection has the file at path open: none of this product's
// (the use lock) and none of any other program's, as SQLite's own locks tell (a database browser
// pointed at the file writes its own log beside it, and deletes that log by its name when it
// closes). A file or log that any connection holds is never moved: it would go on writing to
// what moved, and the next connection's log would be taken for its own. SQLite's locks are looked
// at only once the use lock is held alone: then no connection of this process has the file open.
Alone TakeAlone(DbFileLock& lock, const std::string& path)
{
    if (!lock.TakeSoleUse())
        return Alone::InUse;
    const SqliteFileLocks::Holders holders = SqliteFileLocks::Of(path);
    if (holders == SqliteFileLocks::Holders::None)
        return Alone::Yes;
    lock.ReleaseSoleUse();
    return holders == SqliteFileLocks::Holders::Some ? Alone::InUse : Alone::Unknown;
}

} // namespace

bool Db::RenameToBackup(std::string* newPath, std::string_view name)
{
    // A file that a connection has open must stay where that connection writes: its commits
    // would go to the backup, and its journals would be cut off from it.
    if (Handle != nullptr || TakeAlone(fileLock, Path) != Alone::Yes)
        return false;
    const SoleUse soleUse{fileLock};
    return MoveToBackupName({"", companionSuffixes[0], companionSuffixes[1], companionSuffixes[2]}, newPath,
                            name);
}

int Db::MoveIntoPlace(const std::string& madePath)
{
    // Synced before anything left of the making is removed: a power cut must not lose the file's
    // new name and keep the removal of the lock file that tells the made file for this program's.
    const int failure = RenameNoReplace(madePath, Path);
    if (failure == 0)
        FolderSync::SyncFolderOf(Path);
    return failure;
}

Db::StrayLogs Db::SetAsideStrayLogs(std::string* newPath)
{
    // The logs that SQLite applies to the file when it opens it; the "-shm" only indexes the
    // "-wal" and goes with it.
    const int journalExists = PathExists(Path + companionSuffixes[0]);
    const int walExists = PathExists(Path + companionSuffixes[1]);
    if (journalExists == 0 && walExists == 0)
        return StrayLogs::None;
    if (Handle != nullptr)
        return StrayLogs::None;
    if (journalExists < 0 || walExists < 0 || !fileLock.Usable())
        return StrayLogs::Unmovable;
    // Another connection has the file open: the logs are its, in use.
    switch (TakeAlone(fileLock, Path))
    {
        case Alone::Yes: break;
        case Alone::InUse: return StrayLogs::None;
        case Alone::Unknown: return StrayLogs::Unmovable;
    }
    const SoleUse soleUse{fileLock};
    // A journal without a header that SQLite would read holds nothing it applies (one made just
    // before a power cut, whose header never reached the disk): SQLite takes one whose first byte
    // is zero for none (and leaves it there), and plays back nothing of one without its magic
    // (and then deletes it). It is no journal that would reach the file before any check.
    const bool journalHeaded =
        journalExists == 1 && HasHeader(Path + companionSuffixes[0], DbLogRecord::LogKind::Journal);
    switch (DbLogJudge::ActionFor(fileLock.LogsFit(Path), journalHeaded))
    {
        case DbLogJudge::Action::Apply: return StrayLogs::Kept;
        case DbLogJudge::Action::TryWithCheck: return StrayLogs::Untold;
        case DbLogJudge::Action::SetAside: break;
    }
    return MoveLogsAside(journalExists == 1, walExists == 1, newPath) ? StrayLogs::SetAside
                                                                      : StrayLogs::Unmovable;
}

bool Db::SetAsideLogs(std::string* newPath)
{
    const int journalExists = PathExists(Path + companionSuffixes[0]);
    const int walExists = PathExists(Path + companionSuffixes[1]);
    if (Handle != nullptr || journalExists < 0 || walExists < 0 || (journalExists == 0 && walExists == 0)
        || TakeAlone(fileLock, Path) != Alone::Yes)
        return false;
    const SoleUse soleUse{fileLock};
    return MoveLogsAside(journalExists == 1, walExists == 1, newPath);
}

bool Db::PutLogsBack(const std::string& from)
{
    if (Handle != nullptr || TakeAlone(fileLock, Path) != Alone::Yes)
        return false;
    const SoleUse soleUse{fileLock};
    // Nor are the logs where they were set aside moved while a connection has them open there.
    if (SqliteFileLocks::Of(from) != SqliteFileLocks::Holders::None)
        return false;
    // Reading the file without them (in write-ahead-log mode) left an empty "-wal" and its "-shm"
    // there: a log that holds nothing, and its index, which no connection has open.
    struct stat wal
    {
    };
    if (PathExists(from + companionSuffixes[1]) == 1 && ::lstat((Path + companionSuffixes[1]).c_str(), &wal) == 0
        && S_ISREG(wal.st_mode) && wal.st_size == 0)
    {
        ::unlink((Path + companionSuffixes[1]).c_str());
        struct stat shm
        {
        };
        if (::lstat((Path + companionSuffixes[2]).c_str(), &shm) == 0 && S_ISREG(shm.st_mode))
            ::unlink((Path + companionSuffixes[2]).c_str());
    }
    bool back = true;
    for (const char* suffix : companionSuffixes)
        if (PathExists(from + suffix) != 0)
            back = RenameNoReplace(from + suffix, Path + suffix) == 0 && back;
    // The file is used with them from here on: they stay beside it after a power cut.
    FolderSync::SyncFolderOf(Path);
    return back;
}

bool Db::MoveLogsAside(bool journal, bool wal, std::string* newPath)
{
    std::vector<const char*> suffixes;
    if (wal)
        suffixes = {companionSuffixes[1], companionSuffixes[2]};
    if (journal)
        suffixes.push_back(companionSuffixes[0]);
    return MoveToBackupName(suffixes, newPath, {});
}

bool Db::MoveToBackupName(const std::vector<const char*>& suffixes, std::string* newPath,
                          std::string_view name)
{
    const std::filesystem::path path(Path);
    const std::filesystem::path folder = path.parent_path();
    const std::string stem = name.empty() ? path.stem().string() : std::string(name);
    const std::string extension = path.extension().string();

    for (unsigned long n = 1; n != 0; ++n)
    {
        const std::string candidate = (folder / (stem + "_(" + std::to_string(n) + ")" + extension)).string();

        bool taken = false;
        for (const std::string& probe : {candidate, candidate + companionSuffixes[0],
                                         candidate + companionSuffixes[1], candidate + companionSuffixes[2]})
        {
            const int exists = PathExists(probe);
            if (exists < 0)
                return false;
            taken = taken || exists == 1;
        }
        if (taken)
            continue;

        // The first file must move; the others move when they exist.
        const int failure = RenameNoReplace(Path + suffixes.front(), candidate + suffixes.front());
        if (failure == EEXIST)
            continue; // taken meanwhile
        if (failure != 0)
            return false;

        std::vector<const char*> moved{suffixes.front()};
        for (std::size_t i = 1; i < suffixes.size(); ++i)
        {
            const char* suffix = suffixes[i];
            if (PathExists(Path + suffix) != 1)
                continue;
            if (RenameNoReplace(Path + suffix, candidate + suffix) != 0)
            {
                // Put everything back rather than leave the file apart from its journal.
                for (auto back = moved.rbegin(); back != moved.rend(); ++back)
                    RenameNoReplace(candidate + *back, Path + *back);
                return false;
            }
            moved.push_back(suffix);
        }
        if (newPath != nullptr)
            *newPath = candidate;
        return true;
    }
    return false;
}

} // namespace Nelvo
