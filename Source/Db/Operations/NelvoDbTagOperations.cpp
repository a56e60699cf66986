// Tags: insert with an ID from the group's range, update, reorder, select with the per-group
// "no tag" row, and the count of presets without a tag of a group.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"
#include "DbTransaction.h"

#include <sqlite3.h>

#include <cstdlib>

namespace Nelvo
{

namespace
{

// The insert that chooses the first ID from ?1 that no tag of group ?2 uses: upward for the
// user's tags, downward for the built-in tags of a built-in group.
std::string insertTagSql(bool upward)
{
    // This works like the tag group insert, but only the tags of group ?2 occupy IDs, so other
    // groups' IDs never block a candidate, and SortNo counts only that group's tags. Upward from
    // ?1=5000 with group tags 5001 and 5002, t holds 5000, 5001 and 5002. The first ID whose
    // successor is free is 5002, so NewID is 5003.
    const char* sign = upward ? "+" : "-";
    std::string sql = "INSERT INTO Tags(ID,SortNo,TagGroupID,Name,Color,CreatedAt,CreatedBy)VALUES((";
    sql += std::string("SELECT ID ") + sign + " 1 AS NewID FROM ";
    sql += "(SELECT ?1 AS ID UNION SELECT ID FROM Tags WHERE TagGroupID=?2)";
    sql += std::string(" t WHERE(ID ") + sign + " 1 NOT IN (SELECT ID FROM Tags WHERE TagGroupID=?2)";
    sql += std::string(") AND (ID ") + (upward ? ">" : "<") + "=?1";
    sql += std::string(") ORDER BY ID ") + (upward ? "ASC" : "DESC") + " LIMIT 1";
    sql += "),(SELECT COUNT(*) FROM Tags WHERE TagGroupID=?2)+1,?2,?3,?4,?5,?6)";
    return sql;
}

// This is the shared head of every tag select: SelectTags adds WHERE and ORDER BY to it, and its
// reader takes columns 0..9 in this order, 9 being the PresetsCount subquery.
constexpr const char* selectTagsBase =
    "SELECT ID,Name,TagGroupID,Color,TagGroupColor,CreateUser,CreatedBy,CreatedAtLocalTime,"
    "CreatedAt,(SELECT COUNT(*) FROM PresetTags WHERE TagID=ID) PresetsCount FROM V_Tags";

} // namespace

bool NelvoDb::InsertTag(std::string_view name, std::int64_t tagGroupId, DbError& error, bool builtIn,
                        const std::optional<std::int32_t>& color, long long* newId)
{
    // Only a built-in tag of a negative group goes downward, from the group ID times 100: group -2
    // starts at -200, so its first tag is -201. Every other tag goes upward from the group's
    // absolute value times 1000: group 5 gives 5001 first, and a user tag in group -2 gives 2001.
    const bool downward = builtIn && tagGroupId < 0;
    const std::int64_t start = downward ? tagGroupId * 100 : std::llabs(tagGroupId) * 1000;
    const std::vector<DbParameter> parameters{
        DbParameter::FromInt64(start),
        DbParameter::FromInt64(tagGroupId),
        DbParameter::FromText(name),
        color ? DbParameter::FromInt32(*color) : DbParameter::FromNull(),
        DbParameter::FromInt64(DbStatementTools::UnixTimeNow()),
        DbParameter::FromInt64(CurrentUser.ID),
    };
    // Each direction has its own slot, as the SQL differs between them.
    const unsigned slot = downward ? SlotInsertTagDownward : SlotInsertTagUpward;
    if (!DbStatementTools::RunOnce(*this, slot, insertTagSql(!downward), {}, parameters, error))
        return false;
    if (newId != nullptr)
        *newId = GetLastInsertRowId();
    return true;
}

// Only Name and TagGroupID are written, each only when it differs; with neither changed,
// parameters stays empty and the method returns true without SQL.
bool NelvoDb::UpdateTag(const CDbTag& changed, const CDbTag& original, DbError& error)
{
    if (changed.ID != original.ID)
    {
        error.SetOwnFailure(
            SQLITE_ERROR,
            "For 'UpdateTag', the ID of the possibly changed and the original tag must be the same.",
            "Mismatching tag IDs");
        return false;
    }
    std::vector<DbParameter> parameters;
    std::string sql = "UPDATE Tags SET ";
    if (changed.Name != original.Name)
        AppendSetColumn("Name", DbParameter::FromText(changed.Name), parameters, sql);
    if (changed.TagGroupID != original.TagGroupID)
        AppendSetColumn("TagGroupID", DbParameter::FromInt64(changed.TagGroupID), parameters, sql);
    if (parameters.empty())
        return true;
    sql += " WHERE";
    AppendIdCondition("ID", {original.ID}, parameters, sql, false);
    return DbStatementTools::RunOnce(*this, SlotNone, sql, "UpdateTag", parameters, error);
}

// Pairs are (tag ID, group ID). Entries with tag ID 0, such as the "<no ...>" row SelectTags adds,
// are skipped and take no sort number: {(0,4),(12,4),(9,4)} gives 12 SortNo 1 and 9 SortNo 2.
bool NelvoDb::UpdateTagsSortNo(const std::vector<std::pair<long long, long long>>& tags, DbError& error)
{
    std::vector<long long> tagIds;
    long long groupId = 0;
    for (const auto& [tagId, tagGroupId] : tags)
    {
        if (tagId == 0)
            continue;
        // The first kept tag fixes the group; any later tag of another group fails before any
        // update runs.
        if (tagIds.empty())
            groupId = tagGroupId;
        else if (tagGroupId != groupId)
        {
            error.SetOwnFailure(
                SQLITE_ERROR,
                "For 'UpdateTagsSortNo', only tags belonging to the same tag group must be used.",
                "Invalid TagGroup");
            return false;
        }
        tagIds.push_back(tagId);
    }
    // A list holding only ID 0 entries counts as empty.
    if (tagIds.empty())
    {
        error.SetOwnFailure(SQLITE_INTERNAL, "Empty vector of tags passed in to 'UpdateTagsSortNo'");
        return false;
    }
    // All updates share one DbTransaction::Run and stop at the first failure.
    return DbTransaction::Run(*this, error,
                              [&](DbError& stepError)
                              {
                                  for (std::size_t i = 0; i < tagIds.size(); ++i)
                                  {
                                      if (!UpdateInt32Column("Tags", "SortNo",
                                                             static_cast<std::int32_t>(i + 1), {tagIds[i]},
                                                             stepError, SlotUpdateTagSortNo, SlotNone, "ID"))
                                          return false;
                                  }
                                  return true;
                              });
}

// Duplicate group IDs collapse in the set. With no groups the query returns every tag, ordered by
// group and then by tag sort number; one group orders by SortNo alone.
bool NelvoDb::SelectTags(std::vector<CDbTag>& tags, DbError& error, const std::vector<CDbTagGroup>& tagGroups,
                         bool withPseudoRows)
{
    tags.clear();
    std::set<long long> groupIds;
    for (const CDbTagGroup& group : tagGroups)
        groupIds.insert(group.ID);

    std::vector<DbParameter> parameters;
    std::string sql = selectTagsBase;
    if (!groupIds.empty())
    {
        sql += " WHERE";
        AppendIdCondition("TagGroupID", groupIds, parameters, sql, true);
    }
    sql += groupIds.size() == 1 ? " ORDER BY SortNo" : " ORDER BY TagGroupSortNo,SortNo";

    DbStatement local;
    // Only the all-groups query and the single nonzero group query have fixed SQL and a cached
    // slot; other sets build varying text and use the local statement.
    unsigned slot = SlotNone;
    if (groupIds.empty())
        slot = SlotSelectTagsAllGroups;
    else if (groupIds.size() == 1 && *groupIds.begin() != 0)
        slot = SlotSelectTagsOneGroup; // "TagGroupID =?1"; the group 0 reads "IS NULL" and is not cached
    const auto statement = GetStatement(slot == SlotNone ? local : Slots[slot], sql,
                                        slot == SlotNone ? "SelectTags" : "", slot, error);
    if (statement == nullptr)
        return false;

    // The "no tag" row of a single group: the presets without any of its tags.
    const CDbTagGroup* pseudoGroup = withPseudoRows && groupIds.size() == 1 ? &tagGroups.front() : nullptr;
    // pseudoAdded keeps the row to one per call; pseudoGroup is the first listed group, whose ID
    // is the only one in the set.
    bool pseudoAdded = false;
    // A failed count is dropped: countError is not passed on, and PresetsCount keeps its value
    // from construction.
    const auto addPseudoTag = [&]()
    {
        CDbTag pseudo(0, "<no " + pseudoGroup->Name + ">");
        pseudo.TagGroupID = pseudoGroup->ID;
        pseudo.TagGroupColor = pseudoGroup->Color;
        std::uint64_t count = 0;
        DbError countError;
        if (CountPresetsWithoutTagOfGroup(pseudoGroup->ID, count, countError))
            pseudo.PresetsCount = static_cast<long long>(count);
        tags.push_back(std::move(pseudo));
        pseudoAdded = true;
    };

    const bool read = DbStatementTools::ReadRows(
        *this, statement, parameters, error,
        [&](sqlite3_stmt* row)
        {
            CDbTag tag(sqlite3_column_int64(row, 0), DbStatementTools::ColumnText(row, 1));
            tag.TagGroupID = sqlite3_column_int64(row, 2);
            tag.Color = DbStatementTools::ColumnOptionalInt32(row, 3);
            tag.TagGroupColor = DbStatementTools::ColumnOptionalInt32(row, 4);
            tag.CreateUser = DbStatementTools::ColumnText(row, 5);
            tag.CreatedBy = sqlite3_column_int64(row, 6);
            tag.CreatedAtLocalTime = DbStatementTools::ColumnText(row, 7);
            tag.CreatedAt = sqlite3_column_int64(row, 8);
            tag.PresetsCount = sqlite3_column_int64(row, 9);
            // The pseudo row goes just before the group's first tag, so it leads the list.
            if (pseudoGroup != nullptr && !pseudoAdded && tag.TagGroupID == pseudoGroup->ID)
                addPseudoTag();
            tags.push_back(std::move(tag));
        });
    // A group with no tags still gets the pseudo row, appended at the end, but only when reading
    // succeeded.
    if (pseudoGroup != nullptr && !pseudoAdded && read)
        addPseudoTag();
    return read;
}

bool NelvoDb::CountPresetsWithoutTagOfGroup(std::int64_t tagGroupId, std::uint64_t& count, DbError& error)
{
    // count stays 0 on any failure before the row is read. Example: 10 presets of which 3 have
    // some tag of the group gives 7, and a preset with two such tags is still excluded only once.
    count = 0;
    // The presets that the list without a tag of the group shows. Only their IDs are read, which
    // any index of Presets holds: the rows themselves hold the preset data, and the view would
    // join each row's importer, stored after that data.
    const auto statement =
        GetStatement(Slots[SlotCountPresetsWithoutTagOfGroup],
                     "SELECT Count(*) FROM Presets WHERE ID NOT IN(SELECT PT.PresetID FROM PresetTags PT "
                     "INNER JOIN Tags T ON T.ID=PT.TagID WHERE T.TagGroupID=?1)",
                     {}, SlotCountPresetsWithoutTagOfGroup, error);
    if (statement == nullptr)
        return false;
    // tagGroupId binds ?1; the aggregate yields one row, so the reader sets count once.
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(tagGroupId)}, error,
                                      [&](sqlite3_stmt* row)
                                      { count = static_cast<std::uint64_t>(sqlite3_column_int64(row, 0)); });
}

} // namespace Nelvo
