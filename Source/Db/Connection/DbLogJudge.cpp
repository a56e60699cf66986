#include "DbLogJudge.h"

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
            if (recorded.wal.known && DbLogRecord::ReadLogId(walFd, LogKind::Wal, id))
                return DbLogRecord::ChangedOnlyByLog(lockFd, fileFd, walFd) ? Fit::Fits : Fit::Other;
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
