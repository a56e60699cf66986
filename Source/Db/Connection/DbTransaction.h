#pragma once

#include "DbError.h"

#include <functional>

namespace Nelvo
{

class Db;

// The one way a transaction ends in the database layer. Begin() runs "BEGIN IMMEDIATE" (only while a
// database is open: with nothing open every statement fails on its own and there is nothing to
// end); Commit() runs "COMMIT". Whatever way the scope is left without a successful Commit() -
// a failed step, a failed COMMIT, an exception - the destructor runs "ROLLBACK", whose own
// failure is not reported. Must not be used inside another open transaction.
class DbTransaction
{
public:
    explicit DbTransaction(Db& db);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    bool Begin(DbError& error);
    bool Commit(DbError& error);
    // Ends the transaction now instead of at the end of the scope.
    void Rollback();

    // Begin, the steps, then Commit; error keeps the first failure.
    static bool Run(Db& db, DbError& error, const std::function<bool(DbError&)>& steps);

private:
    Db& db;
    bool open = false;
};

} // namespace Nelvo
