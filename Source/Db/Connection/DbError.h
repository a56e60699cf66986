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

    // The one way to record a failure of the database layer's own (no SQLite call failed, or
    // none could be made): empties the record, then sets code and message; codeText defaults to
    // SQLite's name of the code.
    void SetOwnFailure(std::int32_t code, std::string message, std::string codeText = {});
};
