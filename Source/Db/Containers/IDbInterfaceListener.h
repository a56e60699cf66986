#pragma once

#include "DbError.h"

#include <cstdint>

namespace Nelvo
{

// Told that a row of the table of T was inserted, deleted or updated, or that this failed. Each
// cached container listens to its own insert interface; the picker reports its own deletes and
// updates to the same listeners.
template <typename T>
class IDbInterfaceListener
{
public:
    virtual void Inserted(const T& item) = 0;
    virtual void InsertFailed(const T& item, const DbError& error) = 0;
    virtual void Deleted(const T& item) = 0;
    virtual void DeleteFailed(const T& item, const DbError& error) = 0;
    virtual void Updated(const T& item, const T& previousItem, std::uint64_t index) = 0;
    virtual void UpdateFailed(const T& item, const T& previousItem, std::uint64_t index,
                              const DbError& error) = 0;

protected:
    ~IDbInterfaceListener() = default;
};

} // namespace Nelvo
