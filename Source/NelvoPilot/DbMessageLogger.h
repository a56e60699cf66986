#pragma once

#include "IDbContainerSimpleListener.h"

#include <cstdint>
#include <set>
#include <string>

// The control bar's answer to every change the cached containers report: one log entry per
// database change or failure (Info for a change, Error for a failure), under the bar's instance
// number. Changes of the cached lists themselves are not logged; their failures are.
class DbMessageLogger : public Nelvo::IDbContainerSimpleListener
{
public:
    explicit DbMessageLogger(std::uint16_t instance) : logInstance(instance) {}

    // The record as a log message names it: type name + " '" + text + "'".
    static std::string DescribeRecord(const Item& item);

    void ItemInserted(const Item& item) override;
    void ItemDeleted(const Item& item) override;
    void ItemUpdated(const Item& item, const Item& previousItem, std::uint64_t index) override;
    void InsertFailed(const Item& item, const DbError& error) override;
    void DeleteFailed(const Item& item, const DbError& error) override;
    void UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                      const DbError& error) override;
    void ListFilled(const std::string&, const std::set<long long>&) override {}
    void ItemAddedToList(const Item&, const std::set<long long>&) override {}
    void ItemRemovedFromList(const Item&, const std::set<long long>&) override {}
    void ItemModifiedInList(const Item&, const Item&, std::uint64_t) override {}
    void FillListFailed(const std::string& typeName, const DbError& error) override;
    void AddToListFailed(const Item& item, const DbError& error) override;
    void RemoveFromListFailed(const Item& item, const DbError& error) override;
    void ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                            const DbError& error) override;

private:
    void changed(const Item& item, const char* what) const;
    void failed(const Item& item, const char* what, const char* separator, const DbError& error) const;

    const std::uint16_t logInstance;
};
