/*
 * Implements the tag cache: construction adds the container to its own insert interface's
 * listeners and destruction removes it again. Fill reloads Rows for TagGroupFilter, and SetColor
 * passes the Tags table name and slots to SetRowColor.
 */
#include "CDbTagContainer.h"

#include "DbStatementSlot.h"

#include <utility>
#include <vector>

namespace Nelvo
{

CDbTagContainer::CDbTagContainer(NelvoDb& db) : CDbTagInterface(db)
{
    Listeners.add(this);
}

CDbTagContainer::~CDbTagContainer()
{
    Listeners.removeAllInstancesOf(this);
}

std::string CDbTagContainer::GetTypeName() const
{
    return "tag";
}

bool CDbTagContainer::Fill(DbError& error)
{
    std::vector<CDbTag> rows;
    // Rows is replaced only after the select succeeds, so a failed Fill leaves the previous tags
    // in place.
    if (!Db.SelectTags(rows, error, TagGroupFilter, true))
        return false;
    Rows = std::move(rows);
    return true;
}

bool CDbTagContainer::SetColor(std::uint64_t index, const std::optional<std::int32_t>& color,
                               bool writeToDatabase)
{
    return SetRowColor(Db, index, color, writeToDatabase, "Tags", SlotUpdateTagColor, SlotUpdateTagColorNull);
}

bool CDbTagContainer::SelectAllTags(std::vector<CDbTag>& tags, DbError& error)
{
    return Db.SelectTags(tags, error, {}, false);
}

} // namespace Nelvo
