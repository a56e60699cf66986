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

    // The text of a column; NULL reads as the empty text.
    static std::string ColumnText(sqlite3_stmt* statement, int column);
    // The value of a column as a colour; NULL reads as none.
    static std::optional<std::int32_t> ColumnOptionalInt32(sqlite3_stmt* statement, int column);

    // The current time in whole seconds since 1970, as the CreatedAt columns keep it.
    static std::int64_t UnixTimeNow();
};

} // namespace Nelvo
