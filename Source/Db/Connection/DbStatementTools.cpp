#include "DbStatementTools.h"

#include "NelvoDb.h"

#include <sqlite3.h>

#include <chrono>

namespace Nelvo
{

bool DbStatementTools::RunOnce(NelvoDb& db, unsigned slot, std::string_view sql,
                               std::string_view name, const std::vector<DbParameter>& parameters,
                               DbError& error)
{
    DbStatement local;
    const bool cached = slot < SlotCount;
    const auto statement = db.GetStatement(cached ? db.Slots[slot] : local, sql,
                                           cached ? std::string_view() : name, slot, error);
    if (statement == nullptr)
        return false;
    const int bound = BindParameters(statement, parameters);
    if (bound != SQLITE_OK)
        return db.endDbFunction(bound, error);
    return db.endDbFunction(sqlite3_step(statement), error, nullptr, SQLITE_DONE);
}

std::string DbStatementTools::ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<std::int32_t> DbStatementTools::ColumnOptionalInt32(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<std::int32_t>(sqlite3_column_int64(statement, column));
}

void DbStatementTools::FillOwnError(DbError& error, std::int32_t code, std::string codeText,
                                    std::string message)
{
    error = DbError{};
    error.Code = code;
    error.CodeText = std::move(codeText);
    error.Message = std::move(message);
}

std::int64_t DbStatementTools::UnixTimeNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace Nelvo
