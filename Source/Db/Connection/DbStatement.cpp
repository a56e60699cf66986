/*
 * Owns a prepared SQLite statement together with the text it was prepared from. Every path that
 * drops the statement (destruction, move-assignment, Receive, Finalize) finalizes it first, so a
 * statement is never leaked or finalized twice.
 */
#include "DbStatement.h"

#include <sqlite3.h>

DbStatement::~DbStatement()
{
    Finalize();
}

DbStatement::DbStatement(DbStatement&& other) noexcept
    : statement(other.statement),
      text(std::move(other.text))
{
    // The moved-from object is left empty, so its destructor finalizes nothing.
    other.statement = nullptr;
    other.text.clear();
}

DbStatement& DbStatement::operator=(DbStatement&& other) noexcept
{
    if (this != &other)
    {
        Finalize();
        statement = other.statement;
        text = std::move(other.text);
        other.statement = nullptr;
        other.text.clear();
    }
    return *this;
}

sqlite3_stmt** DbStatement::Receive()
{
    Finalize();
    return &statement;
}

void DbStatement::Reset()
{
    if (statement != nullptr)
        sqlite3_reset(statement);
}

void DbStatement::Finalize()
{
    if (statement != nullptr)
    {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    text.clear();
}
