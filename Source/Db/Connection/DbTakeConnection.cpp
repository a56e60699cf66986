// Taking over a connection that another Db object of the same file opened.

#include "Db.h"

#include <sqlite3.h>

namespace Nelvo
{

bool Db::TakeConnection(Db& from, DbError& error)
{
    error = DbError{};
    if (Handle != nullptr || from.Handle == nullptr || from.Path != Path)
        return endDbFunction(SQLITE_MISUSE, error, "No connection of the file to take over.", SQLITE_OK,
                             true);
    from.FinalizeAllStatements();
    Handle = from.Handle;
    from.Handle = nullptr;
    // The busy handler asks the object that owns the connection.
    sqlite3_busy_handler(Handle, &Db::WaitWhileBusy, this);
    // Marked in use here before the other object gives its mark up: no moment without a mark, in
    // which another process's look at the logs would take the file for unused.
    fileLock.MarkInUse(std::chrono::milliseconds(busyTimeoutMs));
    from.fileLock.UnmarkInUse();
    // As OpenConnection does once it has the file: from now on the logs beside the path are its.
    // Not while the connection reads the file through a write-ahead log: it then holds SQLite's
    // locks on the file and its -shm for as long as it is open, and the record's look at the files
    // opens and closes them, which gives up every process lock this process holds on them. Another
    // program would then reset the log's index under it, or delete the log at its close.
    const std::string mode = RunJournalModePragma("PRAGMA main.journal_mode");
    if (const char* file = sqlite3_db_filename(Handle, "main");
        file != nullptr && *file != '\0' && !mode.empty() && mode != "wal")
        fileLock.RecordFileAsItIs(file);
    return true;
}

} // namespace Nelvo
