#include "PagesRead.h"

#include <sqlite3.h>

namespace nelvo::test
{
int PagesRead(sqlite3* connection, const std::function<void()>& work)
{
    // Every page that no statement holds leaves the cache.
    sqlite3_db_release_memory(connection);
    int misses = 0, highest = 0;
    sqlite3_db_status(connection, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    work();
    sqlite3_db_status(connection, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    return misses;
}
} // namespace nelvo::test
