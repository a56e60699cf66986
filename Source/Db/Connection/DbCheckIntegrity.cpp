// Checking the open database file with SQLite's integrity check.

#include "Db.h"

#include "DbStatement.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// SQLite asks Stopped every so many steps of its machine and pages of the check (a page costs
// microseconds: a stop is seen within a millisecond); an answer other than 0 interrupts it.
constexpr int stopAskedEvery = 16;

int Stopped(void* stop)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// The stop flag is asked while the connection checks, and no longer.
struct StopWatch
{
    sqlite3* handle;
    StopWatch(sqlite3* connection, const std::atomic<bool>* stop)
        : handle(stop != nullptr ? connection : nullptr)
    {
        if (handle != nullptr)
            sqlite3_progress_handler(handle, stopAskedEvery, &Stopped,
                                     const_cast<void*>(static_cast<const void*>(stop)));
    }
    ~StopWatch()
    {
        if (handle != nullptr)
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;
};

} // namespace

bool Db::CheckIntegrity(DbError& error, const std::atomic<bool>* stop)
{
    error = DbError{};
    if (Handle == nullptr)
        return endDbFunction(SQLITE_MISUSE, error);
    const StopWatch watch(Handle, stop);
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
