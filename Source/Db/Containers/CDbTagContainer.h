#pragma once

#include "CDbContainer.h"
#include "CDbTagGroup.h"
#include "CDbTagInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nelvo
{

// The tags of the groups in TagGroupFilter (all tags while it is empty), as SelectTags reads them
// with each group's "<no ...>" row, kept up to date through its own insert interface, which it
// listens to from its creation to its destruction.
class CDbTagContainer : public CDbTagInterface, public CDbContainer<CDbTag>
{
public:
    explicit CDbTagContainer(NelvoDb& db);
    ~CDbTagContainer() override;
    CDbTagContainer(const CDbTagContainer&) = delete;
    CDbTagContainer& operator=(const CDbTagContainer&) = delete;

    std::string GetTypeName() const override;
    bool Fill(DbError& error) override;

    // Gives the row at index a colour (none: no colour): in the cache only, or first in the
    // database when writeToDatabase is set.
    bool SetColor(std::uint64_t index, const std::optional<std::int32_t>& color, bool writeToDatabase);

    // Every tag of every group with its preset count, without the "<no ...>" rows, straight into
    // tags; Rows and the listeners are not touched.
    bool SelectAllTags(std::vector<CDbTag>& tags, DbError& error);

    // The groups whose tags Rows holds; empty stands for all groups.
    std::vector<CDbTagGroup> TagGroupFilter;
};

} // namespace Nelvo
