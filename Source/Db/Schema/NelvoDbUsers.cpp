// The current database user.

#include "NelvoDb.h"

#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// Joins the two names with '@': "ann" on "pc1" gives "ann@pc1". InsertCurrentUser stores this form
// and InsertFirstUser keeps it in memory, so both give the same display name.
std::string MakeDisplayName(std::string_view userName, std::string_view machineName)
{
    std::string name(userName);
    name += '@';
    name.append(machineName);
    return name;
}

// The region code column needs at least two characters.
std::string NormalizeRegionCode(std::string_view regionCode)
{
    if (regionCode.empty())
        return "??";
    if (regionCode.size() == 2)
        return std::string(regionCode);
    return "?" + std::string(regionCode);
}

// A NULL column gives an empty view. The length comes from sqlite3_column_bytes, so the text does
// not depend on a terminator. The view points into SQLite's row buffer and is valid only until the
// statement moves on, so callers must store it before that.
std::string_view ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

} // namespace

// The user counts as found only when CurrentUser.ID is non-zero after the select. A failed select
// also falls through to the insert, which may overwrite error. existed is set only on the found
// path, so the caller must initialise it.
bool NelvoDb::GetOrInsertCurrentUser(std::string_view userName, std::string_view machineName,
                                     std::string_view regionCode, bool& existed, DbError& error)
{
    const std::string region = NormalizeRegionCode(regionCode);
    if (SelectCurrentUser(userName, machineName, region, error) && CurrentUser.ID != 0)
    {
        existed = true;
        return true;
    }
    return InsertCurrentUser(userName, machineName, region, error);
}

bool NelvoDb::SelectCurrentUser(std::string_view userName, std::string_view machineName,
                                std::string_view regionCode, DbError& error)
{
    // The statement is prepared once and cached in its slot, then reused on later calls.
    const auto statement = GetStatement(
        Slots[SlotSelectCurrentUser],
        "SELECT ID,DisplayName FROM Users WHERE UserName=?1 AND MachineName=?2 AND RegionCode=?3", {},
        SlotSelectCurrentUser, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement,
                                      {DbParameter::FromText(userName), DbParameter::FromText(machineName),
                                       DbParameter::FromText(regionCode)},
                                      error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          // Only the first matching row fills CurrentUser. The
                                          // names and region come from the arguments, not from the
                                          // row.
                                          if (CurrentUser.ID != 0)
                                              return;
                                          CurrentUser.ID = sqlite3_column_int64(row, 0);
                                          CurrentUser.DisplayName = ColumnText(row, 1);
                                          CurrentUser.Name = userName;
                                          CurrentUser.MachineName = machineName;
                                          CurrentUser.RegionCode = regionCode;
                                      });
}

// Stores the creation time in Unix seconds along with the composed display name.
bool NelvoDb::InsertCurrentUser(std::string_view userName, std::string_view machineName,
                                std::string_view regionCode, DbError& error)
{
    const std::string displayName = MakeDisplayName(userName, machineName);
    if (!DbStatementTools::RunOnce(
            *this, SlotInsertCurrentUser,
            "INSERT INTO Users(MachineName,UserName,RegionCode,DisplayName,CreatedAt)VALUES(?1,?2,?3,?4,?5)",
            {},
            {DbParameter::FromText(machineName), DbParameter::FromText(userName),
             DbParameter::FromText(regionCode), DbParameter::FromText(displayName),
             DbParameter::FromInt64(DbStatementTools::UnixTimeNow())},
            error))
        return false;
    // Read right after the insert on the same connection, so the row ID is this insert's.
    CurrentUser.ID = GetLastInsertRowId();
    CurrentUser.Name = userName;
    CurrentUser.MachineName = machineName;
    CurrentUser.RegionCode = regionCode;
    CurrentUser.DisplayName = displayName;
    return true;
}

// Only the machine and user names are written. The database leaves region, display name and
// creation time to the table's defaults, while CurrentUser gets the passed region and a composed
// display name in memory. The upgrade step's InsertFirstUser action then checks that the new ID is
// 1.
bool NelvoDb::InsertFirstUser(std::string_view userName, std::string_view machineName,
                              std::string_view regionCode, DbError& error)
{
    if (!DbStatementTools::RunOnce(
            *this, SlotInsertFirstUser, "INSERT INTO Users(MachineName,UserName)VALUES(?1,?2)", {},
            {DbParameter::FromText(machineName), DbParameter::FromText(userName)}, error))
        return false;
    CurrentUser.ID = GetLastInsertRowId();
    CurrentUser.Name = userName;
    CurrentUser.MachineName = machineName;
    CurrentUser.RegionCode = regionCode;
    CurrentUser.DisplayName = MakeDisplayName(userName, machineName);
    return true;
}

} // namespace Nelvo
