#pragma once

#include "Db.h"
#include "DbError.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Nelvo
{

// What an opening does with the logs a crash (or a user) left beside a presets file, from the
// judge's verdict to the file handed over sound: judging the logs before SQLite could apply them
// (DbLogJudge, through Db::SetAsideStrayLogs), checking the file whole with them or without them
// (on any thread: SQLite reads the whole file), setting aside what leaves the file damaged and
// putting back what it needs, and the texts that tell the user what became of each. The opening
// holds the file's opening lock from the judgement until it has taken the checked file over.
//
//   judged (before)  | file with its logs | file alone | what becomes of the logs (of the file)
//   -----------------+--------------------+------------+---------------------------------------------
//   own (Kept)       | sound              | -          | applied, Info "checked successfully with the log"
//   own (Kept)       | damaged            | sound      | set aside, Warning with a recipe (file opened alone)
//   own (Kept)       | damaged            | damaged    | back beside it: the file is set aside whole with them
//   none (Untold)    | sound              | -          | applied, Warning "Nothing is recorded ..."
//   none (Untold)    | damaged            | sound      | set aside, Warning with a recipe (file opened alone)
//   none (Untold)    | damaged            | damaged    | back beside it, set aside whole with it; beside a
//                    |                    |            |   file the key does not open: aside alone, and the
//                    |                    |            |   recipe names its backup, for a file of ours only
//   other (SetAside) | -                  | sound      | stay aside, Warning with a recipe
//   other (SetAside) | sound              | damaged    | its own: back beside it and applied, Warning
//   other (SetAside) | damaged            | damaged    | back beside it, set aside whole with it; beside a
//                    |                    |            |   file the key does not open: aside again, and the
//                    |                    |            |   recipe names its backup, for a file of ours only
//   any              | not checked to the end (I/O error, no memory, stopped): back beside it,
//                    |   judged again at the next opening; a "-journal" is never tried
//
// Exactly one message tells what became of the logs, once the check has ended: the verdict alone
// tells nothing the check may still undo.
class DbCrashRecovery
{
public:
    // What the judgement found beside the closed file.
    enum class Judged
    {
        Nothing, // no log: the file is opened as it is
        Check,   // logs to check the file with (own or untold) or without (other, set aside)
        Refused  // logs that cannot be judged or moved: the file must not be opened
    };

    // What the check found; what became of the logs.
    struct SResult
    {
        // The file is sound: with its logs, or alone once they were set aside.
        bool sound = false;
        // Why it is not: damaged, an I/O error, no memory, or stopped (SQLITE_INTERRUPT).
        DbError error;
        // The logs left the file damaged and were set aside beside this name (empty when they
        // stay beside the file), and what they left damaged.
        std::string logsSetAsideAs;
        std::string damage;
        // Nothing was recorded to tell whether the logs were written against the file.
        bool untold = false;
        // The check was of a file whose logs nothing shows were written against it: they were set
        // aside before it.
        bool logsSetAsideBefore = false;
        // Such logs stay aside beside this name (empty when they are back beside the file): the
        // file is sound without them, the key opens it neither with them nor without, or they
        // could not be moved back.
        std::string strayLogsAsideAs;
        // Such logs are the file's own: it is damaged without them (this tells how) and sound with
        // them, so they were put back beside it and are applied.
        std::string damageWithoutLogs;
        // The logs set aside (either name above) stand beside a file the key opens neither with them
        // nor without them: another plug-in's file, or this plug-in's damaged at its start. Their
        // recipe says it holds only for a file of this plug-in.
        bool logsNotOfTheFile = false;
        // The sound file, open as Db::OpenForChecks leaves it, for the opening to take over.
        std::unique_ptr<Db> file;
        // Closings of the file that failed, each as its message.
        std::vector<std::string> closeFailures;
        double seconds = 0.0;

        // The file is damaged and was not opened: the opening sets it aside (with whatever logs
        // are still beside it).
        bool Damaged() const { return !sound && FileIsDamaged(error); }
    };

    // One message for the user's log.
    struct SMessage
    {
        enum class Level
        {
            Info,
            Warning,
            Error
        };
        Level level;
        std::string text;
        // A recipe that names where the file stands now: told once that is known.
        bool namesFileNowAt = false;
    };

    DbCrashRecovery(std::string path, std::string keyText, std::vector<std::string> fallbackKeyTexts);

    // Judges the logs beside the closed file at db.Path (db holds the opening lock) and sets aside
    // those not written against it. aside receives the name they stand beside then.
    Judged Judge(Db& db);
    // Whether a check is due (after Judge returned Check).
    bool Due() const { return due; }
    // The file is gone (made new): logs set aside have nothing to be checked with; they stay aside
    // and this tells so (a Warning whose recipe names the file they were written with, never the
    // new one). Nothing is checked then.
    std::vector<SMessage> FileGone();

    // The check of the file with the logs as judged. Runs on any thread; ends soon once stop is
    // set. Reads nothing of this object but what Judge left.
    SResult Check(const std::atomic<bool>& stop) const;

    // What the result tells the user: the one message of the logs' fate, failures, the outcome.
    // fileNowAt: where the file stands now (its backup name once a damaged file was set aside,
    // else the path), which the recipes of logs left aside name. used: the opening took the file
    // over (false for a check whose editor closed before: nothing was applied then).
    // failureToldByOpening: the opening tells a failed check's cause itself, in its Error of a file
    // that couldn't be opened; the check then adds no Error of its own.
    static std::vector<SMessage> Report(const std::string& path, const SResult& result,
                                        const std::string& fileNowAt, bool used = true,
                                        bool failureToldByOpening = false);
    // Whether a failure to read the file lies in the file itself: its key does not fit or it is
    // damaged. Any other failure (busy, locked, an I/O error, no rights, no memory) says nothing
    // against the file.
    static bool FileIsDamaged(const DbError& error);
    // Whether a check of the file was stopped before it ended (its stop flag was raised).
    static bool Interrupted(const DbError& error);

private:
    SResult CheckWithLogs(const std::atomic<bool>& stop) const;
    SResult CheckBesideLogsSetAside(const std::atomic<bool>& stop) const;

    std::string path;
    std::string keyText;
    std::vector<std::string> fallbackKeyTexts;
    bool due = false;
    // Nothing tells whether the logs beside the file were written against it.
    bool untold = false;
    // Logs that nothing shows were written against the file were set aside beside this name.
    std::string aside;
};

} // namespace Nelvo
