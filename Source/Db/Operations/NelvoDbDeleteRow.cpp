// Deleting rows of one table by ID and an extra condition.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

bool NelvoDb::DeleteRow(const char* table, const char* idColumn, std::int64_t id, DbError& error,
                        std::string_view extraCondition)
{
    // ID 0 names no row (it is the pseudo rows' ID); without a condition it would empty the table.
    if (id == 0 && extraCondition.empty())
    {
        error.SetOwnFailure(SQLITE_INTERNAL, std::string("ID 0 passed in to 'DeleteRow' on ") + table
                                                 + " without a condition.");
        return false;
    }
    std::vector<DbParameter> parameters;
    std::string sql = std::string("DELETE FROM ") + table + " WHERE";
    if (id != 0)
        AppendIdCondition(idColumn, {id}, parameters, sql, false);
    if (!extraCondition.empty())
    {
        if (id != 0)
            sql += " AND";
        if (extraCondition.front() != ' ')
            sql += " ";
        sql += extraCondition;
    }
    return DbStatementTools::RunOnce(*this, SlotNone, sql, std::string("DeleteRow on ") + table, parameters,
                                     error);
}

} // namespace Nelvo
