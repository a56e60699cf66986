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
};

} // namespace Nelvo
