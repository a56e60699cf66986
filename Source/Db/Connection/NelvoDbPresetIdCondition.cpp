// The condition on a column of preset IDs for a set of presets of any size.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace Nelvo
{

bool NelvoDb::StoredPresetIdsForLargeSet(std::size_t setSize, const std::vector<long long>*& ids, DbError& error)
{
    ids = nullptr;
    const auto readInteger = [&](const char* sql, const char* name, long long& value)
    {
        DbStatement local;
        const auto statement = GetStatement(local, sql, name, SlotNone, error);
        return statement != nullptr
               && DbStatementTools::ReadRows(*this, statement, {}, error,
                                             [&](sqlite3_stmt* row) { value = sqlite3_column_int64(row, 0); });
    };
    long long dataVersion = 0;
    if (!readInteger("PRAGMA data_version", "DataVersion", dataVersion))
        return false;
    const long long changes = sqlite3_total_changes64(Handle);
    auto& stored = storedPresetIds;
    if (stored.connection != Handle || stored.changes != changes || stored.dataVersion != dataVersion)
    {
        long long count = 0;
        if (!readInteger("SELECT Count(*) FROM Presets", "CountPresets", count))
            return false;
        if (static_cast<long long>(setSize) * 2 <= count)
            return true;
        // In any order: SQLite reads them from its smallest index, not from the table's rows
        // with their stored data.
        stored = StoredPresetIds{};
        DbStatement local;
        const auto statement = GetStatement(local, "SELECT ID FROM Presets", "SelectPresetIds", SlotNone, error);
        if (statement == nullptr
            || !DbStatementTools::ReadRows(*this, statement, {}, error, [&](sqlite3_stmt* row)
                                           { stored.ids.push_back(sqlite3_column_int64(row, 0)); }))
        {
            stored.ids.clear();
            return false;
        }
        std::sort(stored.ids.begin(), stored.ids.end());
        stored.connection = Handle;
        stored.changes = changes;
        stored.dataVersion = dataVersion;
    }
    if (setSize * 2 > stored.ids.size())
        ids = &stored.ids;
    return true;
}

bool NelvoDb::AppendPresetIdCondition(std::string_view column, const std::set<long long>& presetIds,
                                      std::vector<DbParameter>& parameters, std::string& sql, DbError& error)
{
    // A set that holds most of the file's presets is cheaper for SQLite as the few it leaves
    // out: every row is tested against a short list (or nothing at all) instead of a long one.
    // Rows of a link table name stored presets only (foreign keys), so both forms match the
    // same rows.
    if (presetIds.size() > 1)
    {
        const std::vector<long long>* stored = nullptr;
        if (!StoredPresetIdsForLargeSet(presetIds.size(), stored, error))
            return false;
        if (stored != nullptr)
        {
            std::set<long long> leftOut;
            std::set_difference(stored->begin(), stored->end(), presetIds.begin(), presetIds.end(),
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
                AppendNotInIdList(leftOut, parameters, sql);
                return true;
            }
        }
    }
    return AppendIdCondition(column, presetIds, parameters, sql, false);
}

} // namespace Nelvo
