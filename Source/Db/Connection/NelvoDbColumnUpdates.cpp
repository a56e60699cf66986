// Setting one column of a set of rows.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{

// Each overload picks the DbParameter kind from the value's C++ type, so UpdateColumn binds text,
// 32-bit or 8-bit integers through one call of MakeParameter.
DbParameter MakeParameter(std::string_view value)
{
    return DbParameter::FromText(value);
}
DbParameter MakeParameter(std::int32_t value)
{
    return DbParameter::FromInt32(value);
}
DbParameter MakeParameter(std::uint8_t value)
{
    return DbParameter::FromUInt8(value);
}

} // namespace

template <typename TValue>
bool NelvoDb::UpdateColumn(const char* table, const char* column, const std::optional<TValue>& value,
                           const std::set<long long>& ids, DbError& error, unsigned slot,
                           const char* idColumn)
{
    // An empty set is refused before any SQL is built, and the message names both the column and
    // the table.
    if (ids.empty())
    {
        error.SetOwnFailure(SQLITE_ERROR,
                            std::string("No IDs passed into 'Update ") + column + " of " + table + "'.");
        return false;
    }

    std::string sql = std::string("UPDATE ") + table + " SET " + column + "=";
    std::vector<DbParameter> parameters;
    // A value is bound as parameter ?1 and none writes a literal NULL, so the parameters of the ID
    // condition come after it. For example, colour 5 gives "UPDATE Authors SET Color=?1 WHERE
    // ...".
    if (value.has_value())
    {
        parameters.push_back(MakeParameter(*value));
        sql += "?1";
    }
    else
    {
        sql += "NULL";
    }
    sql += " WHERE";
    // Presets go through AppendPresetIdCondition, which reads the database and may turn a large
    // set into a NOT IN of the presets left out, and it can fail. Other tables always get the
    // plain ID list.
    if (std::string_view(table) == "Presets")
    {
        if (!AppendPresetIdCondition(idColumn, ids, parameters, sql, error))
            return false;
    }
    else
        AppendIdCondition(idColumn, ids, parameters, sql, false);

    // Only the single-row form has a text of its own that never changes; the others are built
    // for this call.
    const bool cached = ids.size() == 1 && slot < SlotCount;
    // A slot at or past SlotCount, or more than one ID, runs the statement without a slot.
    return DbStatementTools::RunOnce(*this, cached ? slot : static_cast<unsigned>(SlotNone), sql,
                                     std::string("Update column ") + column + " in table " + table,
                                     parameters, error);
}

// The slot is passed on only with a value; setting NULL always runs with SlotNone.
bool NelvoDb::UpdateTextColumn(const char* table, const char* column,
                               const std::optional<std::string_view>& value, const std::set<long long>& ids,
                               DbError& error, unsigned slot, const char* idColumn)
{
    return UpdateColumn(table, column, value, ids, error,
                        value.has_value() ? slot : static_cast<unsigned>(SlotNone), idColumn);
}

// The value and NULL forms have separate slots, since their texts differ ("=?1" against "=NULL").
bool NelvoDb::UpdateInt32Column(const char* table, const char* column,
                                const std::optional<std::int32_t>& value, const std::set<long long>& ids,
                                DbError& error, unsigned valueSlot, unsigned nullSlot, const char* idColumn)
{
    return UpdateColumn(table, column, value, ids, error, value.has_value() ? valueSlot : nullSlot, idColumn);
}

// A value uses SlotUpdatePresetRating whatever the table or column; NULL runs with SlotNone.
bool NelvoDb::UpdateUInt8Column(const char* table, const char* column,
                                const std::optional<std::uint8_t>& value, const std::set<long long>& ids,
                                DbError& error, const char* idColumn)
{
    return UpdateColumn(table, column, value, ids, error,
                        value.has_value() ? static_cast<unsigned>(SlotUpdatePresetRating)
                                          : static_cast<unsigned>(SlotNone),
                        idColumn);
}

} // namespace Nelvo
