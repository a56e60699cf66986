// Operations on a set of presets of any size, each one statement: removing an author or tag
// link from all of them, reading their tag and author links, finding those that a bank lists, and
// reading whether they share one comment.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{
// Runs sql (built for this call) with parameters and hands every result row to readRow.
template <typename ReadRow>
bool readRows(NelvoDb& db, const std::string& sql, const char* name, const std::vector<DbParameter>& parameters,
              DbError& error, ReadRow readRow)
{
    DbStatement local;
    const auto statement = db.GetStatement(local, sql, name, SlotNone, error);
    if (statement == nullptr)
        return false;
    const int bound = BindParameters(statement, parameters);
    if (bound != SQLITE_OK)
        return db.endDbFunction(bound, error);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        readRow(statement);
    return db.endDbFunction(result, error, nullptr, SQLITE_DONE);
}

// "DELETE FROM table WHERE otherColumn =?1 AND PresetID IN(...)".
bool deleteLinks(NelvoDb& db, const char* table, const char* otherColumn, const std::set<long long>& presetIds,
                 std::int64_t otherId, const char* operation, DbError& error)
{
    if (presetIds.empty())
        return db.endDbFunction(SQLITE_INTERNAL, error,
                                (std::string("Empty set of presetIDs passed in to '") + operation + "'").c_str());
    std::vector<DbParameter> parameters{DbParameter::FromInt64(otherId)};
    std::string sql = std::string("DELETE FROM ") + table + " WHERE " + otherColumn + "=?1 AND";
    AppendIdCondition("PresetID", presetIds, parameters, sql, false);
    return DbStatementTools::RunOnce(db, SlotNone, sql, operation, parameters, error);
}
} // namespace

bool NelvoDb::DeletePresetsAuthor(const std::set<long long>& presetIds, std::int64_t authorId, DbError& error)
{
    return deleteLinks(*this, "PresetAuthors", "AuthorID", presetIds, authorId, "DeletePresetsAuthor", error);
}

bool NelvoDb::DeletePresetsTag(const std::set<long long>& presetIds, std::int64_t tagId, DbError& error)
{
    return deleteLinks(*this, "PresetTags", "TagID", presetIds, tagId, "DeletePresetsTag", error);
}

namespace
{
// "SELECT PresetID,otherColumn FROM table WHERE PresetID IN(...)".
bool readLinks(NelvoDb& db, const char* table, const char* otherColumn, const std::set<long long>& presetIds,
               std::vector<std::pair<long long, long long>>& links, const char* operation, DbError& error)
{
    links.clear();
    if (presetIds.empty())
        return db.endDbFunction(SQLITE_OK, error);
    std::vector<DbParameter> parameters;
    std::string sql = std::string("SELECT PresetID,") + otherColumn + " FROM " + table + " WHERE";
    AppendIdCondition("PresetID", presetIds, parameters, sql, false);
    return readRows(db, sql, operation, parameters, error,
                    [&](sqlite3_stmt* row)
                    { links.emplace_back(sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1)); });
}
} // namespace

bool NelvoDb::SelectTagLinksForPresets(const std::set<long long>& presetIds,
                                       std::vector<std::pair<long long, long long>>& links, DbError& error)
{
    return readLinks(*this, "PresetTags", "TagID", presetIds, links, "SelectTagLinksForPresets", error);
}

bool NelvoDb::SelectAuthorLinksForPresets(const std::set<long long>& presetIds,
                                          std::vector<std::pair<long long, long long>>& links, DbError& error)
{
    return readLinks(*this, "PresetAuthors", "AuthorID", presetIds, links, "SelectAuthorLinksForPresets", error);
}

bool NelvoDb::SelectPresetsInBanks(const std::set<long long>& presetIds, std::set<long long>& inBanks,
                                   DbError& error)
{
    inBanks.clear();
    if (presetIds.empty())
        return endDbFunction(SQLITE_OK, error);
    std::vector<DbParameter> parameters;
    std::string sql = "SELECT DISTINCT PresetID FROM BankPresets WHERE";
    AppendIdCondition("PresetID", presetIds, parameters, sql, false);
    return readRows(*this, sql, "SelectPresetsInBanks", parameters, error,
                    [&](sqlite3_stmt* row) { inBanks.insert(sqlite3_column_int64(row, 0)); });
}

bool NelvoDb::SelectSharedComment(const std::set<long long>& presetIds, std::optional<std::string>& comment,
                                  DbError& error)
{
    comment.reset();
    if (presetIds.empty())
        return endDbFunction(SQLITE_OK, error);
    // Each distinct comment with its number of presets; a missing comment and an unknown ID read
    // as the empty text. Three rows at most are needed to tell "one comment" from "several".
    std::vector<DbParameter> parameters;
    std::string sql = "SELECT Coalesce(Comment,''),Count(*) FROM Presets WHERE";
    AppendIdCondition("ID", presetIds, parameters, sql, false);
    sql += " GROUP BY 1 LIMIT 3";
    std::vector<std::pair<std::string, std::size_t>> comments;
    if (!readRows(*this, sql, "SelectSharedComment", parameters, error,
                  [&](sqlite3_stmt* row)
                  {
                      comments.emplace_back(DbStatementTools::ColumnText(row, 0),
                                            static_cast<std::size_t>(sqlite3_column_int64(row, 1)));
                  }))
        return false;
    std::size_t found = 0;
    for (const auto& entry : comments)
        found += entry.second;
    const bool unknownIds = found < presetIds.size();
    if (comments.empty())
        comment = std::string();
    else if (comments.size() == 1 && (!unknownIds || comments.front().first.empty()))
        comment = comments.front().first;
    return true;
}

} // namespace Nelvo
