// How many pages of its file (or log) a connection reads while a piece of work runs, starting
// from an empty page cache: the pages SQLite did not find in the connection's cache. A query that
// reaches a column stored after a large value reads every overflow page of that value.
#pragma once

#include <functional>

struct sqlite3;

namespace nelvo::test
{
int PagesRead(sqlite3* connection, const std::function<void()>& work);
}
