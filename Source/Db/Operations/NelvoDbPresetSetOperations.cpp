// Operations on a set of presets of any size, each one statement: removing an author or tag
// link from all of them, counting their tag and author links, finding those that a bank lists, and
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
bool readRows(NelvoDb& db, const std::string& sql, const char* name, const std::vector<DbParameter>& parameters,
              DbError& error, const std::function<void(sqlite3_stmt*)>& readRow)
{
    DbStatement local;
    const auto statement = db.GetStatement(local, sql, name, SlotNone, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(db, statement, parameters, error, readRow);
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
    if (!db.AppendPresetIdCondition("PresetID", presetIds, parameters, sql, error))
        return false;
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

bool NelvoDb::SelectSharedComment(const std::set<long long>& presetIds, std::optional<std::string>& comment,
                                  DbError& error)
{
    comment.reset();
    if (presetIds.empty())
        return endDbFunction(SQLITE_OK, error);
    // Up to two distinct comments (a missing comment reads as the empty text), which ends the
    // reading as soon as two presets differ; they share one comment when there is one and,
    // should an ID name no preset, that comment is the empty text.
    std::vector<DbParameter> parameters;
    std::string condition;
    if (!AppendPresetIdCondition("ID", presetIds, parameters, condition, error))
        return false;
    // The comments come from their index where the file has it: a comment is stored after the
    // preset's data, which the rows would be read through.
    if (listIndexes == ListIndexes::Unknown)
        AddListIndexes();
    const std::string presets =
        listIndexes == ListIndexes::Present ? "Presets INDEXED BY PresetsCommentList" : "Presets";
    std::vector<std::string> distinct;
    if (!readRows(*this, "SELECT DISTINCT Coalesce(Comment,'') FROM " + presets + " WHERE" + condition + " LIMIT 2",
                  "SelectSharedComment", parameters, error,
                  [&](sqlite3_stmt* row) { distinct.push_back(DbStatementTools::ColumnText(row, 0)); }))
        return false;
    if (distinct.size() > 1)
        return true;
    if (distinct.empty() || distinct.front().empty())
    {
        comment = std::string();
        return true;
    }
    std::size_t found = 0;
    if (!readRows(*this, "SELECT Count(*) FROM Presets WHERE" + condition, "SelectSharedComment", parameters, error,
                  [&](sqlite3_stmt* row) { found = static_cast<std::size_t>(sqlite3_column_int64(row, 0)); }))
        return false;
    if (found == presetIds.size())
        comment = distinct.front();
    return true;
}

} // namespace Nelvo
