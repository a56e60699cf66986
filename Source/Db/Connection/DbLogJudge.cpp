#include "DbLogJudge.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

using Fit = DbLogRecord::Fit;
using LogKind = DbLogRecord::LogKind;

enum class Belongs
{
    Yes,    // the recorded log, or nothing SQLite would apply
    No,     // another log than the recorded one
    Unknown // nothing is recorded of such logs
};

Belongs LogBelongs(const DbLogRecord::LogState& recorded, int logFd, LogKind kind)
{
    DbLogRecord::LogId id{};
    if (!DbLogRecord::ReadLogId(logFd, kind, id))
        return Belongs::Yes;
    if (!recorded.known)
        return Belongs::Unknown;
    return recorded.id == id ? Belongs::Yes : Belongs::No;
}

std::uint32_t BigEndian(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool ReadAt(int fd, unsigned char* data, std::size_t size, off_t offset)
{
    ssize_t got = 0;
    do
        got = ::pread(fd, data, size, offset);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(size);
}

// Whether the write-ahead log open at walFd holds, in a frame of its current run (the salts of its
// header, up to the first frame of an earlier run), the bytes the file now holds at each of the
// changed samples: a checkpoint of it copied them there. Page images are never written twice the
// same (each write of a page is encrypted afresh), so an older copy of the file does not pass.
// Reads each frame's header once, as SQLite reads them all when it opens the log.
bool LogHolds(int walFd, const std::vector<DbLogRecord::Sample>& changed)
{
    std::array<unsigned char, 32> header{};
    struct stat status
    {
    };
    if (!ReadAt(walFd, header.data(), header.size(), 0) || ::fstat(walFd, &status) != 0)
        return false;
    const std::uint32_t pageSize = BigEndian(header.data() + 8) == 1 ? 65536 : BigEndian(header.data() + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    std::vector<bool> held(changed.size(), false);
    const off_t frameSize = 24 + static_cast<off_t>(pageSize);
    for (off_t frame = 32; frame + frameSize <= status.st_size; frame += frameSize)
    {
        std::array<unsigned char, 24> frameHeader{};
        if (!ReadAt(walFd, frameHeader.data(), frameHeader.size(), frame)
            || std::memcmp(frameHeader.data() + 8, header.data() + 16, 8) != 0)
            break;
        const std::uint64_t page = BigEndian(frameHeader.data());
        for (std::size_t i = 0; i < changed.size(); ++i)
        {
            const std::uint64_t at = changed[i].end - changed[i].tail.size();
            std::array<unsigned char, 16> bytes{};
            if (!held[i] && page != 0 && at / pageSize + 1 == page && at % pageSize + bytes.size() <= pageSize
                && ReadAt(walFd, bytes.data(), bytes.size(), frame + 24 + static_cast<off_t>(at % pageSize))
                && bytes == changed[i].tail)
                held[i] = true;
        }
    }
    for (const bool each : held)
        if (!each)
            return false;
    return true;
}

} // namespace

DbLogRecord::Fit DbLogJudge::Judge(int lockFd, int fileFd, int walFd, int journalFd)
{
    DbLogRecord::Logs recorded;
    bool beingWritten = false;
    const Fit file = DbLogRecord::FileFit(lockFd, fileFd, &recorded, &beingWritten);
    const Belongs wal = LogBelongs(recorded.wal, walFd, LogKind::Wal);
    const Belongs journal = LogBelongs(recorded.journal, journalFd, LogKind::Journal);
    DbLogRecord::LogId id{};
    const bool recordedLogThere =
        (recorded.wal.known && DbLogRecord::ReadLogId(walFd, LogKind::Wal, id))
        || (recorded.journal.known && DbLogRecord::ReadLogId(journalFd, LogKind::Journal, id));
    switch (file)
    {
        case Fit::Other:
        {
            if (!recordedLogThere || wal != Belongs::Yes || journal != Belongs::Yes)
                return Fit::Other;
            // A write-ahead log's pages are what its checkpoints copy into the file: a file that
            // differs from its record only where it holds pages of the recorded log moved on by
            // that log alone (a checkpoint cut off, its pages torn by a power cut; or a lock file
            // put back from a copy made during the same run of the log), and the log brings it to
            // its last commit. An older copy of the file holds pages the log never had.
            std::vector<DbLogRecord::Sample> changed;
            if (recorded.wal.known && DbLogRecord::ReadLogId(walFd, LogKind::Wal, id))
                return DbLogRecord::SettledNoLongerHeld(lockFd, fileFd, changed) && LogHolds(walFd, changed)
                           ? Fit::Fits
                           : Fit::Other;
            // The file (its head the recorded one) cut off in a transaction in rollback mode whose
            // pages a power cut tore, beside the journal that rolls it back.
            return beingWritten ? Fit::Fits : Fit::Other;
        }
        case Fit::Untold:
            // Nothing settled is recorded of the file: a log's identity recorded (begun while the
            // lock file had no record) tells that this program wrote the log, not against which
            // file; whatever stands there now may be another. Judged as no record.
            return Fit::Untold;
        case Fit::Fits: break;
    }
    // A log applied to a file that moved on since it was written takes the file back to older
    // pages: only the log the file was last writing is applied. A record of an earlier build knows
    // no logs: its file is judged alone, as that build did.
    return wal == Belongs::No || journal == Belongs::No ? Fit::Other : Fit::Fits;
}

DbLogJudge::Action DbLogJudge::ActionFor(DbLogRecord::Fit fit, bool journalThere)
{
    switch (fit)
    {
        case Fit::Fits: return Action::Apply;
        case Fit::Untold:
            // A "-wal" is tried on the file before anything of it is copied in; a "-journal" is
            // copied into the file as soon as SQLite reads it, so one that nothing tells is the
            // file's is set aside.
            return journalThere ? Action::SetAside : Action::TryWithCheck;
        case Fit::Other: break;
    }
    return Action::SetAside;
}

DbLogRecord::Logs DbLogJudge::Beside(int walFd, int journalFd)
{
    DbLogRecord::Logs logs;
    logs.wal.known = true;
    logs.journal.known = true;
    if (!DbLogRecord::ReadLogId(walFd, LogKind::Wal, logs.wal.id))
        logs.wal.id = {};
    if (!DbLogRecord::ReadLogId(journalFd, LogKind::Journal, logs.journal.id))
        logs.journal.id = {};
    return logs;
}

} // namespace Nelvo
