/*
 * Binds each parameter of the vector to a prepared statement in turn, stopping at the first
 * failure. All three integer kinds go through one 64-bit bind, and text is checked against
 * SQLite's int length before it is copied.
 */
#include "DbParameter.h"

#include <sqlite3.h>

#include <limits>

int BindParameters(sqlite3_stmt* statement, const std::vector<DbParameter>& parameters)
{
    int position = 0;
    for (const DbParameter& parameter : parameters)
    {
        // Incremented before the bind, so the first parameter goes to ?1.
        ++position;
        int result = SQLITE_OK;
        switch (parameter.Kind)
        {
            case DbParameterKind::Null: result = sqlite3_bind_null(statement, position); break;
            case DbParameterKind::Int64:
            case DbParameterKind::UInt8:
            case DbParameterKind::Int32:
                // The factories stored UInt8 and Int32 values widened into Integer.
                result = sqlite3_bind_int64(statement, position, parameter.Integer);
                break;
            case DbParameterKind::Text:
                // Failing here leaves the earlier parameters bound.
                if (parameter.Text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                    return SQLITE_TOOBIG;
                // Copied by SQLite: the caller's text may go away as soon as this returns.
                result = sqlite3_bind_text(statement, position,
                                           parameter.Text.data() != nullptr ? parameter.Text.data() : "",
                                           static_cast<int>(parameter.Text.size()), SQLITE_TRANSIENT);
                break;
            default: return SQLITE_INTERNAL;
        }
        if (result != SQLITE_OK)
            return result;
    }
    return SQLITE_OK;
}
