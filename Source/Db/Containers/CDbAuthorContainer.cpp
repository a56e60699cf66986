/*
 * Binds the shared container behaviour to the Authors table. The container listens to its own
 * insert interface, so an insert through it reloads the rows. Fill replaces Rows only after
 * SelectAuthors succeeds, and SetColor passes on the Authors colour slots.
 */
#include "CDbAuthorContainer.h"

#include "DbStatementSlot.h"

#include <utility>
#include <vector>

namespace Nelvo
{

CDbAuthorContainer::CDbAuthorContainer(NelvoDb& db) : CDbAuthorInterface(db)
{
    Listeners.add(this);
}

CDbAuthorContainer::~CDbAuthorContainer()
{
    Listeners.removeAllInstancesOf(this);
}

std::string CDbAuthorContainer::GetTypeName() const
{
    return "author";
}

bool CDbAuthorContainer::Fill(DbError& error)
{
    std::vector<CDbAuthor> rows;
    if (!Db.SelectAuthors(rows, error))
        return false;
    Rows = std::move(rows);
    return true;
}

bool CDbAuthorContainer::SetColor(std::uint64_t index, const std::optional<std::int32_t>& color,
                                  bool writeToDatabase)
{
    return SetRowColor(Db, index, color, writeToDatabase, "Authors", SlotUpdateAuthorColor,
                       SlotUpdateAuthorColorNull);
}

} // namespace Nelvo
