#include "DbSnapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

std::vector<std::string> DbSnapshot::Query(sqlite3* db, const std::string& sql, std::int64_t nowFrom,
                                           std::int64_t nowTo)
{
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    // A statement that fails to prepare yields a single error row and nothing else, so the caller
    // still gets a list it can compare.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return {std::string("error: ") + sqlite3_errmsg(db)};
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
        {
            if (column > 0)
                row += '|';
            switch (sqlite3_column_type(statement, column))
            {
                case SQLITE_NULL: row += "NULL"; break;
                case SQLITE_INTEGER:
                {
                    const std::int64_t value = sqlite3_column_int64(statement, column);
                    // With the defaults nowFrom=1 and nowTo=0, no value can meet both bounds, so
                    // integers print as numbers. With nowFrom=100 and nowTo=200, the value 150
                    // prints as now and 201 prints as 201.
                    row += value >= nowFrom && value <= nowTo ? "now" : std::to_string(value);
                    break;
                }
                case SQLITE_BLOB:
                {
                    const auto* bytes =
                        static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
                    row += "x'";
                    // Each byte becomes two lowercase hex digits, so a blob of bytes 0x0A and 0xFF
                    // reads x'0aff'. A zero-length blob runs no iterations and reads x''.
                    for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i)
                    {
                        char hex[3];
                        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
                        row += hex;
                    }
                    row += "'";
                    break;
                }
                // Text and floating-point values both land here and are printed in SQLite's own
                // text form.
                default: row += reinterpret_cast<const char*>(sqlite3_column_text(statement, column)); break;
            }
        }
        rows.push_back(std::move(row));
    }
    // If a step fails after some rows, those rows are kept and the error is added as the last one.
    if (result != SQLITE_DONE)
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::string> DbSnapshot::Schema(sqlite3* db)
{
    std::vector<std::string> lines;
    const auto append = [&lines](const std::string& prefix, const std::vector<std::string>& rows)
    {
        for (const std::string& row : rows)
            lines.push_back(prefix + row);
    };
    // Per-object details come only from non-internal objects plus every index, so internal indexes
    // still get their columns listed. A failed query returns a line with no '|'. Then find gives
    // npos, npos+1 wraps to 0, and type and name both hold the whole line. No branch matches, so
    // that line is skipped.
    const auto objects = Query(db, "SELECT type,name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                                   "OR type='index' ORDER BY type,name");
    // The raw catalogue, internal entries included, goes into the lines without a prefix.
    append("", Query(db, "SELECT type,name,tbl_name,sql FROM sqlite_master ORDER BY type,name"));
    for (const std::string& object : objects)
    {
        const auto bar = object.find('|');
        const std::string type = object.substr(0, bar);
        const std::string name = object.substr(bar + 1);
        if (type == "table" || type == "view")
            append(name + " column: ", Query(db, "PRAGMA table_xinfo('" + name + "')"));
        if (type == "table")
            append(name + " foreign key: ", Query(db, "PRAGMA foreign_key_list('" + name + "')"));
        if (type == "index")
            append(name + " index column: ", Query(db, "PRAGMA index_xinfo('" + name + "')"));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> DbSnapshot::Contents(sqlite3* db)
{
    std::vector<std::string> lines;
    // sqlite_master also lists internal tables, so their rows are included too. An error from a
    // table's SELECT shows up as a line prefixed with that table's name. Integers print as plain
    // numbers, because Query's default range matches none.
    for (const std::string& table :
         Query(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
        for (const std::string& row : Query(db, "SELECT * FROM " + table))
            lines.push_back(table + ": " + row);
    std::sort(lines.begin(), lines.end());
    return lines;
}
