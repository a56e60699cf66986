// The one transaction guard: whatever way its scope is left, no transaction stays open.

#include "TempFolder.h"
#include "DbTransaction.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <new>

namespace
{

// Returns the row count of T, or -1 if preparing or stepping fails; the statement is finalized on
// both paths.
long long Count(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    long long count = -1;
    if (sqlite3_prepare_v2(handle, "SELECT Count(*) FROM T", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

// Each case opens a new database and runs a step that inserts one row and then succeeds, fails or
// throws. Afterwards no transaction may be open, the row survives only on success, and a further
// Run must still work.
TEST(DbTransaction, EndsOnEveryPath)
{
    enum class Steps
    {
        Succeed,
        Fail,
        Throw
    };
    struct Case
    {
        const char* name;
        Steps steps;
        bool result;
        long long rows;
    };
    const Case cases[] = {
        {"steps succeed: committed", Steps::Succeed, true, 1},
        {"a step fails: rolled back", Steps::Fail, false, 0},
        {"a step throws (a copy that runs out of memory): rolled back", Steps::Throw, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder folder;
        Nelvo::NelvoDb db(folder.file("T.db"));
        DbError error;
        ASSERT_TRUE(db.Open("QJX@Txn1", {}, error)) << error.ToString();
        ASSERT_TRUE(db.Execute("CREATE TABLE T(X INTEGER)", error));
        bool result = true;
        try
        {
            result = Nelvo::DbTransaction::Run(db, error,
                                               [&](DbError& stepError)
                                               {
                                                   if (!db.Execute("INSERT INTO T VALUES(1)", stepError))
                                                       return false;
                                                   if (c.steps == Steps::Throw)
                                                       throw std::bad_alloc();
                                                   // Inserting into a table that does not exist makes
                                                   // the step fail after its row has been written, so
                                                   // the rollback must undo that row.
                                                   return c.steps == Steps::Succeed
                                                          || db.Execute("INSERT INTO Missing VALUES(1)",
                                                                        stepError);
                                               });
        }
        catch (const std::bad_alloc&)
        {
            // The exception passes through Run; the checks below show that the guard rolled back
            // while the stack unwound.
            result = false;
        }
        EXPECT_EQ(result, c.result);
        // sqlite3_get_autocommit returns nonzero only when no transaction is open.
        EXPECT_EQ(sqlite3_get_autocommit(db.Handle), 1) << "a transaction is still open";
        EXPECT_EQ(Count(db.Handle), c.rows);
        // The connection takes the next transaction.
        EXPECT_TRUE(Nelvo::DbTransaction::Run(db, error, [](DbError&) { return true; })) << error.ToString();
    }
}

// A failed COMMIT (here a foreign key checked at the end) is reported and rolled back.
TEST(DbTransaction, FailedCommitIsReportedAndRolledBack)
{
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db(folder.file("T.db"));
    DbError error;
    ASSERT_TRUE(db.Open("QJX@Txn1", {}, error)) << error.ToString();
    // Because the foreign key is deferred, inserting 5 with no matching row in P succeeds, and
    // only COMMIT checks the reference.
    ASSERT_TRUE(db.Execute("CREATE TABLE P(ID INTEGER PRIMARY KEY);"
                           "CREATE TABLE T(X INTEGER REFERENCES P(ID) DEFERRABLE INITIALLY DEFERRED)",
                           error));
    {
        // Here the guard is used with explicit Begin and Commit. After Commit fails, leaving the
        // block must still end the transaction, which the two checks after the block confirm.
        Nelvo::DbTransaction transaction(db);
        ASSERT_TRUE(transaction.Begin(error)) << error.ToString();
        ASSERT_TRUE(db.Execute("INSERT INTO T VALUES(5)", error)) << error.ToString();
        EXPECT_FALSE(transaction.Commit(error));
        EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_FOREIGNKEY) << error.ToString();
    }
    EXPECT_EQ(sqlite3_get_autocommit(db.Handle), 1);
    EXPECT_EQ(Count(db.Handle), 0);
}

} // namespace
