#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3_stmt;

// How a DbParameter is bound.
enum class DbParameterKind : std::uint8_t
{
    Null = 0,  // SQL NULL
    Int64 = 1, // 64-bit signed integer
    Text = 2,  // UTF-8 text, bound with its length and copied by SQLite
    UInt8 = 3, // unsigned 8-bit integer
    Int32 = 4, // signed 32-bit integer
};

// One parameter of a statement. A text parameter refers to the caller's text only until it is
// bound: BindParameters has SQLite copy it, so no prepared statement keeps the reference.
struct DbParameter
{
    DbParameterKind Kind = DbParameterKind::Null;
    std::int64_t Integer = 0;
    std::string_view Text;
    // The text of FromOwnedText, shared by the copies of the parameter; Text refers to it.
    std::shared_ptr<const std::string> OwnedText;

    static DbParameter FromNull() { return {}; }
    static DbParameter FromInt64(std::int64_t value) { return {DbParameterKind::Int64, value, {}, {}}; }
    static DbParameter FromText(std::string_view value) { return {DbParameterKind::Text, 0, value, {}}; }
    // A text that the parameter keeps alive itself (a text built for one statement).
    static DbParameter FromOwnedText(std::string value)
    {
        auto owned = std::make_shared<const std::string>(std::move(value));
        DbParameter parameter{DbParameterKind::Text, 0, *owned, {}};
        parameter.OwnedText = std::move(owned);
        return parameter;
    }
    static DbParameter FromUInt8(std::uint8_t value) { return {DbParameterKind::UInt8, value, {}, {}}; }
    static DbParameter FromInt32(std::int32_t value) { return {DbParameterKind::Int32, value, {}, {}}; }
};

// Binds the parameters in order to ?1, ?2, ...; returns the code of the first bind that fails,
// SQLITE_INTERNAL (2) at once for an unknown kind, SQLITE_OK (0) when all are bound.
int BindParameters(sqlite3_stmt* statement, const std::vector<DbParameter>& parameters);
