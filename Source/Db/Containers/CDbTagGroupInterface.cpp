/*
 * Inserts a tag group and builds the item told to listeners from the name and the ID the insert
 * produced.
 */
#include "CDbTagGroupInterface.h"

#include <string>

namespace Nelvo
{

bool CDbTagGroupInterface::Insert(bool builtIn, const std::optional<std::int32_t>& color,
                                  std::string_view name, DbError& error, long long* newId)
{
    long long localId = 0;
    // id is the caller's newId when one is given, so the database writes straight into it;
    // otherwise a local takes the ID for the item.
    long long& id = newId != nullptr ? *newId : localId;
    const bool inserted = Db.InsertTagGroup(name, error, builtIn, color, &id);

    const CDbTagGroup item(id, std::string(name));
    if (!inserted || !builtIn)
        TellInsertResult(inserted, item, error);
    return inserted;
}

} // namespace Nelvo
