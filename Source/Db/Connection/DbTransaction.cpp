/*
 * Binds a transaction to a scope: open is set only by a successful Begin and cleared by Commit or
 * Rollback, and the destructor rolls back only while it is set.
 */
#include "DbTransaction.h"

#include "Db.h"

namespace Nelvo
{

DbTransaction::DbTransaction(Db& database) : db(database) {}

DbTransaction::~DbTransaction()
{
    Rollback();
}

bool DbTransaction::Begin(DbError& error)
{
    if (db.Handle == nullptr)
    {
        error = DbError{};
        // Without a connection nothing is begun, so open stays false and no ROLLBACK follows.
        return true;
    }
    open = db.BeginTransaction(error);
    return open;
}

bool DbTransaction::Commit(DbError& error)
{
    if (!db.CommitTransaction(error))
        return false;
    open = false;
    return true;
}

void DbTransaction::Rollback()
{
    if (!open)
        return;
    open = false;
    DbError scratch;
    db.RollbackTransaction(scratch);
}

bool DbTransaction::Run(Db& db, DbError& error, const std::function<bool(DbError&)>& steps)
{
    DbTransaction transaction(db);
    return transaction.Begin(error) && steps(error) && transaction.Commit(error);
}

} // namespace Nelvo
