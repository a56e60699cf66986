#pragma once

#include "CDbBaseID.h"
#include "DbError.h"

#include <cstdint>
#include <string>

namespace Nelvo
{

// Told of a container's failures only, with the arguments of the simple listener's operations of
// the same names.
class IDbContainerErrorListener
{
public:
    using Item = CDbBaseID<long long>;

    virtual void FillListFailed(const std::string& typeName, const DbError& error) = 0;
    virtual void AddToListFailed(const Item& item, const DbError& error) = 0;
    virtual void RemoveFromListFailed(const Item& item, const DbError& error) = 0;
    virtual void ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                    const DbError& error) = 0;
    virtual void InsertFailed(const Item& item, const DbError& error) = 0;
    virtual void DeleteFailed(const Item& item, const DbError& error) = 0;
    virtual void UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                              const DbError& error) = 0;

protected:
    ~IDbContainerErrorListener() = default;
};

} // namespace Nelvo
