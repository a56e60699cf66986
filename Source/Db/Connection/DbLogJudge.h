#pragma once

#include "DbLogRecord.h"

namespace Nelvo
{

// What becomes of the logs that SQLite would apply to a database file when it opens it: the
// judge of a presets file's crash story. SQLite applies whatever "-wal" or "-journal" stands
// beside a file; an opening asks this first, while no other connection has the file open, and
// sets aside whatever is not to be applied (Db::SetAsideStrayLogs), whole, under a backup name,
// with a Warning naming it. A kept "-wal" is read with the file and checked (CheckIntegrity)
// before anything of it reaches the file; a "-journal" is copied into the file at SQLite's first
// read.
//
// The lock file records the file (DbLogRecord: its head, size and samples of the pages of the
// last synced write series, or the series being written) and the logs it was last writing (each
// log's header identity, or none outstanding once a log was deleted). What a crash or a user can
// leave on disk, and the verdict:
//
//   crash point / how it came about            | on disk                                     | verdict
//   -------------------------------------------+---------------------------------------------+-------
//   kill or power cut with commits in the WAL  | file as recorded, WAL of the recorded id    | Fits
//   kill in a checkpoint (file half written)   | file holds a first page of the series       | Fits
//   power cut in a checkpoint, pages torn      | same head, being written, WAL recorded, the | Fits
//                                              |   file changed only by pages of that WAL    |
//   kill before a checkpoint's first page      | file settled as recorded, WAL recorded      | Fits
//   kill in a transaction in rollback mode     | file fits, journal of the recorded id       | Fits
//   cut before a log's header reached disk     | log without a valid header                  | Fits (SQLite reads none of it)
//   cut in a restart of the WAL                | the last run's header made none before the  | Fits (SQLite reads none of it)
//                                              |   new one is recorded, or a header torn     |
//                                              |   (its checksum fails)                      |
//   clean close, then an older log put back    | file fits, no log recorded as outstanding   | Other
//   log set aside, moved back later; another   | file fits, another log id recorded          | Other
//     transaction's journal put there          |                                             |
//   older lock file put back beside the crash  | file differs from the record                | Other
//   backup of the file moved or copied over it | file differs from the record (also while    | Other
//                                              |   being written, beside another log, or     |
//                                              |   beside the recorded WAL, which lacks the  |
//                                              |   backup's pages)                           |
//   another file (another plug-in's) put there | head differs from the record                | Other
//   lock file removed, emptied, cut, garbage   | no record                                   | Untold
//   lock file left with a series marked before | being written, nothing settled: a log of    | Untold
//     anything of the file was settled         |   no recorded id or of the recorded id      |
//                                              | the same, the file holding the series' first| Fits
//                                              |   write                                     |
//   record of an earlier build (no log ids)    | file as recorded / moved on                 | Fits / Other (as that build)
//
// Fits: the logs are applied (a "-wal" after the check). Other: set aside, and the file checked
// before it is used: a file that is damaged without them and sound with a "-wal" among them (cut
// off from its own log by a copy from another moment) gets them back. Untold: a "-wal" is
// tried with the file and applied only when the file read with it is the plug-in's and sound;
// otherwise it is set aside alone, never with a file it was not written against. An Untold
// "-journal" is set aside: it would reach the file before any check. Each row is a row of the
// judge's table test; the power-cut tests cut at every sync of a checkpoint, a transaction in
// rollback mode and a creation and open what the cut left.
class DbLogJudge
{
public:
    // How the logs open at walFd and journalFd (-1 for none) fit the file open at fileFd and
    // what the lock file open at lockFd records.
    static DbLogRecord::Fit Judge(int lockFd, int fileFd, int walFd, int journalFd);
    // What an opening does with logs so judged (journalThere: a "-journal" is among them).
    enum class Action
    {
        Apply,        // Fits
        TryWithCheck, // an Untold "-wal" alone
        SetAside      // anything else
    };
    static Action ActionFor(DbLogRecord::Fit fit, bool journalThere);
    // The identities of the logs open at walFd and journalFd (-1 for none; a log without a
    // header counts as none): what an opening that kept them records.
    static DbLogRecord::Logs Beside(int walFd, int journalFd);
};

} // namespace Nelvo
