// Checking the open database file with SQLite's integrity check.

#include "Db.h"

#include "DbStatement.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

bool Db::CheckIntegrity(DbError& error)
{
    error = DbError{};
    if (Handle == nullptr)
        return endDbFunction(SQLITE_MISUSE, error);
    DbStatement statement;
    // The first problem found is enough to tell; "ok" when there is none.
    int result = sqlite3_prepare_v2(Handle, "PRAGMA integrity_check(1)", -1, statement.Receive(), nullptr);
    if (result == SQLITE_OK && statement.Get() == nullptr)
        result = SQLITE_INTERNAL;
    if (result != SQLITE_OK)
        return endDbFunction(result, error, nullptr, SQLITE_OK);
    std::string first;
    if (!DbStatementTools::ReadRows(*this, statement.Get(), {}, error,
                                    [&](sqlite3_stmt* row) { first = DbStatementTools::ColumnText(row, 0); }))
        return false;
    if (first == "ok")
        return true;
    error.SetOwnFailure(SQLITE_CORRUPT, "The database file is damaged (" + first + ").");
    return false;
}

} // namespace Nelvo
