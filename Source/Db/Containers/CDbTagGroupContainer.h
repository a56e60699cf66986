#pragma once

#include "CDbContainer.h"
#include "CDbTagGroupInterface.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// Every row of the TagGroups table, as SelectTagGroups reads it, kept up to date through its own insert
// interface, which it listens to from its creation to its destruction.
class CDbTagGroupContainer : public CDbTagGroupInterface, public CDbContainer<CDbTagGroup>
{
public:
    explicit CDbTagGroupContainer(NelvoDb& db);
    ~CDbTagGroupContainer() override;
    CDbTagGroupContainer(const CDbTagGroupContainer&) = delete;
    CDbTagGroupContainer& operator=(const CDbTagGroupContainer&) = delete;

    std::string GetTypeName() const override;
    bool Fill(DbError& error) override;

    // Gives the row at index a colour (none: no colour): in the cache only, or first in the
    // database when writeToDatabase is set.
    bool SetColor(std::uint64_t index, const std::optional<std::int32_t>& color, bool writeToDatabase);
};

} // namespace Nelvo
