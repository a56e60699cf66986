#pragma once

#include <cstdint>
#include <string>

// The error record of every database operation. Operations never throw: they return false and
// fill this record; the caller adds its own Context and logs ToString().
struct DbError
{
    // SQLite result code of the failing step (extended once a connection is open), 1 or 2 for
    // the database layer's own failures, 0 for none.
    std::int32_t Code = 0;
    // SQLite's message for the connection, or a text of the database layer's own.
    std::string Message;
    // SQLite's English name of Code (sqlite3_errstr).
    std::string CodeText;
    // What was being done when it failed.
    std::string Context;

    // "No error" for code 0; otherwise [Context " - "] Code ": " CodeText " (" Message ")".
    std::string ToString() const;
};
