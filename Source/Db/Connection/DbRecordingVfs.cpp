#include "DbRecordingVfs.h"

#include "AdvisoryLock.h"
#include "DbFileLock.h"
#include "DbLogRecord.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

sqlite3_vfs* unixVfs = nullptr;

// A database file or one of its logs as SQLite sees it: this object first, SQLite's unix file
// behind it. Other files are SQLite's unix files alone, in the same memory.
struct RecordedFile
{
    sqlite3_file base;
    int lockFd = -1;
    std::string path;
    // For a log (its methods are loggedMethods): its kind, whose header's identity is recorded
    // before the header is written.
    DbLogRecord::LogKind logKind = DbLogRecord::LogKind::Wal;
    // Whether the current write series is marked in the lock file, and what it wrote.
    bool marked = false;
    DbLogRecord::Series series;

    sqlite3_file* Real();
};

constexpr std::size_t realOffset = (sizeof(RecordedFile) + 7) & ~std::size_t{7};

sqlite3_file* RecordedFile::Real()
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + realOffset);
}

RecordedFile& Recorded(sqlite3_file* file)
{
    return *reinterpret_cast<RecordedFile*>(file);
}

sqlite3_file* Real(sqlite3_file* file)
{
    return Recorded(file).Real();
}

int RecordedClose(sqlite3_file* file)
{
    RecordedFile& recorded = Recorded(file);
    sqlite3_file* real = recorded.Real();
    const int result = real->pMethods->xClose(real);
    if (recorded.lockFd >= 0)
        ::close(recorded.lockFd);
    recorded.~RecordedFile();
    return result;
}

int RecordedRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

// What SQLite is told when a change of the record was not made (failed: the code of the failed
// operation): busy while another holds the record's lock, so the write is refused as one that
// meets another's lock is.
int Refused(DbLogRecord::Change change, int failed)
{
    return change == DbLogRecord::Change::Busy ? SQLITE_BUSY : failed;
}

// The file is marked as being written before the first write of each series (a checkpoint, a
// transaction in rollback mode), once: a write that cannot be marked is not made, nor one of a
// connection without the lock file (an opening after a crash would take the file for one that
// something else wrote, and set aside the log it needs). The mark goes through the lock file's
// descriptor, so a folder renamed meanwhile changes nothing.
DbLogRecord::Change MarkedAsWriting(RecordedFile& recorded, const void* data, int amount, sqlite3_int64 offset)
{
    if (!recorded.marked)
    {
        recorded.series.Clear();
        recorded.series.Add(data, amount, offset);
        const DbLogRecord::Change change = DbLogRecord::MarkWriting(recorded.lockFd, recorded.series.First());
        recorded.marked = change == DbLogRecord::Change::Made;
        return change;
    }
    recorded.series.Add(data, amount, offset);
    return DbLogRecord::Change::Made;
}

int RecordedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (const auto change = MarkedAsWriting(Recorded(file), data, amount, offset); change != DbLogRecord::Change::Made)
        return Refused(change, SQLITE_IOERR_WRITE);
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

// A write-ahead log restarts over its last run (every frame of it in the file by then), writing
// its new header where the old one stands. Before the new identity is recorded, the old header is
// made no header, synced: a cut between the record and the new header then leaves a log without a
// header (SQLite reads none of it), never the last run's header beside a record of the new one.
int UnheadedBeforeRestart(RecordedFile& recorded, const DbLogRecord::LogId& id)
{
    sqlite3_file* real = recorded.Real();
    std::array<unsigned char, 32> header{};
    const std::size_t headerBytes = DbLogRecord::HeaderBytes(DbLogRecord::LogKind::Wal);
    DbLogRecord::LogId standing{};
    // (A log shorter than its header reads as zeros: SQLITE_IOERR_SHORT_READ, no header.)
    if (recorded.logKind != DbLogRecord::LogKind::Wal
        || real->pMethods->xRead(real, header.data(), static_cast<int>(headerBytes), 0) != SQLITE_OK
        || !DbLogRecord::IdOfHeader(DbLogRecord::LogKind::Wal, header.data(), headerBytes, standing)
        || standing == id)
        return SQLITE_OK;
    header.fill(0);
    const int written = real->pMethods->xWrite(real, header.data(), static_cast<int>(headerBytes), 0);
    return written != SQLITE_OK ? written : real->pMethods->xSync(real, SQLITE_SYNC_NORMAL);
}

// A log's header, which carries its identity, is written only once that identity is recorded as
// the log the file is writing (synced): an opening after a crash applies a log only when it is
// the one recorded. The rest of a log passes through.
int LoggedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    RecordedFile& recorded = Recorded(file);
    DbLogRecord::LogId id{};
    if (offset == 0 && amount > 0
        && DbLogRecord::IdOfWrittenHeader(recorded.logKind, static_cast<const unsigned char*>(data),
                                          static_cast<std::size_t>(amount), id))
    {
        if (const int unheaded = UnheadedBeforeRestart(recorded, id); unheaded != SQLITE_OK)
            return unheaded;
        if (const auto change = DbLogRecord::MarkLog(recorded.lockFd, recorded.logKind, id, true);
            change != DbLogRecord::Change::Made)
            return Refused(change, SQLITE_IOERR_WRITE);
    }
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int LoggedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

int LoggedSync(sqlite3_file* file, int flags)
{
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int LoggedUnlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int LoggedFileControl(sqlite3_file* file, int op, void* argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
}

int RecordedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const auto change = MarkedAsWriting(Recorded(file), nullptr, 0, size); change != DbLogRecord::Change::Made)
        return Refused(change, SQLITE_IOERR_TRUNCATE);
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

// Once a marked series is synced, the file is recorded as settled: its head and size read through
// the open file, and the pages the series wrote. While another holds the record's lock it stays
// recorded as being written, which the file fits.
int RecordedSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = Real(file);
    const int result = real->pMethods->xSync(real, flags);
    RecordedFile& recorded = Recorded(file);
    if (result != SQLITE_OK || !recorded.marked)
        return result;
    std::array<unsigned char, 16> head{};
    sqlite3_int64 size = 0;
    // A file shorter than its head reads as zeros.
    real->pMethods->xRead(real, head.data(), static_cast<int>(head.size()), 0);
    if (real->pMethods->xFileSize(real, &size) == SQLITE_OK)
        DbLogRecord::MarkSettled(recorded.lockFd, head, size, recorded.series);
    recorded.marked = false;
    recorded.series.Clear();
    return result;
}

int RecordedFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int RecordedLock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int RecordedUnlock(sqlite3_file* file, int level)
{
    // The end of a transaction in rollback mode: the next one is a series of its own.
    if (level <= SQLITE_LOCK_SHARED)
        Recorded(file).marked = false;
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int RecordedCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}

int RecordedFileControl(sqlite3_file* file, int op, void* argument)
{
    // Each checkpoint is a series of its own.
    if (op == SQLITE_FCNTL_CKPT_START)
        Recorded(file).marked = false;
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
}

int RecordedSectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int RecordedDeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int RecordedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}

int RecordedShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}

void RecordedShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int RecordedShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

int RecordedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** memory)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, memory);
}

int RecordedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* memory)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, memory);
}

const sqlite3_io_methods recordedMethods{3,
                                         &RecordedClose,
                                         &RecordedRead,
                                         &RecordedWrite,
                                         &RecordedTruncate,
                                         &RecordedSync,
                                         &RecordedFileSize,
                                         &RecordedLock,
                                         &RecordedUnlock,
                                         &RecordedCheckReservedLock,
                                         &RecordedFileControl,
                                         &RecordedSectorSize,
                                         &RecordedDeviceCharacteristics,
                                         &RecordedShmMap,
                                         &RecordedShmLock,
                                         &RecordedShmBarrier,
                                         &RecordedShmUnmap,
                                         &RecordedFetch,
                                         &RecordedUnfetch};

const sqlite3_io_methods loggedMethods{3,
                                       &RecordedClose,
                                       &RecordedRead,
                                       &LoggedWrite,
                                       &LoggedTruncate,
                                       &LoggedSync,
                                       &RecordedFileSize,
                                       &RecordedLock,
                                       &LoggedUnlock,
                                       &RecordedCheckReservedLock,
                                       &LoggedFileControl,
                                       &RecordedSectorSize,
                                       &RecordedDeviceCharacteristics,
                                       &RecordedShmMap,
                                       &RecordedShmLock,
                                       &RecordedShmBarrier,
                                       &RecordedShmUnmap,
                                       &RecordedFetch,
                                       &RecordedUnfetch};

constexpr std::string_view walSuffix = "-wal";
constexpr std::string_view journalSuffix = "-journal";

// The database file's path of a log's, and the kind of the log; false for any other file.
bool LogOf(std::string_view name, std::string& databasePath, DbLogRecord::LogKind& kind)
{
    for (const auto& [suffix, logKind] : {std::pair{walSuffix, DbLogRecord::LogKind::Wal},
                                          std::pair{journalSuffix, DbLogRecord::LogKind::Journal}})
        if (name.size() > suffix.size() && name.ends_with(suffix))
        {
            databasePath = std::string(name.substr(0, name.size() - suffix.size()));
            kind = logKind;
            return true;
        }
    return false;
}

// A log is deleted once all it holds is in the file (a write-ahead log after the closing's
// checkpoint, a journal once its transaction is in the file or rolled back): no log is then
// outstanding, and a log that turns up there later (a backup's, one set aside and put back) is
// not the file's. The deletion is made to last first (its folder synced: a journal's deletion is
// its transaction's commit) and recorded after it, under the record's lock: a power cut that
// takes the deletion back leaves the log beside a record that still tells it, never one that
// tells none outstanding (which would take the file's own log for another's). While another
// holds the record's lock the log stays (a write-ahead log then stays beside the file with all it
// holds in the file too). The lock file is not made for this.
int RecordedDelete(sqlite3_vfs*, const char* name, int syncFolder)
{
    std::string databasePath;
    DbLogRecord::LogKind kind{};
    if (name == nullptr || !LogOf(name, databasePath, kind))
        return unixVfs->xDelete(unixVfs, name, syncFolder);
    int deleted = SQLITE_OK;
    const auto remove = [&]
    {
        deleted = unixVfs->xDelete(unixVfs, name, 1);
        return deleted == SQLITE_OK;
    };
    const int lockFd =
        ::open(DbFileLock::PathFor(databasePath).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status
    {
    };
    const bool recorded = lockFd >= 0 && ::fstat(lockFd, &status) == 0 && S_ISREG(status.st_mode);
    const bool busy = recorded && DbLogRecord::MarkLogDeleted(lockFd, kind, remove) == DbLogRecord::Change::Busy;
    if (lockFd >= 0)
        ::close(lockFd);
    if (busy)
        return SQLITE_BUSY;
    if (!recorded)
        remove();
    return deleted;
}

int OpenRecorded(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const bool log = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    if (((flags & SQLITE_OPEN_MAIN_DB) == 0 && !log) || name == nullptr)
        return unixVfs->xOpen(unixVfs, name, file, flags, outFlags);
    std::string databasePath = name;
    DbLogRecord::LogKind kind{};
    if (log && !LogOf(name, databasePath, kind))
        return unixVfs->xOpen(unixVfs, name, file, flags, outFlags);

    auto* recorded = new (file) RecordedFile{};
    sqlite3_file* real = recorded->Real();
    real->pMethods = nullptr;
    const int result = unixVfs->xOpen(unixVfs, name, real, flags, outFlags);
    // SQLite's unix files have every method of the third version.
    if (result != SQLITE_OK || real->pMethods == nullptr || real->pMethods->iVersion < 3)
    {
        if (result == SQLITE_OK && real->pMethods != nullptr)
            real->pMethods->xClose(real);
        recorded->~RecordedFile();
        file->pMethods = nullptr;
        return result != SQLITE_OK ? result : SQLITE_CANTOPEN;
    }
    recorded->path = databasePath;
    recorded->logKind = kind;
    // Without a lock file (a folder that cannot be written, no file descriptor left) the file is
    // read only: its writes cannot be recorded, nor a log's header.
    recorded->lockFd = AdvisoryLock::OpenLockableFile(DbFileLock::PathFor(recorded->path).c_str());
    recorded->base.pMethods = log ? &loggedMethods : &recordedMethods;
    return SQLITE_OK;
}

} // namespace

const char* DbRecordingVfs::Name()
{
    static const char* const name = []() -> const char*
    {
        unixVfs = sqlite3_vfs_find("unix");
        if (unixVfs == nullptr)
            return nullptr;
        static sqlite3_vfs vfs = *unixVfs;
        vfs.pNext = nullptr;
        vfs.zName = "nelvo-recording";
        vfs.szOsFile = static_cast<int>(realOffset) + unixVfs->szOsFile;
        vfs.xOpen = &OpenRecorded;
        vfs.xDelete = &RecordedDelete;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

} // namespace Nelvo
