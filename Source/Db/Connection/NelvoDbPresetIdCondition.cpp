// The condition on a column of preset IDs for a set of presets of any size.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace Nelvo
{

bool NelvoDb::AppendPresetIdCondition(std::string_view column, const std::set<long long>& presetIds,
                                      std::vector<DbParameter>& parameters, std::string& sql, DbError& error)
{
    // A set that holds most of the file's presets is cheaper for SQLite as the few it leaves
    // out: every row is tested against a short list (or nothing at all) instead of a long one.
    // Rows of a link table name stored presets only (foreign keys), so both forms match the
    // same rows.
    if (presetIds.size() > 1)
    {
        long long stored = 0;
        DbStatement countStatement;
        const auto counted = GetStatement(countStatement, "SELECT Count(*) FROM Presets", "CountPresets", SlotNone,
                                          error);
        if (counted == nullptr
            || !DbStatementTools::ReadRows(*this, counted, {}, error,
                                           [&](sqlite3_stmt* row) { stored = sqlite3_column_int64(row, 0); }))
            return false;
        if (static_cast<long long>(presetIds.size()) * 2 > stored)
        {
            // The stored IDs in any order: SQLite reads them from its smallest index, not from the
            // table's rows with their stored data.
            std::vector<long long> storedIds;
            storedIds.reserve(static_cast<std::size_t>(stored));
            DbStatement idsStatement;
            const auto ids = GetStatement(idsStatement, "SELECT ID FROM Presets", "SelectPresetIds", SlotNone, error);
            if (ids == nullptr
                || !DbStatementTools::ReadRows(*this, ids, {}, error, [&](sqlite3_stmt* row)
                                               { storedIds.push_back(sqlite3_column_int64(row, 0)); }))
                return false;
            std::sort(storedIds.begin(), storedIds.end());
            std::set<long long> leftOut;
            std::set_difference(storedIds.begin(), storedIds.end(), presetIds.begin(), presetIds.end(),
                                std::inserter(leftOut, leftOut.end()));
            if (leftOut.size() < presetIds.size())
            {
                if (leftOut.empty())
                {
                    // Every stored preset: the condition holds for every row (and, unlike a
                    // test of the column, leaves SQLite's choice of index alone).
                    sql += " 1";
                    return true;
                }
                sql += " ";
                sql.append(column);
                sql += " NOT";
                if (leftOut.size() == 1)
                {
                    parameters.push_back(DbParameter::FromInt64(*leftOut.begin()));
                    sql += " IN(?" + std::to_string(parameters.size()) + ")";
                }
                else
                    AppendIdList(leftOut, parameters, sql);
                return true;
            }
        }
    }
    return AppendIdCondition(column, presetIds, parameters, sql, false);
}

} // namespace Nelvo
