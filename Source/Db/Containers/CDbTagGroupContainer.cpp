/*
 * Implements the tag-group cache: the container listens to its own insert interface for its whole
 * lifetime. Fill reloads every group into Rows, and SetColor passes the TagGroups table name and
 * slots to SetRowColor.
 */
#include "CDbTagGroupContainer.h"

#include "DbStatementSlot.h"

#include <utility>
#include <vector>

namespace Nelvo
{

CDbTagGroupContainer::CDbTagGroupContainer(NelvoDb& db) : CDbTagGroupInterface(db)
{
    Listeners.add(this);
}

CDbTagGroupContainer::~CDbTagGroupContainer()
{
    Listeners.removeAllInstancesOf(this);
}

std::string CDbTagGroupContainer::GetTypeName() const
{
    return "tag group";
}

bool CDbTagGroupContainer::Fill(DbError& error)
{
    std::vector<CDbTagGroup> rows;
    // A failed select returns before the move, so Rows keeps its old groups.
    if (!Db.SelectTagGroups(rows, error))
        return false;
    Rows = std::move(rows);
    return true;
}

bool CDbTagGroupContainer::SetColor(std::uint64_t index, const std::optional<std::int32_t>& color,
                                    bool writeToDatabase)
{
    return SetRowColor(Db, index, color, writeToDatabase, "TagGroups", SlotUpdateTagGroupColor,
                       SlotUpdateTagGroupColorNull);
}

} // namespace Nelvo
