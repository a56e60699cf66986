#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace Nelvo
{

// Told before and after the cached rows of a container change. The ID set is made empty by the
// container for each event and shared by the Before and After calls of all regular listeners: a
// table puts the IDs of its selected rows into it before, and selects them again after.
template <typename T>
class IDbContainerRegularListener
{
public:
    virtual void BeforeListFilled(const std::string& typeName, std::set<long long>& ids) = 0;
    virtual void AfterListFilled(const std::string& typeName, const std::set<long long>& ids) = 0;
    virtual void BeforeItemAdded(const T& item, std::set<long long>& ids) = 0;
    virtual void AfterItemAdded(const T& item, const std::set<long long>& ids) = 0;
    virtual void BeforeItemRemoved(const T& item, std::set<long long>& ids) = 0;
    virtual void AfterItemRemoved(const T& item, const std::set<long long>& ids) = 0;
    virtual void BeforeItemModified(const T& item, const T& previousItem, std::uint64_t index) = 0;
    virtual void AfterItemModified(const T& item, const T& previousItem, std::uint64_t index) = 0;
    virtual ~IDbContainerRegularListener() = default;
};

} // namespace Nelvo
