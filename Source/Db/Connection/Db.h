#pragma once

#include "DbError.h"
#include "DbFileLock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Nelvo
{

// The connection to one encrypted presets file: open with a derived key and fallback keys,
// PRAGMA wrappers, transactions, close. Every operation returns false on failure and fills the
// DbError it is given; nothing throws and nothing is logged here. Message thread only, apart from
// a connection opened for the check of a whole file on a thread of its own (CrashLogCheck), used
// there alone until the message thread takes it over (TakeConnection).
class Db
{
public:
    explicit Db(std::string path);
    // Closes a connection that is still open without calling FinalizeAllStatements (a derived
    // class has closed it before, as its statements are gone by now).
    virtual ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Finalizes every statement the derived class keeps, so that the connection can close.
    virtual void FinalizeAllStatements() = 0;

    // True when the attributes of Path can be read (a file or a folder).
    bool Exists() const;

    // Renames the closed database file, and its "-journal", "-wal" and "-shm" files, to the first
    // free name stem + "_(n)" + extension (name replaces the stem when not empty). Never
    // replaces an existing file, and never moves one that another connection (of this process or
    // another, of this product or any program's SQLite) has open: it then fails. The new path goes to newPath when one is given.
    bool RenameToBackup(std::string* newPath = nullptr, std::string_view name = {});

    // Before the file is opened: a rollback journal or write-ahead log beside Path that no
    // connection has open and that was not written against the file now at Path (the file was
    // replaced since, or is gone, or was written over in place, as by a backup copied over it;
    // see DbLogJudge) would be applied to that file by SQLite; so would a log the file has moved
    // past since (an older one brought back). It is set aside instead,
    // with its "-shm", under the first free backup name (as RenameToBackup), never deleted; the
    // file stays. A log left by a crash that was written against the file is Kept; a "-wal" of a
    // file that nothing is recorded of is Untold, and kept too: the user's last commits are in it,
    // and the file's check with its log (CheckIntegrity) is the judge. A "-journal" beside such a
    // file is set aside with the "-wal": SQLite writes it into the file before any check. A log that cannot be judged or
    // moved is Unmovable: then the file must not be opened. newPath receives the backup name of
    // the database file that the logs now stand beside (without their suffixes).
    enum class StrayLogs
    {
        None,
        Kept,
        Untold,
        SetAside,
        Unmovable
    };
    StrayLogs SetAsideStrayLogs(std::string* newPath = nullptr);
    // Sets the logs beside the closed file aside, as SetAsideStrayLogs does with stray ones: for a
    // log that leaves the file damaged. False when there is none or it could not be moved.
    bool SetAsideLogs(std::string* newPath = nullptr);
    // Moves the logs that SetAsideLogs set aside under the name from back beside the closed file,
    // never over a file there (an empty "-wal" with its "-shm", as reading the file left them, is
    // removed first). False when not all of them went back.
    bool PutLogsBack(const std::string& from);
    // Whether the open file, read with the log beside it, is sound (SQLite's integrity check);
    // nothing is written. SQLITE_CORRUPT with the first problem found when it is not. The check
    // reads the whole file; once stop (when given) is set, from any thread, it ends soon with
    // SQLITE_INTERRUPT.
    bool CheckIntegrity(DbError& error, const std::atomic<bool>* stop = nullptr);

    // Puts a database file made complete under another name in the same folder at Path, which
    // must be free (never replaces a file); a creation cut off never leaves a file half made at
    // Path. 0 or the errno of the failure.
    int MoveIntoPlace(const std::string& madePath);

    // The next close of this connection leaves the file as it is: no log is copied into it (it
    // stays beside the file and moves with it). For a file that failed its checks.
    void KeepLogAtClose();

    // Opens Path (creating it when missing), keys it with the key derived from keyText and checks
    // the key. When the key does not fit, each fallback key text is tried; one that fits is
    // re-keyed to the primary key. The fallback texts are wiped and the list emptied. Call only
    // while nothing is open. A key that does not fit fails with SQLITE_NOTADB (26); a file that
    // another connection holds fails with its SQLITE_BUSY or SQLITE_LOCKED, and no fallback is tried.
    bool Open(std::string_view keyText, std::vector<std::string>&& fallbackKeyTexts, DbError& error);
    // Open for a file still to be judged by its contents: keyed and checked the same way, but the
    // journal mode is left as the file has it and closing copies no log into it, so that a file
    // that then fails its checks is left byte for byte as it was. UseWriteAheadLog once it passed.
    bool OpenForChecks(std::string_view keyText, std::vector<std::string>&& fallbackKeyTexts, DbError& error);
    // Takes over the connection that from opened with OpenForChecks (on another thread, for a check
    // of the whole file), so that the file is not keyed a second time here: this is then open as
    // if it had opened the file itself, and from is closed. Call only while nothing is open here
    // and from is used by no other thread.
    bool TakeConnection(Db& from, DbError& error);
    // Records the closed file as it is now, with the logs beside it, as what the logs written from
    // now on are judged against: for the check of the file that an opening holding the opening
    // lock runs on a connection of its own, once its verdict is in and before the file is handed
    // over to be written. (An open connection cannot: the look at the files would give up SQLite's
    // locks on them.)
    void RecordCheckedFile();
    // Write-ahead logging (one sync per commit instead of four, and the readers and the writer of
    // other instances do not wait for each other) and, in that mode, synchronous=NORMAL: a killed
    // process loses no commit and leaves no damage; a power cut may take back the last commits,
    // never more. The mode is kept in the file: this writes its header when it was in another.
    void UseWriteAheadLog();
    // Reads the file once, so that in write-ahead-log mode the index beside it is made (the
    // "-shm", 32 KiB at once) before the file is reported usable: every later operation needs it,
    // and without room for it each fails as an I/O error. SQLITE_FULL ("database or disk is
    // full") when the disk has no room for it.
    bool MakeSharedIndex(DbError& error);

    // The opening lock of the file (DbFileLock): held by one connection at a time, from before it
    // looks at the file until the file is judged, set aside or created with its tables, so that
    // no other instance sees a file half made or renames one just made. Waits up to wait
    // (openingWaitMs unless given); false, with SQLITE_BUSY in error, when another opening holds
    // it longer, and with SQLITE_CANTOPEN when the lock file cannot be used in a folder that can
    // be written.
    bool LockOpening(DbError& error);
    bool LockOpening(DbError& error, std::chrono::milliseconds wait);
    void UnlockOpening();

    // The database key (a passphrase) derived from a key text: the word before the first at sign
    // takes part through its lower-case ASCII letters, see DbKeySetting.
    static std::string DeriveKey(std::string_view keyText);

    bool GetForeignKeys(bool& enforced, bool& supported, DbError& error);
    bool EnableForeignKeys(DbError& error);
    bool SetDeferForeignKeys(bool on, DbError& error);
    bool GetUserVersion(std::int64_t& version, DbError& error);
    bool SetUserVersion(std::uint64_t version, DbError& error);
    bool GetApplicationId(std::int32_t& applicationId, DbError& error);
    // Writes the application ID made of the letters "NELV" (least significant byte first).
    bool SetApplicationId(DbError& error);

    // Finalizes all statements and closes the connection; Handle is null afterwards even when
    // the close fails. True with nothing open.
    bool Close(DbError& error);

    // Runs one SQL text (sqlite3_exec). With nothing open it succeeds without action.
    bool Execute(const char* sql, DbError& error);
    // "BEGIN IMMEDIATE": the transaction takes the write lock at once (waiting for another
    // instance's up to the busy time-out), so that it never has to be refused half-way when it
    // goes from reading to writing after another instance wrote. Another connection already
    // waiting to write goes first (for up to giveWayMs).
    bool BeginTransaction(DbError& error);
    // "COMMIT". A commit that another's hold refuses for a moment (the lock file's record, held by
    // a process that the machine left without the processor) leaves the transaction open, and is
    // tried again for up to the busy time-out, as SQLite's busy handler waits for a lock.
    bool CommitTransaction(DbError& error);
    bool RollbackTransaction(DbError& error);

    // The connection's last inserted row ID, 0 with nothing open.
    std::int64_t GetLastInsertRowId() const;

    // Ends every operation: empties error, then returns true when result equals expected and a
    // connection is open (or force is set); otherwise fills error (Message: customMessage when
    // given, else the connection's message) and returns false. Without a connection and without
    // force it fails with code 2.
    bool endDbFunction(int result, DbError& error, const char* customMessage = nullptr, int expected = 0,
                       bool force = false);

    // The value of "NELV" as the application ID.
    static std::int32_t NelvApplicationId();

    // The most memory the page cache of one connection takes; it fills only as pages are read.
    static constexpr int pageCacheKiB = 16 * 1024;

    // The database file's path (UTF-8) and the connection, null while nothing is open.
    const std::string Path;
    sqlite3* Handle = nullptr;

    // The busy time-out of every connection: another instance of the same wrapper may hold the
    // shared presets file for a moment.
    static constexpr int busyTimeoutMs = 2000;

protected:
    // How long a transaction about to begin lets other connections that wait to write go first.
    static constexpr int giveWayMs = 500;

public:
    // How long an opening waits for another instance's (each takes a key derivation or two). The
    // host's GUI thread waits a moment only and tries again later.
    static constexpr int openingWaitMs = 15000;
    static constexpr int openingMomentMs = 20;

protected:
private:
    bool RunPragmaReader(const char* sql, std::int64_t& value, bool& gotRow, DbError& error);
    // Runs a journal_mode pragma; the mode it answers ("" when none).
    std::string RunJournalModePragma(const char* sql);
    bool RunPragmaWriter(const std::string& sql, DbError& error);
    bool FailOpen(int code, const char* message, DbError& error);
    int OpenConnection();
    void CloseConnection();
    // SQLite's busy handler of every connection (in place of sqlite3_busy_timeout, which would
    // replace it): tries again every millisecond until the busy time-out has passed, marked as
    // waiting to write (see DbFileLock) while it sleeps.
    static int WaitWhileBusy(void* db, int attempt);
    void GiveWayToWaitingWriters();
    static void DeriveKeyInto(std::string_view keyText, std::string& key);
    // Moves the files of the given suffixes ("" for the database file itself) that exist to the
    // first free backup name; the first suffix must exist. See RenameToBackup.
    bool MoveToBackupName(const std::vector<const char*>& suffixes, std::string* newPath,
                          std::string_view name);
    // Moves the "-journal" and the "-wal" with its "-shm", as they exist, to a backup name.
    bool MoveLogsAside(bool journal, bool wal, std::string* newPath);

    DbFileLock fileLock{Path};
    std::chrono::steady_clock::time_point busySince;
};

} // namespace Nelvo
