/*
 * Runs statements for NelvoDb and reads their results. RunOnce and ReadRowsWhile bind the
 * parameter list first and finish through endDbFunction with SQLITE_DONE as the expected code.
 * ReadRows is ReadRowsWhile with a reader that never stops. The column readers map NULL to an
 * empty text or to no value.
 */
#include "DbStatementTools.h"

#include "NelvoDb.h"

#include <sqlite3.h>

#include <chrono>

namespace Nelvo
{

bool DbStatementTools::RunOnce(NelvoDb& db, unsigned slot, std::string_view sql, std::string_view name,
                               const std::vector<DbParameter>& parameters, DbError& error, const Blob* blob)
{
    DbStatement local;
    // Slot numbers from SlotCount on, SlotNone among them, use local, which is finalized when the
    // call returns. The handle is declared after it, so it is destroyed first and resets a
    // statement that still exists.
    const bool cached = slot < SlotCount;
    const auto statement = db.GetStatement(cached ? db.Slots[slot] : local, sql, name, slot, error);
    if (statement == nullptr)
        return false;
    int result = BindParameters(statement, parameters);
    if (result != SQLITE_OK)
        return db.endDbFunction(result, error);
    if (blob != nullptr)
    {
        // An empty buffer is still an (empty) blob, not NULL.
        static const unsigned char noData = 0;
        // The blob is the parameter after the listed ones, e.g. ?3 after two. SQLITE_STATIC has
        // SQLite read the caller's buffer without making a copy.
        result = sqlite3_bind_blob(statement, static_cast<int>(parameters.size()) + 1,
                                   blob->Data != nullptr ? blob->Data : &noData, blob->Size, SQLITE_STATIC);
    }
    if (result == SQLITE_OK)
        result = sqlite3_step(statement);
    // Clearing the bindings leaves a cached statement without the pointer to the caller's buffer.
    if (blob != nullptr)
        sqlite3_clear_bindings(statement);
    return db.endDbFunction(result, error, nullptr, SQLITE_DONE);
}

bool DbStatementTools::ReadRows(Db& db, sqlite3_stmt* statement, const std::vector<DbParameter>& parameters,
                                DbError& error, const std::function<void(sqlite3_stmt*)>& readRow)
{
    return ReadRowsWhile(db, statement, parameters, error,
                         [&](sqlite3_stmt* row)
                         {
                             readRow(row);
                             return true;
                         });
}

bool DbStatementTools::ReadRowsWhile(Db& db, sqlite3_stmt* statement, const std::vector<DbParameter>& parameters,
                                     DbError& error, const std::function<bool(sqlite3_stmt*)>& readRow)
{
    const int bound = BindParameters(statement, parameters);
    if (bound != SQLITE_OK)
        return db.endDbFunction(bound, error);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        if (!readRow(statement))
        {
            // The early reset releases the statement, and setting SQLITE_DONE makes the stop count
            // as a success.
            sqlite3_reset(statement);
            result = SQLITE_DONE;
            break;
        }
    return db.endDbFunction(result, error, nullptr, SQLITE_DONE);
}

std::string DbStatementTools::ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    // Taking the length from sqlite3_column_bytes keeps a text that contains zero bytes whole.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<std::int32_t> DbStatementTools::ColumnOptionalInt32(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<std::int32_t>(sqlite3_column_int64(statement, column));
}

std::int64_t DbStatementTools::UnixTimeNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace Nelvo
