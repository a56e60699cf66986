#pragma once

#include "CDbContainer.h"
#include "CDbAuthorInterface.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// Every row of the Authors table, as SelectAuthors reads it, kept up to date through its own insert
// interface, which it listens to from its creation to its destruction.
class CDbAuthorContainer : public CDbAuthorInterface, public CDbContainer<CDbAuthor>
{
public:
    explicit CDbAuthorContainer(NelvoDb& db);
    ~CDbAuthorContainer() override;
    CDbAuthorContainer(const CDbAuthorContainer&) = delete;
    CDbAuthorContainer& operator=(const CDbAuthorContainer&) = delete;

    std::string GetTypeName() const override;
    bool Fill(DbError& error) override;

    // Gives the row at index a colour (none: no colour): in the cache only, or first in the
    // database when writeToDatabase is set.
    bool SetColor(std::uint64_t index, const std::optional<std::int32_t>& color, bool writeToDatabase);
};

} // namespace Nelvo
