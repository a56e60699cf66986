// Creating the schema of a new presets file.

#include "NelvoDb.h"

#include "DbInfoKey.h"
#include "DbTransaction.h"
#include "NelvoDbSchema.h"

namespace Nelvo
{

// Builds the whole schema, the current user if none is known yet, and the Info rows, then stamps
// the user version, all inside one transaction. A failure before the commit is reported in error
// and the method returns without committing. A failed commit is reported in commitError only, so
// the caller can tell the two apart.
bool NelvoDb::CreateInitialDatabase(std::string_view vstUid, std::string_view vstUidAsInt,
                                    std::string_view vstUidAsAscii, std::string_view userName,
                                    std::string_view machineName, std::string_view regionCode,
                                    std::string_view createdAt, DbError& error, DbError& commitError)
{
    // Both outputs are reset so that no error from an earlier call survives into this one.
    error = DbError{};
    commitError = DbError{};
    DbTransaction transaction(*this);
    if (!transaction.Begin(error))
    {
        error.Context = "Failed to begin transaction for creating initial database";
        return false;
    }

    // Keeps the code that the failing call wrote into error and replaces only its Context. It
    // returns false, so "return fail(...)" ends the method.
    const auto fail = [&error](std::string context)
    {
        error.Context = std::move(context);
        return false;
    };

    // Tables come first because the indexes and views below name them.
    for (const DbSchemaObject& table : NelvoDbSchema::Tables())
        if (!Execute(table.Sql, error))
            return fail(std::string("Failed to create table '") + table.Name + "'");
    for (const DbSchemaObject& index : NelvoDbSchema::Indexes())
        if (!Execute(index.Sql, error))
            return fail(std::string("Failed to create index '") + index.Name + "'");
    for (const DbSchemaObject& index : NelvoDbSchema::ListIndexes())
        if (!Execute(index.Sql, error))
            return fail(std::string("Failed to create index '") + index.Name + "'");
    for (const DbSchemaObject& view : NelvoDbSchema::Views())
        if (!Execute(view.Sql, error))
            return fail(std::string("Failed to create view '") + view.Name + "'");

    // A user is inserted only while none is current (ID 0 or below). This must run before the
    // CreatedBy row, which stores CurrentUser.ID.
    if (CurrentUser.ID <= 0)
    {
        bool existed = false;
        if (!GetOrInsertCurrentUser(userName, machineName, regionCode, existed, error))
            return fail("Failed to insert current user into table 'Users'");
    }

    if (!InsertInfo(InfoVSTUID, vstUid, error))
        return fail("Failed to insert 'VSTUID' into table 'Info'");
    // The helper has already set a Context naming the failing key, and fail keeps that text.
    if (!InsertVSTUIDAsIntAndAsAscii(vstUidAsInt, vstUidAsAscii, error))
        return fail(error.Context);
    if (!InsertInfo(InfoCreatedBy, std::to_string(CurrentUser.ID), error))
        return fail("Failed to insert 'CreatedBy' into table 'Info'");
    if (!InsertInfo(InfoCreatedAt, createdAt, error))
        return fail("Failed to insert 'CreatedAt' into table 'Info'");

    // Set last, so the file only claims the current version once every object and row above exists
    // within the same transaction.
    if (!SetUserVersion(static_cast<std::uint64_t>(currentDbVersion), error))
        return fail("Failed to set current db version to " + std::to_string(currentDbVersion));

    // The method's result is the commit's result, and a commit failure leaves error empty.
    return transaction.Commit(commitError);
}

} // namespace Nelvo
