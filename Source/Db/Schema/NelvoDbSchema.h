#pragma once

#include <span>

namespace Nelvo
{

// One table, index or view of the presets file with the statement that creates it.
struct DbSchemaObject
{
    const char* Name;
    const char* Sql;
};

// The objects of the current schema version, each list in the order of creation. Every table
// keeps its column order, as rows are copied between tables of the same shape with "SELECT *".
class NelvoDbSchema
{
public:
    static std::span<const DbSchemaObject> Tables();
    static std::span<const DbSchemaObject> Indexes();
    static std::span<const DbSchemaObject> Views();
    // Indexes that serve the filtered preset list. They are no part of the schema version: they
    // are created with "IF NOT EXISTS" in every file of the current version, new or opened, and a
    // file with or without them is the same version to every reader.
    static std::span<const DbSchemaObject> ListIndexes();
};

} // namespace Nelvo
