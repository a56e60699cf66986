#include "Db.h"

#include "DbStatement.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

#include <thread>

#include <sys/stat.h>

namespace Nelvo
{

Db::Db(std::string path) : Path(std::move(path)) {}

Db::~Db()
{
    // FinalizeAllStatements is pure here: the derived class has closed the connection already.
    // Should a statement still be alive, close_v2 lets SQLite finish the close with it.
    if (Handle != nullptr)
    {
        sqlite3_close_v2(Handle);
        Handle = nullptr;
    }
}

bool Db::Exists() const
{
    struct stat attributes
    {
    };
    return ::stat(Path.c_str(), &attributes) == 0;
}

std::int32_t Db::NelvApplicationId()
{
    const auto value = static_cast<std::uint32_t>('N') | (static_cast<std::uint32_t>('E') << 8)
                       | (static_cast<std::uint32_t>('L') << 16) | (static_cast<std::uint32_t>('V') << 24);
    return static_cast<std::int32_t>(value);
}

bool Db::endDbFunction(int result, DbError& error, const char* customMessage, int expected, bool force)
{
    error = DbError{};
    if (Handle != nullptr || force)
    {
        if (result == expected)
            return true;
        error.Code = result;
        if (customMessage != nullptr)
            error.Message = customMessage;
        else if (Handle != nullptr)
            error.Message = sqlite3_errmsg(Handle);
        error.CodeText = sqlite3_errstr(result);
        return false;
    }
    error.SetOwnFailure(SQLITE_INTERNAL, "'endDbFunction' called without having opened the database prior",
                        "unknown error");
    return false;
}

bool Db::Close(DbError& error)
{
    error = DbError{};
    if (Handle == nullptr)
        return true;
    FinalizeAllStatements();
    const int result = sqlite3_close(Handle);
    if (result != SQLITE_OK)
    {
        // Report with the connection's message, then let SQLite finish the close on its own.
        const bool reported = endDbFunction(result, error);
        sqlite3_close_v2(Handle);
        Handle = nullptr;
        fileLock.UnmarkInUse();
        return reported;
    }
    Handle = nullptr;
    // Only now, with the file and its journals closed, may another connection move them.
    fileLock.UnmarkInUse();
    return true;
}

bool Db::Execute(const char* sql, DbError& error)
{
    error = DbError{};
    if (Handle == nullptr)
        return true;
    return endDbFunction(sqlite3_exec(Handle, sql, nullptr, nullptr, nullptr), error);
}

bool Db::BeginTransaction(DbError& error)
{
    GiveWayToWaitingWriters();
    return Execute("BEGIN IMMEDIATE", error);
}

bool Db::CommitTransaction(DbError& error)
{
    bool committed = false;
    // SQLite keeps the transaction open only after a busy answer; anything else has ended it. The
    // waiting counts from the first attempt on (a busy handler that SQLite runs inside the commit
    // counts from its own beginning).
    busySince = std::chrono::steady_clock::now();
    for (int attempt = 1;
         !(committed = Execute("COMMIT", error)) && (error.Code & 0xFF) == SQLITE_BUSY && Handle != nullptr
         && sqlite3_get_autocommit(Handle) == 0 && WaitWhileBusy(this, attempt) != 0;
         ++attempt)
    {
    }
    return committed;
}

bool Db::RollbackTransaction(DbError& error)
{
    return Execute("ROLLBACK", error);
}

void Db::GiveWayToWaitingWriters()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveWayMs);
    while (fileLock.OthersWaitToWrite() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int Db::WaitWhileBusy(void* db, int attempt)
{
    auto& self = *static_cast<Db*>(db);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        self.busySince = now;
    if (now - self.busySince >= std::chrono::milliseconds(busyTimeoutMs))
        return 0;
    // Marked only while it sleeps: SQLite tells nobody when a later attempt gets the lock, and a
    // mark left behind would hold every other connection back. A writer that has just committed
    // looks while this one sleeps, nearly always.
    self.fileLock.MarkWaitingToWrite();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self.fileLock.UnmarkWaitingToWrite();
    return 1;
}

std::int64_t Db::GetLastInsertRowId() const
{
    return Handle != nullptr ? sqlite3_last_insert_rowid(Handle) : 0;
}

bool Db::RunPragmaReader(const char* sql, std::int64_t& value, bool& gotRow, DbError& error)
{
    gotRow = false;
    if (Handle == nullptr)
        return endDbFunction(SQLITE_MISUSE, error);
    DbStatement statement;
    int result = sqlite3_prepare_v2(Handle, sql, -1, statement.Receive(), nullptr);
    if (result == SQLITE_OK && statement.Get() == nullptr)
        result = SQLITE_INTERNAL;
    if (result != SQLITE_OK)
        return endDbFunction(result, error, nullptr, SQLITE_OK);
    return DbStatementTools::ReadRows(*this, statement.Get(), {}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          value = sqlite3_column_int64(row, 0);
                                          gotRow = true;
                                      });
}

bool Db::RunPragmaWriter(const std::string& sql, DbError& error)
{
    if (Handle == nullptr)
        return endDbFunction(SQLITE_MISUSE, error);
    DbStatement statement;
    int result = sqlite3_prepare_v2(Handle, sql.c_str(), -1, statement.Receive(), nullptr);
    if (result == SQLITE_OK && statement.Get() == nullptr)
        result = SQLITE_INTERNAL;
    if (result != SQLITE_OK)
        return endDbFunction(result, error, nullptr, SQLITE_OK);
    return endDbFunction(sqlite3_step(statement.Get()), error, nullptr, SQLITE_DONE);
}

bool Db::GetForeignKeys(bool& enforced, bool& supported, DbError& error)
{
    enforced = false;
    supported = false;
    std::int64_t value = 0;
    bool gotRow = false;
    const bool ok = RunPragmaReader("PRAGMA foreign_keys", value, gotRow, error);
    supported = gotRow;
    enforced = gotRow && value == 1;
    return ok;
}

bool Db::EnableForeignKeys(DbError& error)
{
    return RunPragmaWriter("PRAGMA foreign_keys=ON", error);
}

bool Db::SetDeferForeignKeys(bool on, DbError& error)
{
    return RunPragmaWriter(std::string("PRAGMA defer_foreign_keys=") + (on ? "ON" : "OFF"), error);
}

bool Db::GetUserVersion(std::int64_t& version, DbError& error)
{
    version = 0;
    bool gotRow = false;
    return RunPragmaReader("PRAGMA user_version", version, gotRow, error);
}

bool Db::SetUserVersion(std::uint64_t version, DbError& error)
{
    return RunPragmaWriter("PRAGMA user_version=" + std::to_string(version), error);
}

bool Db::GetApplicationId(std::int32_t& applicationId, DbError& error)
{
    applicationId = 0;
    std::int64_t value = 0;
    bool gotRow = false;
    const bool ok = RunPragmaReader("PRAGMA application_id", value, gotRow, error);
    applicationId = static_cast<std::int32_t>(value);
    return ok;
}

bool Db::SetApplicationId(DbError& error)
{
    return RunPragmaWriter("PRAGMA application_id=" + std::to_string(NelvApplicationId()), error);
}

} // namespace Nelvo
