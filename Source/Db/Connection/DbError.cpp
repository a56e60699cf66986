/*
 * Formats an error record as one line of text, and records the database layer's own failures,
 * naming their code with SQLite's text when no name is given.
 */
#include "DbError.h"

#include <sqlite3.h>

std::string DbError::ToString() const
{
    if (Code == 0)
        return "No error";
    std::string text;
    if (!Context.empty())
        text = Context + " - ";
    text += std::to_string(Code) + ": " + CodeText + " (" + Message + ")";
    return text;
}

void DbError::SetOwnFailure(std::int32_t code, std::string message, std::string codeText)
{
    *this = DbError{};
    // The reset above also empties Context, so a caller adds its Context after this call.
    Code = code;
    Message = std::move(message);
    CodeText = codeText.empty() ? std::string(sqlite3_errstr(code)) : std::move(codeText);
}
