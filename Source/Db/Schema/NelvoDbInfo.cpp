// The Info rows of the presets file.

#include "NelvoDb.h"

#include "DbInfoKey.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

// The key is resolved before any SQL runs, so an unknown ID fails with its own error. Info.Key is
// the table's primary key, so inserting a key that is already present fails on the constraint. The
// prepared statement is kept in SlotInsertInfo.
bool NelvoDb::InsertInfo(std::uint8_t infoId, std::string_view value, DbError& error)
{
    const std::string_view key = GetInfoKeyText(infoId);
    if (key.empty())
    {
        error.SetOwnFailure(SQLITE_ERROR, "Unknown info ID " + std::to_string(infoId) + ".");
        return false;
    }
    return DbStatementTools::RunOnce(*this, SlotInsertInfo, "INSERT INTO Info(Key,Value)VALUES(?1,?2);", {},
                                     {DbParameter::FromText(key), DbParameter::FromText(value)}, error);
}

// Prepares the statement, or reuses the one in SlotSelectVSTUID, and binds the "VSTUID" key text.
// vstUid is written only from inside the row callback.
bool NelvoDb::SelectVSTUID(std::string& vstUid, DbError& error)
{
    const auto statement = GetStatement(Slots[SlotSelectVSTUID], "SELECT Value FROM Info WHERE Key=?1", {},
                                        SlotSelectVSTUID, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, {DbParameter::FromText(GetInfoKeyText(InfoVSTUID))}, error,
        [&](sqlite3_stmt* row)
        {
            // The raw ID may hold any byte, a zero byte included: take the stored length.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            // A null column text yields an empty string instead of a read through a null pointer.
            vstUid.assign(text != nullptr ? text : "",
                          text != nullptr ? static_cast<std::size_t>(sqlite3_column_bytes(row, 0)) : 0);
        });
}

// Writes both derived forms of the ID. It is shared by database creation and by upgrade step 10.
// On a failure, error keeps the code from InsertInfo and its Context names the key that failed.
bool NelvoDb::InsertVSTUIDAsIntAndAsAscii(std::string_view vstUidAsInt, std::string_view vstUidAsAscii,
                                          DbError& error)
{
    if (!InsertInfo(InfoVSTUIDAsInt, vstUidAsInt, error))
    {
        error.Context = "Failed to insert 'VSTUID_AsInt' into table 'Info'";
        return false;
    }
    if (!InsertInfo(InfoVSTUIDAsAscii, vstUidAsAscii, error))
    {
        error.Context = "Failed to insert 'VSTUID_AsAscii' into table 'Info'";
        return false;
    }
    return true;
}

} // namespace Nelvo
