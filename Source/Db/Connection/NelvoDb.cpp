// The presets database object and its statement cache.

#include "NelvoDb.h"

#include <sqlite3.h>

#include <limits>

namespace Nelvo
{

NelvoDb::NelvoDb(std::string path) : Db(std::move(path)) {}

NelvoDb::~NelvoDb()
{
    // Closed here, while FinalizeAllStatements is still this class's own.
    DbError ignored;
    Close(ignored);
}

void NelvoDb::FinalizeAllStatements()
{
    for (DbStatement& slot : Slots)
        slot.Finalize();
    // The connection goes: the next file may have other indexes.
    listIndexes = ListIndexes::Unknown;
}

DbStatementHandle NelvoDb::GetStatement(DbStatement& slot, std::string_view sql, std::string_view name,
                                        unsigned slotNumber, DbError& error)
{
    error = DbError{};
    if (Handle == nullptr)
    {
        error.SetOwnFailure(SQLITE_INTERNAL,
                            "Db not opened when trying to use "
                                + (!name.empty() ? "Function '" + std::string(name)
                                                 : "DbStatement with index '" + std::to_string(slotNumber))
                                + "'.",
                            "unknown error");
        return {};
    }
    if (slot.Get() != nullptr)
    {
        // A slot belongs to one text: a caller that asks it for another would run the old
        // statement with its own parameters.
        if (slot.GetText() != sql)
        {
            error.SetOwnFailure(SQLITE_INTERNAL,
                                "DbStatement with index '" + std::to_string(slotNumber)
                                    + "' was prepared with another statement text.",
                                "unknown error");
            return {};
        }
        slot.Reset();
        return DbStatementHandle(&slot);
    }
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        endDbFunction(SQLITE_TOOBIG, error);
        return {};
    }
    const int result =
        sqlite3_prepare_v2(Handle, sql.data(), static_cast<int>(sql.size()), slot.Receive(), nullptr);
    if (result != SQLITE_OK)
    {
        endDbFunction(result, error);
        return {};
    }
    if (slot.Get() == nullptr)
    {
        endDbFunction(SQLITE_INTERNAL, error, "The statement text holds no statement.");
        return {};
    }
    slot.SetText(sql);
    return DbStatementHandle(&slot);
}

} // namespace Nelvo
