// Authors: insert unless the name exists, update, select with the "no author" row.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// All authors by name, with "<no author>" first: its counts are the banks and presets without
// an author.
std::string selectAuthorsSql()
{
    // The union is wrapped in a subquery so that a single ORDER BY sorts the view rows and the
    // extra row together.
    std::string sql = "SELECT ";
    sql += "* FROM (SELECT ";
    sql += "ID,Name,FirstName,MiddleName,LastName,Company,Comment,Color,CreateUser,CreatedBy,"
           "CreatedAtLocalTime,CreatedAt,BanksCount,PresetsCount,Rating FROM V_Authors";
    // The extra row has ID 0 and fills all fifteen columns in the view's order. Its BanksCount
    // counts banks with a NULL AuthorID, and its PresetsCount counts presets absent from
    // PresetAuthors.
    sql += " UNION ALL SELECT 0,'<no author>','','','','','',0,NULL,0,NULL,0,(SELECT COUNT(ID) FROM "
           "Banks WHERE AuthorID IS NULL),(SELECT COUNT(ID) FROM Presets WHERE ID NOT IN(SELECT "
           "PresetID FROM PresetAuthors)),0)";
    sql += " ORDER BY ";
    // ID 0 gets key 0 and sorts first; the other rows follow by name, ignoring case, so "alice"
    // comes before "Bob".
    sql += "CASE WHEN ID=0 THEN 0 ELSE 1 END, ";
    sql += "Name COLLATE NOCASE";
    return sql;
}

} // namespace

bool NelvoDb::InsertAuthorIfMissing(std::string_view name, long long* newId, DbError& error)
{
    // Zeroed first, so newId stays 0 when the name already exists.
    if (newId != nullptr)
        *newId = 0;
    {
        // The block ends the lookup handle, which resets its statement, before InsertAuthor runs.
        const auto lookup =
            GetStatement(Slots[SlotSelectAuthorByName], "SELECT ID FROM Authors WHERE Name=?1", {},
                         SlotSelectAuthorByName, error);
        // A row found by exact name means the author exists: the call succeeds without inserting.
        // A failed prepare, a failed bind or no row falls through to the insert.
        if (lookup != nullptr && BindParameters(lookup, {DbParameter::FromText(name)}) == SQLITE_OK
            && sqlite3_step(lookup) == SQLITE_ROW)
        {
            error = DbError{};
            return true;
        }
    }
    // Only the name is given; the other text columns get empty texts.
    return InsertAuthor(name, {}, {}, {}, {}, {}, newId, error);
}

bool NelvoDb::InsertAuthor(std::string_view name, std::string_view firstName, std::string_view middleName,
                           std::string_view lastName, std::string_view company, std::string_view comment,
                           long long* newId, DbError& error)
{
    if (newId != nullptr)
        *newId = 0;
    // Bound as ?1 to ?8 in this order; CreatedBy is CurrentUser's ID, which is 0 until a user is
    // set.
    const std::vector<DbParameter> parameters{
        DbParameter::FromText(name),
        DbParameter::FromText(firstName),
        DbParameter::FromText(middleName),
        DbParameter::FromText(lastName),
        DbParameter::FromText(company),
        DbParameter::FromText(comment),
        DbParameter::FromInt64(DbStatementTools::UnixTimeNow()),
        DbParameter::FromInt64(CurrentUser.ID),
    };
    if (!DbStatementTools::RunOnce(*this, SlotInsertAuthor,
                                   "INSERT INTO Authors(Name,FirstName,MiddleName,LastName,Company,"
                                   "Comment,CreatedAt,CreatedBy)VALUES(?1,?2,?3,?4,?5,?6,?7,?8)",
                                   {}, parameters, error))
        return false;
    // The ID is read right after the insert, so the connection's last row ID belongs to this
    // author.
    if (newId != nullptr)
        *newId = GetLastInsertRowId();
    return true;
}

bool NelvoDb::UpdateAuthor(const CDbAuthor& changed, const CDbAuthor& original, DbError& error)
{
    // The row is chosen by original.ID, so a differing changed.ID would go unnoticed without this
    // check.
    if (changed.ID != original.ID)
    {
        error.SetOwnFailure(
            SQLITE_ERROR,
            "For 'UpdateAuthor', the ID of the possibly changed and the original author must be the same.",
            "Mismatching author IDs");
        return false;
    }
    std::vector<DbParameter> parameters;
    std::string sql = "UPDATE Authors SET ";
    // Each changed text gets its own SET clause and parameter; color, counts and creation data are
    // not written here.
    const auto setIfChanged = [&](const char* column, const std::string& now, const std::string& was)
    {
        if (now != was)
            AppendSetColumn(column, DbParameter::FromText(now), parameters, sql);
    };
    setIfChanged("Name", changed.Name, original.Name);
    setIfChanged("FirstName", changed.FirstName, original.FirstName);
    setIfChanged("MiddleName", changed.MiddleName, original.MiddleName);
    setIfChanged("LastName", changed.LastName, original.LastName);
    setIfChanged("Company", changed.Company, original.Company);
    setIfChanged("Comment", changed.Comment, original.Comment);
    // When no text changed, no statement runs and the call succeeds.
    if (parameters.empty())
    {
        error = DbError{};
        return true;
    }
    sql += " WHERE";
    AppendIdCondition("ID", {original.ID}, parameters, sql, false);
    // The SQL text depends on which columns changed, so it runs with SlotNone instead of a cached
    // slot.
    return DbStatementTools::RunOnce(*this, SlotNone, sql, "UpdateAuthor", parameters, error);
}

bool NelvoDb::SelectAuthors(std::vector<CDbAuthor>& authors, DbError& error)
{
    authors.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectAuthors], selectAuthorsSql(), {}, SlotSelectAuthors, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, {}, error,
        [&](sqlite3_stmt* row)
        {
            // Column indexes follow the SELECT list of selectAuthorsSql; changing one means
            // changing the other.
            CDbAuthor author(sqlite3_column_int64(row, 0), DbStatementTools::ColumnText(row, 1));
            author.FirstName = DbStatementTools::ColumnText(row, 2);
            author.MiddleName = DbStatementTools::ColumnText(row, 3);
            author.LastName = DbStatementTools::ColumnText(row, 4);
            author.Company = DbStatementTools::ColumnText(row, 5);
            author.Comment = DbStatementTools::ColumnText(row, 6);
            author.Color = DbStatementTools::ColumnOptionalInt32(row, 7);
            author.CreateUser = DbStatementTools::ColumnText(row, 8);
            author.CreatedBy = sqlite3_column_int64(row, 9);
            author.CreatedAtLocalTime = DbStatementTools::ColumnText(row, 10);
            author.CreatedAt = sqlite3_column_int64(row, 11);
            author.BanksCount = sqlite3_column_int64(row, 12);
            author.PresetsCount = sqlite3_column_int64(row, 13);
            // Rating is read as an int and narrowed to 8 bits.
            author.Rating = static_cast<std::uint8_t>(sqlite3_column_int(row, 14));
            authors.push_back(std::move(author));
        });
}

} // namespace Nelvo
