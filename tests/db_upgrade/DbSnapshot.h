#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// Readable pictures of an open database, for comparing two files or one file before and after.
class DbSnapshot
{
public:
    // The rows of a query, one text per row: values joined with "|", NULL as "NULL", blobs as
    // x'..' in hex. Integers from nowFrom to nowTo (times written during a test) read "now".
    // A failing query gives one row "error: " + message.
    static std::vector<std::string> Query(sqlite3* db, const std::string& sql, std::int64_t nowFrom = 1,
                                          std::int64_t nowTo = 0);

    // Every table, index and view with its statement, the columns of every table and view in
    // order, the foreign keys of every table and the columns of every index; sorted by object.
    static std::vector<std::string> Schema(sqlite3* db);

    // Every row of every table, prefixed with the table's name, sorted.
    static std::vector<std::string> Contents(sqlite3* db);
};
