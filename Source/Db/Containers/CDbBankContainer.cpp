/*
 * Binds the shared container behaviour to the Banks table. The container listens to its own insert
 * interface, so a virtual bank inserted through it reloads the rows. Fill replaces Rows only after
 * SelectBanks succeeds, and SetColor passes on the Banks colour slots.
 */
#include "CDbBankContainer.h"

#include "DbStatementSlot.h"

#include <utility>
#include <vector>

namespace Nelvo
{

CDbBankContainer::CDbBankContainer(NelvoDb& db) : CDbBankInterface(db)
{
    Listeners.add(this);
}

CDbBankContainer::~CDbBankContainer()
{
    Listeners.removeAllInstancesOf(this);
}

std::string CDbBankContainer::GetTypeName() const
{
    return "bank";
}

bool CDbBankContainer::Fill(DbError& error)
{
    std::vector<CDbBank> rows;
    if (!Db.SelectBanks(rows, error))
        return false;
    Rows = std::move(rows);
    return true;
}

bool CDbBankContainer::SetColor(std::uint64_t index, const std::optional<std::int32_t>& color,
                                bool writeToDatabase)
{
    return SetRowColor(Db, index, color, writeToDatabase, "Banks", SlotUpdateBankColor,
                       SlotUpdateBankColorNull);
}

} // namespace Nelvo
