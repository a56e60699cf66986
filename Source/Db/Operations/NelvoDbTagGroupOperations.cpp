// Tag groups: insert with an ID from the user or built-in range, update, reorder, select.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"
#include "DbTransaction.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// The insert that chooses the first free ID from ?1: upward for groups made by the user (from
// 100), downward for the built-in groups (from 0).
std::string insertTagGroupSql(bool upward)
{
    // Trace it upward with ?1=100 and groups 100, 101 and 103. t holds 100, 101 and 103. 100+1 is
    // taken and 101+1=102 is free, so the first match in ascending order is 101 and NewID is 102.
    // On an empty table t holds only 100, so the first group gets 101 and ?1 itself is never
    // chosen. Downward from 0, the first built-in group gets -1.
    const char* sign = upward ? "+" : "-";
    std::string sql = "INSERT INTO TagGroups(ID,SortNo,Name,Color,CreatedAt,CreatedBy)VALUES((";
    sql += std::string("SELECT ID ") + sign + " 1 AS NewID FROM ";
    sql += "(SELECT ?1 AS ID UNION SELECT ID FROM TagGroups)";
    sql += std::string(" t WHERE(ID ") + sign + " 1 NOT IN (SELECT ID FROM TagGroups)";
    sql += std::string(") AND (ID ") + (upward ? ">" : "<") + "=?1";
    sql += std::string(") ORDER BY ID ") + (upward ? "ASC" : "DESC") + " LIMIT 1";
    // SortNo is the group count plus one, which puts the new group last while the stored sort
    // numbers run 1..n; ?2..?5 are name, color, creation time and user.
    sql += "),(SELECT Count(*) FROM TagGroups)+1,?2,?3,?4,?5)";
    return sql;
}

} // namespace

bool NelvoDb::InsertTagGroup(std::string_view name, DbError& error, bool builtIn,
                             const std::optional<std::int32_t>& color, long long* newId)
{
    // Listed in the order of ?1..?5; a missing color binds NULL.
    const std::vector<DbParameter> parameters{
        DbParameter::FromInt64(builtIn ? 0 : 100),
        DbParameter::FromText(name),
        color ? DbParameter::FromInt32(*color) : DbParameter::FromNull(),
        DbParameter::FromInt64(DbStatementTools::UnixTimeNow()),
        DbParameter::FromInt64(CurrentUser.ID),
    };
    // Each direction has its own slot, since the two SQL texts differ in sign, comparison and
    // order.
    const unsigned slot = builtIn ? SlotInsertBuiltInTagGroup : SlotInsertTagGroup;
    if (!DbStatementTools::RunOnce(*this, slot, insertTagGroupSql(!builtIn), {}, parameters, error))
        return false;
    // newId is optional; when given, it receives the connection's last insert row ID right after
    // this insert.
    if (newId != nullptr)
        *newId = GetLastInsertRowId();
    return true;
}

bool NelvoDb::UpdateTagGroup(const CDbTagGroup& changed, const CDbTagGroup& original, DbError& error)
{
    // Mismatched IDs fail before any SQL runs.
    if (changed.ID != original.ID)
    {
        error.SetOwnFailure(SQLITE_ERROR,
                            "For 'UpdateTagGroup', the ID of the possibly changed and the original tag group "
                            "must be the same.",
                            "Mismatching tag group IDs");
        return false;
    }
    // Only Name is compared and written; an unchanged name returns true without touching the
    // database, whatever other fields differ.
    if (changed.Name == original.Name)
        return true;

    std::vector<DbParameter> parameters;
    std::string sql = "UPDATE TagGroups SET ";
    AppendSetColumn("Name", DbParameter::FromText(changed.Name), parameters, sql);
    sql += " WHERE";
    AppendIdCondition("ID", {original.ID}, parameters, sql, false);
    return DbStatementTools::RunOnce(*this, SlotNone, sql, "UpdateTagGroup", parameters, error);
}

// The vector is the new order: the group at index i gets SortNo i+1, so {7, 3, 101} sets 7 to 1, 3
// to 2 and 101 to 3. All updates run inside DbTransaction::Run, and the step stops at the first
// failing update.
bool NelvoDb::UpdateTagGroupsSortNo(const std::vector<long long>& tagGroupIds, DbError& error)
{
    if (tagGroupIds.empty())
    {
        error.SetOwnFailure(SQLITE_INTERNAL,
                            "Empty vector of tag groups passed in to 'UpdateTagGroupsSortNo'");
        return false;
    }
    return DbTransaction::Run(
        *this, error,
        [&](DbError& stepError)
        {
            for (std::size_t i = 0; i < tagGroupIds.size(); ++i)
            {
                if (!UpdateInt32Column("TagGroups", "SortNo", static_cast<std::int32_t>(i + 1),
                                       {tagGroupIds[i]}, stepError, SlotUpdateTagGroupSortNo, SlotNone, "ID"))
                    return false;
            }
            return true;
        });
}

bool NelvoDb::SelectTagGroups(std::vector<CDbTagGroup>& tagGroups, DbError& error)
{
    tagGroups.clear();
    // The tag count compares the tags' group with the group's ID, named by the view, so that
    // each group counts its own tags.
    const auto statement = GetStatement(
        Slots[SlotSelectTagGroups],
        "SELECT ID,Name,Color,CreateUser,CreatedBy,CreatedAtLocalTime,CreatedAt,(SELECT COUNT(*) "
        "FROM Tags WHERE Tags.TagGroupID=V_TagGroups.ID) TagsCount FROM V_TagGroups ORDER BY SortNo",
        {}, SlotSelectTagGroups, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          // Indices follow the SELECT list, from 0 for ID to 7 for
                                          // TagsCount; a NULL color stays an empty optional.
                                          CDbTagGroup group(sqlite3_column_int64(row, 0),
                                                            DbStatementTools::ColumnText(row, 1));
                                          group.Color = DbStatementTools::ColumnOptionalInt32(row, 2);
                                          group.CreateUser = DbStatementTools::ColumnText(row, 3);
                                          group.CreatedBy = sqlite3_column_int64(row, 4);
                                          group.CreatedAtLocalTime = DbStatementTools::ColumnText(row, 5);
                                          group.CreatedAt = sqlite3_column_int64(row, 6);
                                          group.TagsCount = sqlite3_column_int64(row, 7);
                                          tagGroups.push_back(std::move(group));
                                      });
}

} // namespace Nelvo
