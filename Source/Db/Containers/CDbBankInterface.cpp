/*
 * Inserts a bank through InsertBank with its flag set to true and tells the listeners the result,
 * as a CDbBank of the new ID and name.
 */
#include "CDbBankInterface.h"

#include <string>

namespace Nelvo
{

bool CDbBankInterface::InsertVirtualBank(std::string_view name, DbError& error, long long importedBy,
                                         long long importedAt, long long authorId)
{
    long long id = 0;
    const bool inserted = Db.InsertBank(name, &id, error, importedBy, importedAt, true, authorId);
    TellInsertResult(inserted, CDbBank(id, std::string(name)), error);
    return inserted;
}

} // namespace Nelvo
