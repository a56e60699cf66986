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
    from.fileLock.UnmarkInUse();
    // As OpenConnection does once it has the file: from now on the logs beside the path are its.
    if (const char* file = sqlite3_db_filename(Handle, "main"); file != nullptr && *file != '\0')
        fileLock.RecordFileAsItIs(file);
    fileLock.MarkInUse(std::chrono::milliseconds(busyTimeoutMs));
    return true;
}

} // namespace Nelvo
