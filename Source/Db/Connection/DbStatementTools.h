#pragma once

#include "DbError.h"
#include "DbParameter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace Nelvo
{

class NelvoDb;

// Small helpers shared by the table operations: running a statement that is stepped once and
// reading columns into record fields.
class DbStatementTools
{
public:
    // Gets the statement of slot (a local one for SlotNone, then named by name), binds the
    // parameters, steps once and expects SQLITE_DONE.
    static bool RunOnce(NelvoDb& db, unsigned slot, std::string_view sql, std::string_view name,
                        const std::vector<DbParameter>& parameters, DbError& error);

    // The text of a column; NULL reads as the empty text.
    static std::string ColumnText(sqlite3_stmt* statement, int column);
    // The value of a column as a colour; NULL reads as none.
    static std::optional<std::int32_t> ColumnOptionalInt32(sqlite3_stmt* statement, int column);

    // The current time in whole seconds since 1970, as the CreatedAt columns keep it.
    static std::int64_t UnixTimeNow();

    // Fills error with a failure of the database layer's own (no SQLite call failed).
    static void FillOwnError(DbError& error, std::int32_t code, std::string codeText,
                             std::string message);
};

} // namespace Nelvo
