/*
 * Inserts a tag and builds the item told to listeners from the name, the group and the ID the
 * insert produced.
 */
#include "CDbTagInterface.h"

#include <string>

namespace Nelvo
{

bool CDbTagInterface::Insert(bool builtIn, const std::optional<std::int32_t>& color, std::string_view name,
                             long long tagGroupId, DbError& error, long long* newId)
{
    long long localId = 0;
    long long& id = newId != nullptr ? *newId : localId;
    const bool inserted = Db.InsertTag(name, tagGroupId, error, builtIn, color, &id);

    CDbTag item(id, std::string(name));
    // The item carries the group ID given by the caller, so listeners know which group the tag
    // belongs to.
    item.TagGroupID = tagGroupId;
    if (!inserted || !builtIn)
        TellInsertResult(inserted, item, error);
    return inserted;
}

} // namespace Nelvo
