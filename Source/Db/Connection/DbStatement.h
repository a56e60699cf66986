#pragma once

#include <string>
#include <string_view>

struct sqlite3_stmt;

// Owns one prepared statement or nothing; destroying it finalizes the statement. It is either a
// cache slot of Nelvo::NelvoDb or a local object of one operation call.
class DbStatement
{
public:
    DbStatement() = default;
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;
    DbStatement(DbStatement&& other) noexcept;
    DbStatement& operator=(DbStatement&& other) noexcept;

    sqlite3_stmt* Get() const { return statement; }
    // Where sqlite3_prepare_v2 writes the new statement; finalizes the one held before.
    sqlite3_stmt** Receive();
    // Resets a held statement so that it holds no lock (its bindings stay).
    void Reset();
    // Finalizes a held statement and empties the object.
    void Finalize();

    // The text the held statement was prepared from, so that a cache slot can tell that it is
    // asked for the text it holds; empty while nothing is held.
    const std::string& GetText() const { return text; }
    void SetText(std::string_view preparedText) { text = preparedText; }

private:
    sqlite3_stmt* statement = nullptr;
    std::string text;
};
