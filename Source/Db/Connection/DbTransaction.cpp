#include "DbTransaction.h"

#include "Db.h"

namespace Nelvo
{

bool DbTransaction::Run(Db& db, DbError& error, const std::function<bool(DbError&)>& steps)
{
    if (db.Handle != nullptr && !db.BeginTransaction(error))
        return false;
    if (steps(error) && db.CommitTransaction(error))
        return true;
    DbError scratch;
    db.RollbackTransaction(scratch);
    return false;
}

} // namespace Nelvo
