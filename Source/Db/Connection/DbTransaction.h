#pragma once

#include "DbError.h"

#include <functional>

namespace Nelvo
{

class Db;

// Runs the steps of a database change that takes several statements in one transaction of its
// own: "BEGIN" (only while a database is open), the steps until the first fails, then "COMMIT",
// or "ROLLBACK" after a failure or a failed COMMIT. error keeps the first failure; the
// rollback's own failure is not reported. Must not run inside another open transaction.
class DbTransaction
{
public:
    static bool Run(Db& db, DbError& error, const std::function<bool(DbError&)>& steps);
};

} // namespace Nelvo
