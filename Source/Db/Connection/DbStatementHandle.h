#pragma once

#include "DbStatement.h"

// What Nelvo::NelvoDb::GetStatement hands out: the statement of one DbStatement, or null. It
// converts to sqlite3_stmt* for binding, stepping and reading, and resets the statement when it
// goes out of scope, so that a cached statement never keeps a read lock on the file between two
// uses. Keep it in a variable (auto statement = GetStatement(...)) for as long as the statement
// is used; declare a local DbStatement before the handle that refers to it.
class DbStatementHandle
{
public:
    DbStatementHandle() = default;
    explicit DbStatementHandle(DbStatement* owner) : owner(owner) {}
    ~DbStatementHandle()
    {
        if (owner != nullptr)
            owner->Reset();
    }
    DbStatementHandle(const DbStatementHandle&) = delete;
    DbStatementHandle& operator=(const DbStatementHandle&) = delete;
    DbStatementHandle(DbStatementHandle&& other) noexcept : owner(other.owner) { other.owner = nullptr; }
    DbStatementHandle& operator=(DbStatementHandle&& other) noexcept
    {
        if (this != &other)
        {
            if (owner != nullptr)
                owner->Reset();
            owner = other.owner;
            other.owner = nullptr;
        }
        return *this;
    }

    sqlite3_stmt* Get() const { return owner != nullptr ? owner->Get() : nullptr; }
    operator sqlite3_stmt*() const { return Get(); }

private:
    DbStatement* owner = nullptr;
};
