// Operations on a set of presets of any size, each one statement: removing an author or tag
// link from all of them.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{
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

} // namespace Nelvo
