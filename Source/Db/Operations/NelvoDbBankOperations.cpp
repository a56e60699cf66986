// Banks: insert (bank files and 'virtual' banks), update, select with the "no bank" row.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// A bank file's bank is named after the file: the path's last part (after the last "/" or
// "\", so paths stored on Windows work too) without its last extension.
bool bankNameFromPath(std::string_view path, std::string& name)
{
    // The last separator of either kind splits off the file name: "C:\Banks\Pads.fxb" gives
    // "Pads.fxb" and then "Pads". "/b/set.v2.fxb" keeps "set.v2", and "/b/.fxb" leaves an empty
    // name.
    const std::size_t separator = path.find_last_of("/\\");
    // A bare file name with no separator at all is refused, and InsertBank reports it as an error.
    if (separator == std::string_view::npos)
        return false;
    std::string_view fileName = path.substr(separator + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos)
        fileName = fileName.substr(0, dot);
    name = fileName;
    return true;
}

} // namespace

bool NelvoDb::InsertBank(std::string_view nameOrPath, long long* newId, DbError& error,
                         std::int64_t importedBy, std::int64_t importedAt, bool isVirtual,
                         std::int64_t authorId)
{
    // Cleared first so that every failing path below leaves 0 in newId.
    if (newId != nullptr)
        *newId = 0;
    std::string name;
    std::string_view originalLocation;
    // A virtual bank keeps the given text as its name and passes the empty view as its
    // OriginalLocation. Only bank files store their path there.
    if (isVirtual)
    {
        name = nameOrPath;
    }
    else
    {
        if (!bankNameFromPath(nameOrPath, name))
        {
            const std::string message =
                "The bank file path '" + std::string(nameOrPath) + "' holds no folder.";
            return endDbFunction(SQLITE_INTERNAL, error, message.c_str());
        }
        originalLocation = nameOrPath;
    }
    // ?1 is the floor of the ID search: the new ID is one above the lowest of ?1 and the existing
    // IDs at or above it whose successor is free. With ?1 = 0 and IDs {1,2,4}, 0+1 and 1+1 are
    // taken and 2+1 is not, so the new ID is 3; an empty table gives 1. Virtual banks search from
    // 100000, so they get 100001 or higher.
    const std::vector<DbParameter> parameters{
        DbParameter::FromInt64(isVirtual ? 100000 : 0),
        DbParameter::FromText(name),
        DbParameter::FromText(originalLocation),
        authorId != 0 ? DbParameter::FromInt64(authorId) : DbParameter::FromNull(),
        DbParameter::FromInt64(importedAt),
        DbParameter::FromInt64(importedBy),
    };
    if (!DbStatementTools::RunOnce(
            *this, SlotInsertBank,
            "INSERT INTO Banks(ID,Name,OriginalLocation,AuthorID,ImportedAt,ImportedBy)VALUES((SELECT "
            "ID+1 AS NewID FROM(SELECT ?1 AS ID UNION SELECT ID FROM Banks) t WHERE(ID+1 NOT "
            "IN(SELECT ID FROM Banks))AND(ID>=?1) ORDER BY ID ASC LIMIT 1),?2,?3,?4,?5,?6)",
            {}, parameters, error))
        return false;
    if (newId != nullptr)
        *newId = GetLastInsertRowId();
    return true;
}

bool NelvoDb::UpdateBank(const CDbBank& changed, const CDbBank& original, DbError& error)
{
    // Both banks must describe the same row, since the differences are taken between the two and
    // the WHERE clause uses the original's ID.
    if (changed.ID != original.ID)
    {
        error.SetOwnFailure(
            SQLITE_ERROR,
            "For 'UpdateBank', the ID of the possibly changed and the original bank must be the same.",
            "Mismatching bank IDs");
        return false;
    }
    // Only columns whose values differ go into the SET list, each with its value appended to
    // parameters.
    std::vector<DbParameter> parameters;
    std::string sql = "UPDATE Banks SET ";
    if (changed.Name != original.Name)
        AppendSetColumn("Name", DbParameter::FromText(changed.Name), parameters, sql);
    // An author ID below 1 stands for no author.
    const long long changedAuthor = changed.AuthorID < 0 ? 0 : changed.AuthorID;
    const long long originalAuthor = original.AuthorID < 0 ? 0 : original.AuthorID;
    // Comparing the normalised values means -1 against 0 changes nothing. A change to 5 sets
    // AuthorID 5, and a change from 5 to 0 or below writes NULL.
    if (changedAuthor != originalAuthor)
        AppendSetColumn("AuthorID",
                        changedAuthor < 1 ? DbParameter::FromNull() : DbParameter::FromInt64(changedAuthor),
                        parameters, sql);
    if (changed.Comment != original.Comment)
        AppendSetColumn("Comment", DbParameter::FromText(changed.Comment), parameters, sql);
    // No difference means no statement at all and success, with error left as it was.
    if (parameters.empty())
        return true;
    sql += " WHERE";
    // The ID's parameter is appended after the SET values already in parameters.
    AppendIdCondition("ID", {original.ID}, parameters, sql, false);
    // SlotNone: the text depends on which columns changed, so it runs without a cached statement.
    return DbStatementTools::RunOnce(*this, SlotNone, sql, "UpdateBank", parameters, error);
}

bool NelvoDb::SelectBanks(std::vector<CDbBank>& banks, DbError& error)
{
    banks.clear();
    // The pseudo row with ID 0 goes in before the query so that it stays first whatever the names
    // are, and it is still there if the query fails.
    banks.emplace_back(0, "<no bank>");
    // Names sort without regard to letter case.
    const auto statement = GetStatement(
        Slots[SlotSelectBanks],
        "SELECT ID,Name,AuthorID,AuthorName,Comment,Color,ImportUser,ImportedBy,ImportedAtLocalTime,"
        "ImportedAt,Rating FROM V_Banks ORDER BY Name COLLATE NOCASE",
        {}, SlotSelectBanks, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, {}, error,
        [&](sqlite3_stmt* row)
        {
            CDbBank bank(sqlite3_column_int64(row, 0), DbStatementTools::ColumnText(row, 1));
            bank.AuthorID = sqlite3_column_int64(row, 2);
            bank.AuthorName = DbStatementTools::ColumnText(row, 3);
            bank.Comment = DbStatementTools::ColumnText(row, 4);
            bank.Color = DbStatementTools::ColumnOptionalInt32(row, 5);
            bank.ImportUser = DbStatementTools::ColumnText(row, 6);
            bank.ImportedBy = sqlite3_column_int64(row, 7);
            bank.ImportedAtLocalTime = DbStatementTools::ColumnText(row, 8);
            bank.ImportedAt = sqlite3_column_int64(row, 9);
            bank.Rating = static_cast<std::uint8_t>(sqlite3_column_int(row, 10));
            banks.push_back(std::move(bank));
        });
}

} // namespace Nelvo
