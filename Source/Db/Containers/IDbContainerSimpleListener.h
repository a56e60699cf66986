#pragma once

#include "CDbBaseID.h"
#include "DbError.h"

#include <cstdint>
#include <set>
#include <string>

namespace Nelvo
{

// Told of every event of a container, with the record as its common base so that the listener can
// describe it (GetTypeName, ToString). The control bar logs through it.
class IDbContainerSimpleListener
{
public:
    using Item = CDbBaseID<long long>;

    virtual void ItemInserted(const Item& item) = 0;
    virtual void ItemDeleted(const Item& item) = 0;
    virtual void ItemUpdated(const Item& item, const Item& previousItem, std::uint64_t index) = 0;
    virtual void InsertFailed(const Item& item, const DbError& error) = 0;
    virtual void DeleteFailed(const Item& item, const DbError& error) = 0;
    virtual void UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                              const DbError& error) = 0;
    virtual void ListFilled(const std::string& typeName, const std::set<long long>& ids) = 0;
    virtual void ItemAddedToList(const Item& item, const std::set<long long>& ids) = 0;
    virtual void ItemRemovedFromList(const Item& item, const std::set<long long>& ids) = 0;
    virtual void ItemModifiedInList(const Item& item, const Item& previousItem, std::uint64_t index) = 0;
    virtual void FillListFailed(const std::string& typeName, const DbError& error) = 0;
    virtual void AddToListFailed(const Item& item, const DbError& error) = 0;
    virtual void RemoveFromListFailed(const Item& item, const DbError& error) = 0;
    virtual void ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                    const DbError& error) = 0;
    virtual ~IDbContainerSimpleListener() = default;
};

} // namespace Nelvo
