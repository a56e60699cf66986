#include "PresetsFileOpener.h"

#include "CBuildInfo.h"
#include "ConvertUIDStringToInt.h"
#include "DbCrashRecovery.h"
#include "DbCreationLeftovers.h"
#include "DbFileGuard.h"
#include "DbKeySetting.h"
#include "LogFunctions.h"
#include "NelvoDb.h"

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

using Nelvo::DbCrashRecovery;
using CheckResult = DbCrashRecovery::SResult;

// Whether reading a table that every file of ours holds failed because the file lacks it (a file
// left by a creation that never finished) or is damaged.
bool FileLacksOurTables(const DbError& error)
{
    return (error.Code & 0xFF) == 1 /* SQLITE_ERROR: no such table */ || DbCrashRecovery::FileIsDamaged(error);
}

// Logs what the recovery of a file after a crash tells, each at its level; withRecipes: also (or
// only, when onlyRecipes) the recipes that name where the file stands now.
void Report(std::uint16_t instance, const std::vector<DbCrashRecovery::SMessage>& messages, bool withRecipes,
            bool onlyRecipes = false)
{
    for (const DbCrashRecovery::SMessage& message : messages)
    {
        if (message.namesFileNowAt ? !withRecipes : onlyRecipes)
            continue;
        switch (message.level)
        {
            case DbCrashRecovery::SMessage::Level::Info: LogInfo(message.text.c_str(), instance); break;
            case DbCrashRecovery::SMessage::Level::Warning: LogWarning(message.text.c_str(), instance); break;
            case DbCrashRecovery::SMessage::Level::Error: LogError(message.text.c_str(), instance); break;
        }
    }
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
    // What becomes of the logs a crash left beside the file: judged before the file is opened,
    // then checked with the file (off this thread when the context says so).
    DbCrashRecovery recovery{path, keyText, context.fallbackKeyTexts};
    // The check of a damaged file that is set aside next: the recipes of the logs it left aside
    // name the backup the file gets (told once it has it).
    std::optional<CheckResult> damagedCheck;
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
    bool JudgeLogs();
    bool OpenForChecks(DbError& error);
    std::optional<CheckResult> Checked();
    bool OpenAsChecked(CheckResult&& checked, DbError& error);
    // Tells the recipes of a damaged file's check, naming where the file stands now.
    void ReportRecipes(const std::string& fileNowAt);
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

    if (!resuming && !JudgeLogs())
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
    if (!outcome.existed)
        Report(context.instance, recovery.FileGone(), true);
    // Nothing is written to the file until it has passed every check below.
    if (!OpenForChecks(error))
    {
        // (A stopped check was logged as such.)
        if (outcome.checking || (Stopped() && DbCrashRecovery::Interrupted(error)))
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
        if (outcome.existed && DbCrashRecovery::FileIsDamaged(error))
            return SetAside();
        ReportRecipes(path);
        return false;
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
        return DbCrashRecovery::FileIsDamaged(error) ? SetAside() : false;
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

// Logs that the file at the path did not leave are set aside before SQLite could apply them to
// that file; its own are checked with it. False when such logs cannot be set aside: the file is
// then not opened.
bool Opening::JudgeLogs()
{
    if (recovery.Judge(db) != DbCrashRecovery::Judged::Refused)
        return true;
    Error("The presets file " + Quoted()
          + " couldn't be opened, because logs beside it that it did not leave could not be set aside.");
    return false;
}

// Opens the file for its checks. With logs left by a crash, the file is checked (DbCrashRecovery)
// where the context says, and the opening goes on with its result.
bool Opening::OpenForChecks(DbError& error)
{
    if (!recovery.Due() && !resuming)
        return db.OpenForChecks(keyText, std::vector<std::string>(context.fallbackKeyTexts), error);
    std::optional<CheckResult> checked = Checked();
    if (!checked.has_value())
    {
        outcome.checking = true;
        return false;
    }
    return OpenAsChecked(std::move(*checked), error);
}

// The check's result: at once when it runs here, else once its thread has ended.
std::optional<CheckResult> Opening::Checked()
{
    CrashLogCheck::Check check = [recovery = recovery](const std::atomic<bool>& stop)
    { return recovery.Check(stop); };
    if (context.check != nullptr)
    {
        if (context.check->Started())
            return context.check->TakeResult();
        // A check stopped before its result was taken (the bar went first) is logged all the
        // same; the file and what stands beside it are judged again at the next opening.
        if (context.check->Start(check, [instance = context.instance, path = path](const CheckResult& stopped)
                                 { Report(instance, DbCrashRecovery::Report(path, stopped, path, false), true); }))
            return std::nullopt;
    }
    const std::atomic<bool> never{false};
    if (context.checkBegins)
        context.checkBegins();
    return check(context.stop != nullptr ? *context.stop : never);
}

// Logs the check's outcome and takes over the file as the check left it open (with its logs, or
// alone); nothing more is checked, and the file is not keyed again. The recipes of a damaged
// file's logs wait until the file is set aside.
bool Opening::OpenAsChecked(CheckResult&& checked, DbError& error)
{
    // A failed check is told once, by the opening's Error of a file that couldn't be opened.
    Report(context.instance, DbCrashRecovery::Report(path, checked, path, true, true), !checked.Damaged());
    if (!checked.sound)
    {
        error = checked.error;
        if (checked.Damaged())
            damagedCheck = std::move(checked);
        return false;
    }
    return db.TakeConnection(*checked.file, error);
}

void Opening::ReportRecipes(const std::string& fileNowAt)
{
    if (damagedCheck.has_value())
        Report(context.instance, DbCrashRecovery::Report(path, *std::exchange(damagedCheck, {}), fileNowAt), true,
               true);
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
        ReportRecipes(path);
        return false;
    }
    if (db.Exists())
    {
        const std::string text =
            "After successfull 'RenameToBackup()' the presets file " + Quoted() + " still exists!";
        LogInternalError(text.c_str(), context.instance, __FILE__, __LINE__);
        ReportRecipes(path);
        return false;
    }
    Info("The invalid presets file got backed up as '" + newPath + "'.");
    ReportRecipes(newPath);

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
