// Bringing a presets file of an older schema version to the current one, step by step.

#include "NelvoDb.h"

#include "DbTransaction.h"
#include "NelvoDbSchema.h"
#include "NelvoDbUpgradeStep.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// Runs the statements and operations of one step inside its open transaction. Stops at the
// first failure, with error's Context set.
bool RunStepActions(NelvoDb& db, const NelvoDbUpgradeStep& step, std::string_view userName,
                    std::string_view machineName, std::string_view regionCode, std::string_view vstUidAsInt,
                    std::string_view vstUidAsAscii, DbError& error)
{
    for (const NelvoDbUpgradeStep::Action& action : step.Actions)
    {
        switch (action.What)
        {
            case NelvoDbUpgradeStep::Action::Kind::Execute:
                if (!db.Execute(action.Sql.c_str(), error))
                {
                    error.Context = action.Context;
                    return false;
                }
                break;

            case NelvoDbUpgradeStep::Action::Kind::InsertFirstUser:
                if (!db.InsertFirstUser(userName, machineName, regionCode, error))
                    return false;
                // Every existing row is attributed to user 1 by the statements that follow.
                if (db.CurrentUser.ID != 1)
                {
                    error.SetOwnFailure(SQLITE_ERROR, {});
                    error.Context = "First user inserted into table 'Users' didn't get the "
                                    "expected ID '1', instead it got '"
                                    + std::to_string(db.GetLastInsertRowId()) + "'.";
                    return false;
                }
                break;

            case NelvoDbUpgradeStep::Action::Kind::InsertVSTUIDInfo:
                if (!db.InsertVSTUIDAsIntAndAsAscii(vstUidAsInt, vstUidAsAscii, error))
                    return false;
                break;
        }
    }
    return true;
}

} // namespace

bool NelvoDb::UpdateToCurrentDbVersion(std::string_view userName, std::string_view machineName,
                                       std::string_view regionCode, std::string_view vstUidAsInt,
                                       std::string_view vstUidAsAscii, DbError& error, DbError& commitError)
{
    error = DbError{};
    commitError = DbError{};

    std::int64_t version = 0;
    if (!GetUserVersion(version, error))
    {
        error.Context = "Failed to retrieve user version";
        return false;
    }

    for (std::int64_t next = version + 1; next <= currentDbVersion; ++next)
    {
        if (next < 2)
            continue;
        const NelvoDbUpgradeStep step = NelvoDbUpgradeStep::ForVersion(static_cast<int>(next));
        const std::string versionText = std::to_string(next);

        DbTransaction transaction(*this);
        if (!transaction.Begin(error))
        {
            error.Context = "Failed to begin transaction for updating to DB version '" + versionText + "'";
            return false;
        }

        // SQLite switches the deferral off at the end of every transaction, so it is switched
        // on inside this one.
        bool ok = !step.DefersForeignKeys || SetDeferForeignKeys(true, error);

        // A rolled-back first user is not the current user.
        const CDbUser userBefore = CurrentUser;
        if (ok)
            ok = RunStepActions(*this, step, userName, machineName, regionCode, vstUidAsInt, vstUidAsAscii,
                                error);
        if (ok && !SetUserVersion(static_cast<std::uint64_t>(next), error))
        {
            error.Context =
                "Failed to set DB version to '" + versionText + "' after updating the DB to this version";
            ok = false;
        }
        if (ok && transaction.Commit(commitError))
            continue;

        transaction.Rollback();
        CurrentUser = userBefore;
        return false;
    }
    if (version <= currentDbVersion)
        AddListIndexes();
    return true;
}

bool NelvoDb::HasAllListIndexes()
{
    std::string sql = "SELECT Count(*) FROM sqlite_master WHERE type='index' AND name IN(";
    for (const DbSchemaObject& index : NelvoDbSchema::ListIndexes())
        sql += std::string(sql.back() == '(' ? "'" : ",'") + index.Name + "'";
    sql += ")";
    DbStatement statement;
    if (Handle == nullptr
        || sqlite3_prepare_v2(Handle, sql.c_str(), -1, statement.Receive(), nullptr) != SQLITE_OK
        || sqlite3_step(statement.Get()) != SQLITE_ROW)
        return false;
    return sqlite3_column_int64(statement.Get(), 0)
           == static_cast<std::int64_t>(NelvoDbSchema::ListIndexes().size());
}

bool NelvoDb::AddListIndexes()
{
    if (!HasAllListIndexes())
    {
        // They only make the list faster: a file that cannot take them now (another instance
        // writing for longer than the busy time-out) is served without them for now.
        DbError ignored;
        DbTransaction::Run(*this, ignored,
                           [this](DbError& stepError)
                           {
                               for (const DbSchemaObject& index : NelvoDbSchema::ListIndexes())
                                   if (!Execute(index.Sql, stepError))
                                       return false;
                               return true;
                           });
    }
    listIndexes = HasAllListIndexes() ? ListIndexes::Present : ListIndexes::Missing;
    return listIndexes == ListIndexes::Present;
}

} // namespace Nelvo
