#include "DbCrashRecovery.h"

#include "DbFileLock.h"
#include "NelvoDb.h"
#include "TestSeams.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Nelvo
{

namespace
{

// The result code of a key that does not fit the file (SQLITE_NOTADB).
constexpr int notADatabase = 26;

using Result = DbCrashRecovery::SResult;
using Message = DbCrashRecovery::SMessage;

// The readings of the file for its check, on a connection of its own (checked): nothing of a log
// is copied into the file. What the check found goes to result; the last failure to error.
struct FileCheck
{
    const std::string& keyText;
    const std::vector<std::string>& fallbackKeyTexts;
    const std::atomic<bool>& stop;
    std::unique_ptr<NelvoDb> owned;
    NelvoDb& checked = *owned;
    Result result{};
    DbError error{};
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool begun = false;

    // Opens the file with what stands beside it now and checks it whole; opened tells whether the
    // key fits. A file that is not sound is closed (its logs left beside it; a failure is noted
    // with damagedFailure when it is damaged).
    bool Sound(bool& opened, const char* damagedFailure)
    {
        opened = checked.OpenForChecks(keyText, std::vector<std::string>(fallbackKeyTexts), error);
        if (auto* checkBegins = TestSeams::crashLogCheckBegins.Get(); opened && !std::exchange(begun, true)
                                                                      && checkBegins != nullptr)
            checkBegins(stop);
        const bool sound = opened && checked.CheckIntegrity(error, &stop);
        if (opened && !sound)
            CloseKeepingLogs(DbCrashRecovery::FileIsDamaged(error)
                                 ? damagedFailure
                                 : "Failed to close the presets file that could not be checked. The following "
                                   "error occurred: ");
        return sound;
    }

    void CloseKeepingLogs(const char* failure)
    {
        checked.KeepLogAtClose();
        if (DbError closeError; !checked.Close(closeError))
            result.closeFailures.push_back(failure + closeError.ToString());
    }

    // Hands the sound file over open, else the error; with the time the check took. A file whose
    // logs the record did not tell as its own (recorded: false) is recorded as checked first, with
    // the logs now beside it, so that a crash right after the take-over leaves a log judged its
    // own: closed for that (no connection may have it open then) and opened again.
    Result Ended(bool recorded)
    {
        if (result.sound && !recorded)
        {
            CloseKeepingLogs("Failed to close the presets file that got checked. The following error occurred: ");
            checked.RecordCheckedFile();
            result.sound = checked.OpenForChecks(keyText, std::vector<std::string>(fallbackKeyTexts), error);
        }
        if (result.sound)
            result.file = std::move(owned);
        else
            result.error = error;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return std::move(result);
    }
};

// Names each log of the file at path set aside beside newPath with the name it had, and how to
// apply it all the same to the file, which stands at fileNowAt (its backup name once it was set
// aside itself: a new file stands at path then). Logs of a file no longer there are never told to
// be applied to the new file made in its place; beside a file the key opens neither with them nor
// without them (another plug-in's, or one damaged at its start) the recipe says it holds only for a
// file of this plug-in.
enum class Whose
{
    TheFile,
    MaybeAnotherPlugins,
    AFileNoLongerThere
};
std::string SetAsideLogsText(const std::string& path, const std::string& newPath, const std::string& fileNowAt,
                             Whose whose = Whose::TheFile)
{
    std::string moved;
    std::string names;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(newPath + suffix, error)))
            continue;
        moved += (moved.empty() ? "" : ", ") + ("'" + path + suffix + "' as '" + newPath + suffix + "'");
        names += (names.empty() ? "'" : ", '") + fileNowAt + suffix + "'";
    }
    if (whose == Whose::AFileNoLongerThere)
        return " (" + moved
               + "). The file they were written with is no longer there: to apply them to it, close every host "
                 "that uses it and give them its name followed by their endings, beside it.";
    const std::string only = whose == Whose::MaybeAnotherPlugins
                                 ? " The key opens the file neither with them nor without them: it may be another "
                                   "plug-in's file, which they would damage. Only if it is this plug-in's, t"
                                 : " T";
    if (fileNowAt != path)
        return " (" + moved + ")." + only + "o apply them to the file all the same, which got backed up as '"
               + fileNowAt + "', close every host that uses it and give them the names " + names + ".";
    return " (" + moved + ")." + only
           + "o apply them to the file all the same, which takes back whatever changed in it since they "
             "were written, if anything, close every host that uses it, remove '"
           + DbFileLock::PathFor(path) + "' and give them their names back.";
}

// The Warning that the logs beside the file at path, which nothing shows were written against it,
// stand set aside beside newPath, with how to apply them all the same.
Message StrayLogsMessage(const std::string& path, const std::string& newPath, const std::string& fileNowAt,
                         Whose whose = Whose::TheFile)
{
    return {Message::Level::Warning,
            "The logs beside the presets file '" + path
                + "' cannot be shown to have been written against it as it is now and got set aside beside the "
                  "name '"
                + newPath + "'" + SetAsideLogsText(path, newPath, fileNowAt, whose),
            true};
}

} // namespace

DbCrashRecovery::DbCrashRecovery(std::string path, std::string keyText, std::vector<std::string> fallbackKeyTexts)
    : path(std::move(path)), keyText(std::move(keyText)), fallbackKeyTexts(std::move(fallbackKeyTexts))
{
}

bool DbCrashRecovery::Interrupted(const DbError& error)
{
    return (error.Code & 0xFF) == 9 /* SQLITE_INTERRUPT */;
}

bool DbCrashRecovery::FileIsDamaged(const DbError& error)
{
    switch (error.Code & 0xFF)
    {
        case 11: // SQLITE_CORRUPT
        case 24: // SQLITE_FORMAT
        case notADatabase: return true;
        default: return false;
    }
}

DbCrashRecovery::Judged DbCrashRecovery::Judge(Db& db)
{
    due = false;
    untold = false;
    aside.clear();
    std::string newPath;
    switch (db.SetAsideStrayLogs(&newPath))
    {
        case Db::StrayLogs::None: return Judged::Nothing;
        case Db::StrayLogs::Kept: break;
        case Db::StrayLogs::Untold: untold = true; break;
        case Db::StrayLogs::SetAside:
            // A file cut off from its logs (a copy of it or of its lock file from another moment put
            // back) may be damaged without them: it is checked before use, and the check tells.
            aside = newPath;
            break;
        case Db::StrayLogs::Unmovable: return Judged::Refused;
    }
    due = true;
    return Judged::Check;
}

std::vector<DbCrashRecovery::SMessage> DbCrashRecovery::FileGone()
{
    due = false;
    std::vector<SMessage> messages;
    if (!aside.empty())
        messages.push_back(StrayLogsMessage(path, std::exchange(aside, {}), path, Whose::AFileNoLongerThere));
    return messages;
}

DbCrashRecovery::SResult DbCrashRecovery::Check(const std::atomic<bool>& stop) const
{
    return aside.empty() ? CheckWithLogs(stop) : CheckBesideLogsSetAside(stop);
}

// The check of the file read with the log a crash left beside it. When the file cannot be read
// with its log or is damaged with it, the log is set aside whole and the file checked alone, which
// must be sound too; a file damaged either way gets its log back (it is set aside whole with it),
// and so does one whose check ended without a verdict (it is judged again at the next opening). A
// sound file is handed over open (as OpenForChecks leaves it), else it is closed, its log left
// beside it.
DbCrashRecovery::SResult DbCrashRecovery::CheckWithLogs(const std::atomic<bool>& stop) const
{
    FileCheck file{keyText, fallbackKeyTexts, stop, std::make_unique<NelvoDb>(path)};
    SResult& result = file.result;
    result.untold = untold;
    bool opened = false;
    result.sound =
        file.Sound(opened, "Failed to close the presets file that its logs leave damaged. The following error occurred: ");
    if (!result.sound && FileIsDamaged(file.error))
    {
        std::string newPath;
        if (file.checked.SetAsideLogs(&newPath))
        {
            const std::string withLogs = file.error.ToString();
            bool alone = false;
            result.sound = file.Sound(alone, "Failed to close the damaged presets file. The following error occurred: ");
            // The logs stay aside only while the file is sound without them. Otherwise they go back
            // beside it: a file damaged or unreadable without them too is set aside whole with them
            // (no Warning then tells to apply them to the new file made in its place), and a check
            // without a verdict is made again at the next opening. Logs that nothing tells were
            // written against it (the lock file's record missing, untold) never go with a file the
            // key does not open (another plug-in's): they stay aside, and the file is set aside
            // alone, as it is.
            result.logsNotOfTheFile = !result.sound && !alone && untold && FileIsDamaged(file.error);
            if (result.sound || result.logsNotOfTheFile || !file.checked.PutLogsBack(newPath))
            {
                result.logsSetAsideAs = newPath;
                result.damage = withLogs;
            }
        }
    }
    // Logs that the record tells as the file's (not untold) need no record: a log made new in place
    // of those set aside is recorded before its header is written.
    return file.Ended(!untold);
}

// The check of the file whose logs could not be shown to have been written against it and were
// set aside beside the name aside. The file is checked alone; when it is damaged alone, the logs
// are put back and it is checked with them: sound so, they are its own (a copy of the file or of
// its lock file from another moment put back cut it off from them) and stay. A file that the key
// opens and that is damaged either way keeps them beside it, so that it is set aside whole with
// them; beside a file that the key does not open they go aside again. A rollback journal, which
// SQLite would copy into the file at its first read, is never tried. A check that ends without a
// verdict (stopped, an I/O error) puts them back: the next opening judges them again.
DbCrashRecovery::SResult DbCrashRecovery::CheckBesideLogsSetAside(const std::atomic<bool>& stop) const
{
    FileCheck file{keyText, fallbackKeyTexts, stop, std::make_unique<NelvoDb>(path)};
    SResult& result = file.result;
    result.logsSetAsideBefore = true;
    bool alone = false;
    result.sound = file.Sound(alone, "Failed to close the damaged presets file. The following error occurred: ");
    std::error_code failure;
    const bool journal = std::filesystem::exists(aside + "-journal", failure) || failure;
    if (result.sound)
        result.strayLogsAsideAs = aside;
    else if (!FileIsDamaged(file.error) || (journal && alone))
    {
        if (!file.checked.PutLogsBack(aside))
            result.strayLogsAsideAs = aside;
    }
    else if (journal || !file.checked.PutLogsBack(aside))
        result.strayLogsAsideAs = aside;
    else
    {
        const DbError aloneError = file.error;
        bool withLogs = false;
        result.sound =
            file.Sound(withLogs, "Failed to close the presets file that its logs leave damaged. The following error occurred: ");
        if (result.sound)
            result.damageWithoutLogs = aloneError.ToString();
        else if (!alone && FileIsDamaged(file.error))
        {
            std::string newPath;
            if (file.checked.SetAsideLogs(&newPath))
            {
                result.strayLogsAsideAs = newPath;
                result.logsNotOfTheFile = true;
            }
            file.error = aloneError;
        }
    }
    return file.Ended(false);
}

// Every outcome of the check: sound (with its logs, or without them as they are set aside),
// damaged, failed with its cause (an I/O error, no memory) or stopped. What became of the logs is
// told once, as it is after the check.
std::vector<DbCrashRecovery::SMessage> DbCrashRecovery::Report(const std::string& path, const SResult& checked,
                                                               const std::string& fileNowAt, bool used,
                                                               bool failureToldByOpening)
{
    std::vector<SMessage> messages;
    const std::string quoted = "'" + path + "'";
    char took[32];
    std::snprintf(took, sizeof took, "%.3f s", checked.seconds);
    for (const std::string& failure : checked.closeFailures)
        messages.push_back({SMessage::Level::Error, failure});
    if (!checked.strayLogsAsideAs.empty())
        messages.push_back(StrayLogsMessage(path, checked.strayLogsAsideAs, fileNowAt,
                                            checked.logsNotOfTheFile ? Whose::MaybeAnotherPlugins : Whose::TheFile));
    if (!checked.damageWithoutLogs.empty())
        messages.push_back(
            {SMessage::Level::Warning,
             "The logs beside the presets file " + quoted
                 + " cannot be shown to have been written against it as it is now, but it is damaged without them ("
                 + checked.damageWithoutLogs + ") and sound with them: they are its own and are applied."});
    if (!checked.logsSetAsideAs.empty())
        messages.push_back({SMessage::Level::Warning,
                            "The logs beside the presets file " + quoted + " leave it damaged (" + checked.damage
                                + ") and got set aside beside the name '" + checked.logsSetAsideAs + "'"
                                + (checked.sound ? "; the file is opened without them" : "")
                                + SetAsideLogsText(path, checked.logsSetAsideAs, fileNowAt,
                                                   checked.logsNotOfTheFile ? Whose::MaybeAnotherPlugins
                                                                            : Whose::TheFile),
                            true});
    const std::string withLog = checked.logsSetAsideBefore
                                    ? " without the logs beside it that cannot be shown to be its own"
                                    : " with the log left beside it by a session that did not close it";
    if (checked.sound)
    {
        if (!checked.logsSetAsideAs.empty() || !checked.damageWithoutLogs.empty())
            return messages;
        if (!used)
        {
            messages.push_back({SMessage::Level::Info, "The presets file " + quoted + " got checked successfully"
                                                           + withLog + ", in " + took
                                                           + ", but the editor closed before it was used."});
            return messages;
        }
        // Applied: nothing recorded told whose they were, and the check found them the file's.
        if (checked.untold)
            messages.push_back(
                {SMessage::Level::Warning,
                 "Nothing is recorded of the presets file " + quoted
                     + " to tell whether the logs beside it were left by it; they are applied to it, as they "
                       "hold its last changes."});
        messages.push_back({SMessage::Level::Info, "The presets file " + quoted + " got checked successfully"
                                                       + withLog + ", in " + took + "."});
        return messages;
    }
    if (Interrupted(checked.error))
    {
        messages.push_back({SMessage::Level::Info, "The presets file " + quoted + " couldn't be checked" + withLog
                                                       + ", because the editor closed after " + took
                                                       + "; it is checked again at the next opening."});
        return messages;
    }
    if (!failureToldByOpening)
        messages.push_back({SMessage::Level::Error, "The presets file " + quoted + " couldn't be checked" + withLog
                                                        + " (after " + took + "). The following error occurred: "
                                                        + checked.error.ToString()});
    return messages;
}

} // namespace Nelvo
