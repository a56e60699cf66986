#pragma once

#include "DbError.h"
#include "DbParameter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace Nelvo
{

class Db;
class NelvoDb;

// Small helpers shared by the table operations: running a statement that is stepped once, reading
// the rows of a query and reading columns into record fields.
class DbStatementTools
{
public:
    // A blob bound without a copy: the caller keeps it alive while the statement runs.
    struct Blob
    {
        const void* Data = nullptr;
        int Size = 0;
    };

    // The one way to run a statement once: gets the statement of slot (a local one for
    // SlotNone; name names it in the not-opened message), binds the parameters (and the blob, when
    // one is given, after them), steps once and expects SQLITE_DONE. A cached statement does not
    // keep the blob once this returns.
    static bool RunOnce(NelvoDb& db, unsigned slot, std::string_view sql, std::string_view name,
                        const std::vector<DbParameter>& parameters, DbError& error,
                        const Blob* blob = nullptr);

    // The one way to read a query's rows: binds the parameters to the statement (from
    // NelvoDb::GetStatement), hands every result row to readRow and ends the operation, which
    // succeeds when the rows ran out (SQLITE_DONE).
    static bool ReadRows(Db& db, sqlite3_stmt* statement, const std::vector<DbParameter>& parameters,
                         DbError& error, const std::function<void(sqlite3_stmt*)>& readRow);
    // The same for a reader that may have read enough: once readRow returns false no further row
    // is stepped to (the statement is reset) and the operation succeeds.
    static bool ReadRowsWhile(Db& db, sqlite3_stmt* statement, const std::vector<DbParameter>& parameters,
                              DbError& error, const std::function<bool(sqlite3_stmt*)>& readRow);

    // The text of a column; NULL reads as the empty text.
    static std::string ColumnText(sqlite3_stmt* statement, int column);
    // The value of a column as a colour; NULL reads as none.
    static std::optional<std::int32_t> ColumnOptionalInt32(sqlite3_stmt* statement, int column);

    // The current time in whole seconds since 1970, as the CreatedAt columns keep it.
    static std::int64_t UnixTimeNow();
};

} // namespace Nelvo
