#include "PresetsFileOpener.h"

#include "CBuildInfo.h"
#include "ConvertUIDStringToInt.h"
#include "DbCreationLeftovers.h"
#include "DbFileGuard.h"
#include "DbKeySetting.h"
#include "LogFunctions.h"
#include "NelvoDb.h"

#include <ctime>
#include <filesystem>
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

    void Info(const std::string& text) const { LogInfo(text.c_str(), context.instance); }
    void Warning(const std::string& text) const { LogWarning(text.c_str(), context.instance); }
    void Error(const std::string& text) const { LogError(text.c_str(), context.instance); }
    std::string Quoted() const { return "'" + path + "'"; }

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
    bool CreateWhole();
    bool RemoveCreationLeftovers() const;
    std::string SetAsideLogsText(const std::string& newPath) const;
    // The name a new file is made under, beside the presets file, until it is complete.
    std::string CreationPath() const { return path + "-creating"; }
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
    if (!db.LockOpening(error, context.openingWait))
    {
        outcome.otherOpening = (error.Code & 0xFF) == 5 /* SQLITE_BUSY */;
        if (outcome.otherOpening && !context.logOtherOpening)
            return false;
        Error("The presets file " + Quoted()
              + " couldn't be opened. The following error occurred: " + error.ToString());
        return false;
    }
    struct OpeningLock
    {
        Nelvo::NelvoDb& db;
        ~OpeningLock() { db.UnlockOpening(); }
    } const openingLock{db};

    if (!SetAsideStrayLogs())
        return false;
    outcome.existed = db.Exists();
    // (A link to nothing is no file to make: the opening refuses it below.)
    struct stat atPath
    {
    };
    if (!outcome.existed && ::lstat(path.c_str(), &atPath) != 0 && !CreateWhole())
        return false;
    // Nothing is written to the file until it has passed every check below.
    if (!OpenForChecks(error))
    {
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
            Warning("The logs beside the presets file " + Quoted()
                    + " cannot be shown to have been written against it as it is now and got set aside "
                      "beside the name '"
                    + newPath + "'" + SetAsideLogsText(newPath));
            return true;
        case Nelvo::Db::StrayLogs::Unmovable: break;
    }
    Error("The presets file " + Quoted()
          + " couldn't be opened, because logs beside it that it did not leave could not be set aside.");
    return false;
}

// Names each log set aside beside newPath with the name it had, and how to apply it all the same.
std::string Opening::SetAsideLogsText(const std::string& newPath) const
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

// Opens the file for its checks. A log left by a crash is applied only when the file read with it
// is sound: nothing of it is copied into the file before. When the file cannot be read with it or
// is damaged, the log is set aside whole and the file opened alone, which must be sound too.
bool Opening::OpenForChecks(DbError& error)
{
    const bool withCrashLog = std::exchange(crashLog, false);
    const bool untold = std::exchange(crashLogUntold, false);
    const bool opened = db.OpenForChecks(keyText, std::vector<std::string>(context.fallbackKeyTexts), error);
    if (!withCrashLog || (opened && db.CheckIntegrity(error)) || !FileIsDamaged(error))
    {
        if (opened && error.Code != 0)
            Close(
                "Failed to close the presets file that could not be checked. The following error occurred: ",
                true, true);
        return opened && error.Code == 0;
    }
    if (opened)
        Close("Failed to close the presets file that its logs leave damaged. The following error occurred: ",
              true, true);
    std::string newPath;
    if (!db.SetAsideLogs(&newPath))
        return false;
    const std::string withLogs = error.ToString();
    const bool alone = db.OpenForChecks(keyText, std::vector<std::string>(context.fallbackKeyTexts), error);
    const bool sound = alone && db.CheckIntegrity(error);
    if (alone && !sound)
        Close("Failed to close the damaged presets file. The following error occurred: ", true, true);
    // A file that cannot be opened alone either (unreadable, or another plug-in's with its own
    // logs) was not kept from opening by its logs: they go back beside it, so that it stays whole
    // with them, also when it is set aside. Logs that nothing tells were written against it (the
    // lock file's record missing) never go with another plug-in's file: they stay aside, and the
    // file is set aside alone, as it is.
    if (!alone && !(untold && FileIsDamaged(error)) && db.PutLogsBack(newPath))
        return false;
    Warning("The logs beside the presets file " + Quoted() + " leave it damaged (" + withLogs
            + ") and got set aside beside the name '" + newPath + "'"
            + (sound ? "; the file is opened without them" : "") + SetAsideLogsText(newPath));
    return sound;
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
