#include "PresetsFileOpener.h"

#include "CBuildInfo.h"
#include "ConvertUIDStringToInt.h"
#include "DbCreationLeftovers.h"
#include "DbFileGuard.h"
#include "DbKeySetting.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "TestSeams.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The result code of a key that does not fit the file (SQLITE_NOTADB).
constexpr int notADatabase = 26;

// Whether a failure to read the file lies in the file itself: its key does not fit or it is
// damaged. Any other failure (busy, locked, an I/O error, no rights, no memory) says nothing
// against the file.
bool FileIsDamaged(const DbError& error)
{
    switch (error.Code & 0xFF)
    {
        case 11: // SQLITE_CORRUPT
        case 24: // SQLITE_FORMAT
        case notADatabase: return true;
        default: return false;
    }
}

// Whether reading a table that every file of ours holds failed because the file lacks it (a file
// left by a creation that never finished) or is damaged.
bool FileLacksOurTables(const DbError& error)
{
    return (error.Code & 0xFF) == 1 /* SQLITE_ERROR: no such table */ || FileIsDamaged(error);
}

// Whether the check of a file with its log was stopped before it ended.
bool Interrupted(const DbError& error)
{
    return (error.Code & 0xFF) == 9 /* SQLITE_INTERRUPT */;
}

// One reading of the file at path for its check, on a connection of its own (checked): nothing of
// a log is copied into the file.
struct FileCheck
{
    const std::string& keyText;
    const std::vector<std::string>& fallbackKeyTexts;
    const std::atomic<bool>& stop;
    CrashLogCheck::SResult& result;
    Nelvo::NelvoDb& checked;
    bool begun = false;

    // Opens the file with what stands beside it now and checks it whole; opened tells whether the
    // key fits. A file that is not sound is closed (its logs left beside it; a failure is noted
    // with damagedFailure when it is damaged).
    bool Sound(DbError& error, bool& opened, const char* damagedFailure)
    {
        opened = checked.OpenForChecks(keyText, std::vector<std::string>(fallbackKeyTexts), error);
        if (auto* checkBegins = TestSeams::crashLogCheckBegins.Get(); opened && !std::exchange(begun, true)
                                                                      && checkBegins != nullptr)
            checkBegins(stop);
        const bool sound = opened && checked.CheckIntegrity(error, &stop);
        if (opened && !sound)
        {
            checked.KeepLogAtClose();
            if (DbError closeError; !checked.Close(closeError))
                result.closeFailures.push_back(
                    (FileIsDamaged(error) ? std::string(damagedFailure)
                                          : "Failed to close the presets file that could not be checked. The "
                                            "following error occurred: ")
                    + closeError.ToString());
        }
        return sound;
    }
};

// The check of the file at path read with the log a crash left beside it. When the file cannot be
// read with its log or is damaged with it, the log is set aside whole and the file checked alone,
// which must be sound too; a file damaged either way gets its log back (it is set aside whole with
// it), and so does one whose check ended without a verdict (it is judged again at the next
// opening). A sound file is handed over open (as OpenForChecks leaves it), else it is closed, its
// log left beside it. Ends soon once stop is set.
CrashLogCheck::SResult CheckWithLogs(const std::string& path, const std::string& keyText,
                                     const std::vector<std::string>& fallbackKeyTexts, bool untold,
                                     const std::atomic<bool>& stop)
{
    const auto start = std::chrono::steady_clock::now();
    CrashLogCheck::SResult result;
    auto checked = std::make_unique<Nelvo::NelvoDb>(path);
    FileCheck file{keyText, fallbackKeyTexts, stop, result, *checked};
    DbError error;
    bool opened = false;
    result.sound =
        file.Sound(error, opened,
                   "Failed to close the presets file that its logs leave damaged. The following error occurred: ");
    if (!result.sound && FileIsDamaged(error))
    {
        std::string newPath;
        if (checked->SetAsideLogs(&newPath))
        {
            const std::string withLogs = error.ToString();
            bool alone = false;
            result.sound = file.Sound(error, alone,
                                      "Failed to close the damaged presets file. The following error occurred: ");
            // The logs stay aside only while the file is sound without them. Otherwise they go back
            // beside it: a file damaged or unreadable without them too is set aside whole with them
            // (no Warning then tells to apply them to the new file made in its place), and a check
            // without a verdict is made again at the next opening. Logs that nothing tells were
            // written against it (the lock file's record missing, untold) never go with a file the
            // key does not open (another plug-in's): they stay aside, and the file is set aside
            // alone, as it is.
            if (result.sound || (!alone && untold && FileIsDamaged(error)) || !checked->PutLogsBack(newPath))
            {
                result.logsSetAsideAs = newPath;
                result.damage = withLogs;
            }
        }
    }
    if (result.sound)
        result.file = std::move(checked);
    else
        result.error = error;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// The check of the file at path whose logs could not be shown to have been written against it
// and were set aside beside the name aside. The file is checked alone; when it is damaged alone,
// the logs are put back and it is checked with them: sound so, they are its own (a copy of the
// file or of its lock file from another moment put back cut it off from them) and stay. A file
// that the key opens and that is damaged either way keeps them beside it, so that it is set aside
// whole with them; beside a file that the key does not open they go aside again. A rollback
// journal, which SQLite would copy into the file at its first read, is never tried. A check that
// ends without a verdict (stopped, an I/O error) puts them back: the next opening judges them
// again. Ends soon once stop is set.
CrashLogCheck::SResult CheckBesideLogsSetAside(const std::string& path, const std::string& keyText,
                                               const std::vector<std::string>& fallbackKeyTexts,
                                               const std::string& aside, const std::atomic<bool>& stop)
{
    const auto start = std::chrono::steady_clock::now();
    CrashLogCheck::SResult result;
    result.logsSetAsideBefore = true;
    auto checked = std::make_unique<Nelvo::NelvoDb>(path);
    FileCheck file{keyText, fallbackKeyTexts, stop, result, *checked};
    DbError error;
    bool alone = false;
    result.sound = file.Sound(error, alone, "Failed to close the damaged presets file. The following error occurred: ");
    std::error_code failure;
    const bool journal = std::filesystem::exists(aside + "-journal", failure) || failure;
    if (result.sound)
        result.strayLogsAsideAs = aside;
    else if (!FileIsDamaged(error) || (journal && alone))
    {
        if (!checked->PutLogsBack(aside))
            result.strayLogsAsideAs = aside;
    }
    else if (journal || !checked->PutLogsBack(aside))
        result.strayLogsAsideAs = aside;
    else
    {
        const DbError aloneError = error;
        bool withLogs = false;
        result.sound = file.Sound(
            error, withLogs,
            "Failed to close the presets file that its logs leave damaged. The following error occurred: ");
        if (result.sound)
            result.damageWithoutLogs = aloneError.ToString();
        else if (!alone && FileIsDamaged(error))
        {
            std::string newPath;
            if (checked->SetAsideLogs(&newPath))
                result.strayLogsAsideAs = newPath;
            error = aloneError;
        }
    }
    if (result.sound)
        result.file = std::move(checked);
    else
        result.error = error;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// Names each log of the file at path set aside beside newPath with the name it had, and how to
// apply it all the same.
std::string SetAsideLogsText(const std::string& path, const std::string& newPath)
{
    std::string moved;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(newPath + suffix, error)))
            moved += (moved.empty() ? "" : ", ") + ("'" + path + suffix + "' as '" + newPath + suffix + "'");
    }
    return " (" + moved
           + "). To apply them to the file all the same, which takes back whatever changed in it since they "
             "were written, if anything, close every host that uses it, remove '"
           + Nelvo::DbFileLock::PathFor(path) + "' and give them their names back.";
}

// The Warning that the logs beside the file at path, which nothing shows were written against it,
// stand set aside beside newPath, with how to apply them all the same.
std::string StrayLogsText(const std::string& path, const std::string& newPath)
{
    return "The logs beside the presets file '" + path
           + "' cannot be shown to have been written against it as it is now and got set aside beside the name '"
           + newPath + "'" + SetAsideLogsText(path, newPath);
}

// Logs every outcome of the check: sound (with its logs, or without them as they are set aside),
// damaged, failed with its cause (an I/O error, no memory) or stopped.
void LogCheck(std::uint16_t instance, const std::string& path, const CrashLogCheck::SResult& checked)
{
    const std::string quoted = "'" + path + "'";
    char took[32];
    std::snprintf(took, sizeof took, "%.3f s", checked.seconds);
    for (const std::string& failure : checked.closeFailures)
        LogError(failure.c_str(), instance);
    std::string text;
    if (!checked.strayLogsAsideAs.empty())
    {
        text = StrayLogsText(path, checked.strayLogsAsideAs);
        LogWarning(text.c_str(), instance);
    }
    if (!checked.damageWithoutLogs.empty())
    {
        text = "The logs beside the presets file " + quoted
               + " cannot be shown to have been written against it as it is now, but it is damaged without them ("
               + checked.damageWithoutLogs + ") and sound with them: they are its own and are applied.";
        LogWarning(text.c_str(), instance);
    }
    if (!checked.logsSetAsideAs.empty())
    {
        text = "The logs beside the presets file " + quoted + " leave it damaged (" + checked.damage
               + ") and got set aside beside the name '" + checked.logsSetAsideAs + "'"
               + (checked.sound ? "; the file is opened without them" : "")
               + SetAsideLogsText(path, checked.logsSetAsideAs);
        LogWarning(text.c_str(), instance);
    }
    const std::string withLog = checked.logsSetAsideBefore
                                    ? " without the logs beside it that cannot be shown to be its own"
                                    : " with the log left beside it by a session that did not close it";
    if (checked.sound)
    {
        if (checked.logsSetAsideAs.empty() && checked.damageWithoutLogs.empty())
        {
            text =
                "The presets file " + quoted + " got checked successfully" + withLog + ", in " + took + ".";
            LogInfo(text.c_str(), instance);
        }
        return;
    }
    if (Interrupted(checked.error))
    {
        text = "The presets file " + quoted + " couldn't be checked" + withLog
               + ", because the editor closed after " + took + "; it is checked again at the next opening.";
        LogInfo(text.c_str(), instance);
        return;
    }
    text = "The presets file " + quoted + " couldn't be checked" + withLog + " (after " + took
           + "). The following error occurred: " + checked.error.ToString();
    LogError(text.c_str(), instance);
}

// One opening: the context, the messages' path and the logging.
struct Opening
{
    const PresetsFileOpener::SContext& context;
    PresetsFileOpener::SOutcome& outcome;
    std::int64_t& dbVersion;
    Nelvo::NelvoDb& db = context.db;
    const std::string path = db.Path;
    const std::string keyText = PresetsFileOpener::KeyText(context.wrappedUid);
    // The user that the creation of a new file recorded.
    Nelvo::CDbUser createdUser;
    // A log left by a crash stands beside the file and is applied when it is opened; untold: nothing
    // tells whether it was written against the file.
    bool crashLog = false;
    bool crashLogUntold = false;
    // Logs that nothing shows were written against the file were set aside beside this name: the
    // file is checked before it is used (crashLog is set too).
    std::string strayLogsAside{};
    // The opening goes on after the check of the file with that log (started by an earlier call).
    const bool resuming = context.check != nullptr && context.check->Started();

    void Info(const std::string& text) const { LogInfo(text.c_str(), context.instance); }
    void Warning(const std::string& text) const { LogWarning(text.c_str(), context.instance); }
    void Error(const std::string& text) const { LogError(text.c_str(), context.instance); }
    std::string Quoted() const { return "'" + path + "'"; }
    bool Stopped() const { return context.stop != nullptr && context.stop->load(); }

    // Closes the file; a failure is logged with closeFailure (+ the error when withError). A file
    // that is not taken for the plug-in's (unjudged) is left as it is, its log beside it.
    bool Close(const std::string& closeFailure, bool withError = true, bool unjudged = false) const
    {
        if (unjudged)
            db.KeepLogAtClose();
        DbError error;
        if (db.Close(error))
            return true;
        Error(withError ? closeFailure + error.ToString() : closeFailure);
        return false;
    }

    bool Run();
    bool SetAsideStrayLogs();
    bool OpenForChecks(DbError& error);
    std::optional<CrashLogCheck::SResult> CheckedWithLogs(bool untold, const std::string& aside);
    bool OpenAsChecked(const CrashLogCheck::SResult& checked, DbError& error);
    bool CreateWhole();
    bool RemoveCreationLeftovers() const;
    // The name a new file is made under, beside the presets file, until it is complete.
    std::string CreationPath() const { return path + "-creating"; }
    bool HasRoomToWork();
    bool CheckIdentity(bool& setAside);
    bool SetAside();
    bool FromForeignKeys();
};

// The first failure of a transaction's statements, else its COMMIT's.
const DbError& FirstFailure(const DbError& error, const DbError& commitError)
{
    return error.Code != 0 ? error : commitError;
}

bool Opening::Run()
{
    outcome = {};
    if (db.Handle != nullptr)
    {
        outcome.alreadyOpen = true;
        outcome.existed = true;
        return true;
    }

    // From here until the file is judged, set aside or made with its tables, no other instance
    // looks at it: it would take a file being made for a damaged one, or rename a file made
    // just now.
    DbError error;
    if (!resuming && !db.LockOpening(error, context.openingWait))
    {
        outcome.otherOpening = (error.Code & 0xFF) == 5 /* SQLITE_BUSY */;
        if (outcome.otherOpening && !context.logOtherOpening)
            return false;
        Error("The presets file " + Quoted()
              + " couldn't be opened. The following error occurred: " + error.ToString());
        return false;
    }
    // (Kept while the file's check goes on after this call.)
    struct OpeningLock
    {
        Nelvo::NelvoDb& db;
        const PresetsFileOpener::SOutcome& outcome;
        ~OpeningLock()
        {
            if (!outcome.checking)
                db.UnlockOpening();
        }
    } const openingLock{db, outcome};

    if (!resuming && !SetAsideStrayLogs())
        return false;
    outcome.existed = db.Exists();
    // (A link to nothing is no file to make: the opening refuses it below.)
    struct stat atPath
    {
    };
    if (!resuming && !outcome.existed && ::lstat(path.c_str(), &atPath) != 0 && !CreateWhole())
        return false;
    // Logs of a file that is no longer there have nothing to be checked with: the new file is made
    // whole, and they stay aside.
    if (!outcome.existed && !strayLogsAside.empty())
    {
        Warning(StrayLogsText(path, std::exchange(strayLogsAside, {})));
        crashLog = false;
    }
    // Nothing is written to the file until it has passed every check below.
    if (!OpenForChecks(error))
    {
        // (A stopped check was logged as such.)
        if (outcome.checking || (Stopped() && Interrupted(error)))
            return false;
        if ((error.Code & 0xFF) == notADatabase)
            Error("The presets file " + Quoted()
                  + " couldn't be opened, because it is either not a valid presets file at all or it is for "
                    "another VST.");
        else
            Error("The presets file " + Quoted()
                  + " couldn't be opened. The following error occurred: " + error.ToString());
        // Busy, locked, unreadable or not writable: the file may be good and in use by another
        // instance, so it stays where it is. A damaged one is set aside.
        return outcome.existed && FileIsDamaged(error) ? SetAside() : false;
    }

    if (!outcome.existed)
    {
        db.CurrentUser = createdUser;
        if (!HasRoomToWork())
            return false;
        Info("The presets file " + Quoted() + " got created successfully.");
        return FromForeignKeys();
    }

    bool setAside = false;
    if (!CheckIdentity(setAside))
        return setAside ? SetAside() : false;

    if (!db.GetUserVersion(dbVersion, error))
    {
        Error("The presets file " + Quoted()
              + " could be opened, but its version couldn't be read. The following error occurred: "
              + error.ToString());
        if (!Close("Failed to close the presets file for which the version could not be read.", false, true))
            return false;
        return FileIsDamaged(error) ? SetAside() : false;
    }
    if (dbVersion > Nelvo::NelvoDb::currentDbVersion)
    {
        Error("The presets file " + Quoted()
              + " could be opened, but its version is newer than the version supported by this version of "
                "Nelvotrix."
                "Please upgrade to the newest version of Nelvotrix to be able to open this presets file.");
        Close("Failed to close the presets file which is too new for this version of Nelvotrix. The "
              "following error occurred: ",
              true, true);
        return false;
    }
    Info("The presets file " + Quoted() + " got opened successfully.");
    return FromForeignKeys();
}

// A log that the file at the path did not leave is set aside before SQLite could apply it to that
// file. False when such a log cannot be set aside: the file is then not opened.
bool Opening::SetAsideStrayLogs()
{
    std::string newPath;
    switch (db.SetAsideStrayLogs(&newPath))
    {
        case Nelvo::Db::StrayLogs::None: return true;
        case Nelvo::Db::StrayLogs::Kept: crashLog = true; return true;
        case Nelvo::Db::StrayLogs::Untold:
            crashLog = true;
            crashLogUntold = true;
            Warning(
                "Nothing is recorded of the presets file " + Quoted()
                + " to tell whether the logs beside it were left by it; they are applied to it, as they hold "
                  "its last changes.");
            return true;
        case Nelvo::Db::StrayLogs::SetAside:
            // A file cut off from its logs (a copy of it or of its lock file from another moment put
            // back) may be damaged without them: it is checked before use, and the check tells.
            crashLog = true;
            strayLogsAside = newPath;
            return true;
        case Nelvo::Db::StrayLogs::Unmovable: break;
    }
    Error("The presets file " + Quoted()
          + " couldn't be opened, because logs beside it that it did not leave could not be set aside.");
    return false;
}

// Opens the file for its checks. A log left by a crash is applied only when the file read with it
// is sound (CheckWithLogs); a file whose logs were set aside is used only once it is sound without
// them, or with them put back (CheckBesideLogsSetAside). The check runs where the context says,
// and the opening goes on with its result.
bool Opening::OpenForChecks(DbError& error)
{
    const bool withCrashLog = std::exchange(crashLog, false) || resuming;
    const bool untold = std::exchange(crashLogUntold, false);
    const std::string aside = std::exchange(strayLogsAside, {});
    if (!withCrashLog)
        return db.OpenForChecks(keyText, std::vector<std::string>(context.fallbackKeyTexts), error);
    const std::optional<CrashLogCheck::SResult> checked = CheckedWithLogs(untold, aside);
    if (!checked.has_value())
    {
        outcome.checking = true;
        return false;
    }
    return OpenAsChecked(*checked, error);
}

// The check's result: at once when it runs here, else once its thread has ended.
std::optional<CrashLogCheck::SResult> Opening::CheckedWithLogs(bool untold, const std::string& aside)
{
    CrashLogCheck::Check check = [path = path, keyText = keyText, fallbacks = context.fallbackKeyTexts, untold,
                                  aside](const std::atomic<bool>& stop)
    {
        return aside.empty() ? CheckWithLogs(path, keyText, fallbacks, untold, stop)
                             : CheckBesideLogsSetAside(path, keyText, fallbacks, aside, stop);
    };
    if (context.check != nullptr)
    {
        if (context.check->Started())
            return context.check->TakeResult();
        // A check stopped before its result was taken (the bar went first) is logged all the
        // same; the file and what stands beside it are judged again at the next opening.
        if (context.check->Start(
                check, [instance = context.instance, path = path](const CrashLogCheck::SResult& stopped)
                { LogCheck(instance, path, stopped); }))
            return std::nullopt;
    }
    const std::atomic<bool> never{false};
    if (context.checkBegins)
        context.checkBegins();
    return check(context.stop != nullptr ? *context.stop : never);
}

// Logs the check's outcome and takes over the file as the check left it open (with its logs, or
// alone); nothing more is checked, and the file is not keyed again.
bool Opening::OpenAsChecked(const CrashLogCheck::SResult& checked, DbError& error)
{
    LogCheck(context.instance, path, checked);
    if (!checked.sound)
    {
        error = checked.error;
        return false;
    }
    return db.TakeConnection(*checked.file, error);
}

// A new file is used with a write-ahead log from its first change on, and every operation needs
// the index beside it, which its first reading makes: a disk without room for it is told at the
// creation, rather than by each operation after it as an I/O error.
bool Opening::HasRoomToWork()
{
    db.UseWriteAheadLog();
    DbError error;
    if (db.MakeSharedIndex(error))
        return true;
    Error("The presets file " + Quoted() + " got created, but it cannot be used"
          + ((error.Code & 0xFF) == 13 /* SQLITE_FULL */ ? ", because the disk is full" : "")
          + ". The following error occurred: " + error.ToString());
    Close("Failed to close the presets file that cannot be used. The following error occurred: ");
    return false;
}

// Reads the plug-in ID the file names. False when the file is not usable: setAside tells whether
// it names no or another plug-in, holds none of our tables or is damaged (and was closed for
// setting aside).
bool Opening::CheckIdentity(bool& setAside)
{
    DbError error;
    std::string stored;
    if (!db.SelectVSTUID(stored, error))
    {
        Error("The presets file " + Quoted()
              + " could be opened, but it seems to be old, as it doesn't contain information about the VST "
                "it is for. The following error occurred: "
              + error.ToString());
        const bool closed =
            Close("Failed to close the invalid presets file and therefore no attempt to rename "
                  "it and to create a new presets file was made. The following error "
                  "occurred : ",
                  true, true);
        // A file that could not be read now for a reason outside it (busy, I/O) is kept.
        setAside = closed && FileLacksOurTables(error);
        return false;
    }
    // Byte for byte: the stored text may hold any byte.
    if (stored == RawUIDText(context.wrappedUid))
        return true;

    Error("The presets file " + Quoted() + " could be opened, but it isn't a valid presets file for '"
          + context.wrappedName.toStdString() + "' but instead is for VST with UID '" + ShownUIDText(stored)
          + "'.");
    setAside = Close("Failed to close the invalid presets file and therefore no attempt to rename it and to "
                     "create a new presets file was made. The following error occurred : ",
                     true, true);
    return false;
}

bool Opening::SetAside()
{
    std::string newPath;
    if (!db.RenameToBackup(&newPath))
    {
        Error("Failed to backup the invalid presets file with a new name and therefore no attempt to create "
              "a new presets file was made.");
        return false;
    }
    if (db.Exists())
    {
        const std::string text =
            "After successfull 'RenameToBackup()' the presets file " + Quoted() + " still exists!";
        LogInternalError(text.c_str(), context.instance, __FILE__, __LINE__);
        return false;
    }
    Info("The invalid presets file got backed up as '" + newPath + "'.");

    if (!CreateWhole())
        return false;
    DbError error;
    if (!db.Open(keyText, {}, error))
    {
        Error("The new presets file " + Quoted()
              + " couldn't be created. The following error occurred: " + error.ToString());
        return false;
    }
    db.CurrentUser = createdUser;
    if (!HasRoomToWork())
        return false;
    Info("The new presets file " + Quoted() + " got created successfully");
    outcome.existed = false;
    return FromForeignKeys();
}

// Makes a new presets file whole under the creation name (keyed, with every table, its user and
// the application ID) and only then puts it at the path, so that an opening after a creation cut
// off (a kill, a full disk) finds no file or a complete one. What a cut-off creation left under
// the creation name is removed first; anything else there refuses the creation.
bool Opening::CreateWhole()
{
    if (!RemoveCreationLeftovers())
        return false;
    DbError error;
    DbError commitError;
    bool made = false;
    {
        Nelvo::NelvoDb creation(CreationPath());
        // Made with a rollback journal: every change is in the file (synced) once its COMMIT has
        // returned, and a write that fails fails the creation. With a write-ahead log the tables
        // would reach the file only at the closing's checkpoint, whose failure the closing does
        // not report.
        if (!creation.OpenForChecks(keyText, {}, error))
        {
            Error("The presets file " + Quoted()
                  + " couldn't be opened. The following error occurred: " + error.ToString());
        }
        else
        {
            const std::int32_t uid = context.wrappedUid;
            const bool created = creation.CreateInitialDatabase(
                RawUIDText(uid), std::to_string(uid), PrintableUIDText(uid), context.userName,
                context.computerName, context.regionCode,
                std::to_string(static_cast<long long>(std::time(nullptr))), error, commitError);
            if (!created)
                Error("Failed to create all initial tables, indices and views for the presets file "
                      + Quoted()
                      + ". The following error occurred: " + FirstFailure(error, commitError).ToString());
            else if (!creation.SetApplicationId(error))
                Warning("Failed to set the application ID to 'NELV' for the presets file " + Quoted()
                        + ". The following error occurred: " + error.ToString());
            made = creation.Close(error) && created;
            if (created && !made)
                Error("The presets file " + Quoted()
                      + " couldn't be opened. The following error occurred: " + error.ToString());
            createdUser = creation.CurrentUser;
        }
    }
    if (made)
    {
        if (const int failure = db.MoveIntoPlace(CreationPath()); failure != 0)
        {
            error.SetOwnFailure(14 /* SQLITE_CANTOPEN */, "The new file could not be put in place ("
                                                              + std::system_category().message(failure)
                                                              + ").");
            Error("The presets file " + Quoted()
                  + " couldn't be opened. The following error occurred: " + error.ToString());
            made = false;
        }
    }
    RemoveCreationLeftovers();
    return made;
}

// What a making cut off left under the creation name is removed; anything else there is someone's
// and refuses the creation, by name.
bool Opening::RemoveCreationLeftovers() const
{
    std::string refusedPath;
    int cause = 0;
    if (Nelvo::DbCreationLeftovers::Remove(CreationPath(), refusedPath, cause))
        return true;
    DbError error;
    error.SetOwnFailure(14 /* SQLITE_CANTOPEN */, Nelvo::DbFileGuard::RefusalText(refusedPath, cause));
    Error("The presets file " + Quoted()
          + " couldn't be opened. The following error occurred: " + error.ToString());
    return false;
}

// From the foreign keys on: the file is open and belongs to the plug-in.
bool Opening::FromForeignKeys()
{
    db.UseWriteAheadLog();
    DbError error;
    bool enforced = false;
    bool supported = false;
    if (!db.GetForeignKeys(enforced, supported, error))
    {
        Error("Failed to check if foreign keys are or can be enforced for the presets file " + Quoted()
              + ". The following error occurred: " + error.ToString());
        Close("Failed to close the presets file where check if foreign keys are or can be enforced failed. "
              "The following error occurred: ");
        return false;
    }
    if (!enforced)
    {
        if (!supported)
        {
            Error("The foreign keys can't be enforced for the presets file " + Quoted()
                  + " for whatever reasons.");
            Close("Failed to close the presets file where foreign keys can't be enforced. The following "
                  "error occurred: ");
            return false;
        }
        if (!db.EnableForeignKeys(error))
        {
            Error("Failed to enforce foreign keys for the presets file " + Quoted()
                  + ". The following error occurred: " + error.ToString());
            Close("Failed to close the presets file where attempt to enforce foreign keys failed. The "
                  "following error occurred: ");
            return false;
        }
        if (!db.GetForeignKeys(enforced, supported, error))
        {
            Error("Failed to check if foreign keys really are enforced for the presets file " + Quoted()
                  + " after they were enforced. The following error occurred: " + error.ToString());
            Close("Failed to close the presets file where check if foreign keys really are enforced failed. "
                  "The following error occurred: ");
            return false;
        }
        if (!enforced)
        {
            Error("The foreign keys are NOT enforced for the presets file " + Quoted()
                  + " although the just got enforced successfully.");
            Close("Failed to close the presets file where foreign keys are NOT enforced. The following error "
                  "occurred: ");
            return false;
        }
    }

    const std::int32_t uid = context.wrappedUid;
    const std::string uidAsInt = std::to_string(uid);
    const std::string uidAsAscii = PrintableUIDText(uid);
    DbError commitError;

    std::int32_t applicationId = 0;
    if (!db.GetApplicationId(applicationId, error))
    {
        applicationId = 0;
        Warning("Failed to retrieve the application ID for the presets file " + Quoted()
                + ". The following error occurred: " + error.ToString());
    }
    if (applicationId != Nelvo::Db::NelvApplicationId() && !db.SetApplicationId(error))
        Warning("Failed to set the application ID to 'NELV' for the presets file " + Quoted()
                + ". The following error occurred: " + error.ToString());

    if (outcome.existed)
    {
        std::int64_t oldVersion = 0;
        if (!db.GetUserVersion(oldVersion, error))
            oldVersion = 0;
        outcome.oldVersion = oldVersion;
        if (!db.UpdateToCurrentDbVersion(context.userName, context.computerName, context.regionCode, uidAsInt,
                                         uidAsAscii, error, commitError))
        {
            Error("Failed to update the presets file " + Quoted()
                  + ". The following error occurred: " + FirstFailure(error, commitError).ToString());
            // An older or half-upgraded schema must not meet the statements of the current version.
            Close(
                "Failed to close the presets file that could not be updated. The following error occurred: ");
            return false;
        }
        dbVersion = Nelvo::NelvoDb::currentDbVersion;
        if (oldVersion >= 1 && oldVersion < Nelvo::NelvoDb::currentDbVersion)
            Info("The presets file " + Quoted() + " got successfully upgraded from database version "
                 + std::to_string(oldVersion) + " to " + std::to_string(Nelvo::NelvoDb::currentDbVersion)
                 + ".");
        return true;
    }
    dbVersion = Nelvo::NelvoDb::currentDbVersion;
    return true;
}

} // namespace

bool PresetsFileOpener::OpenPresetsFile(const SContext& context, SOutcome& outcome, std::int64_t& dbVersion)
{
    Opening opening{context, outcome, dbVersion};
    return opening.Run();
}

std::string PresetsFileOpener::KeyText(std::int32_t uid)
{
    return std::string(Nelvo::DbKeySetting::KeyIdentifier()) + "@" + PrintableUIDText(uid);
}

PresetsFileOpener::SContext PresetsFileOpener::MakeContext(Nelvo::NelvoDb& db, std::uint16_t instance,
                                                           std::int32_t wrappedUid,
                                                           const juce::String& wrappedName,
                                                           const CBuildInfo& buildInfo)
{
    return SContext{db,
                    instance,
                    wrappedUid,
                    wrappedName,
                    buildInfo.userName.toStdString(),
                    buildInfo.computerName.toStdString(),
                    buildInfo.userRegion.toStdString(),
                    Nelvo::DbKeySetting::FallbackKeyTexts()};
}
