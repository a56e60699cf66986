#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One author with the parts of the name, the creation stamp and the numbers of banks and
// presets that name the author.
class CDbAuthor : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    std::string FirstName;
    std::string MiddleName;
    std::string LastName;
    std::string Company;
    std::string Comment;
    std::uint8_t Rating = 0;
    std::optional<std::int32_t> Color;
    std::string CreateUser;
    long long CreatedBy = 0;
    std::string CreatedAtLocalTime;
    long long CreatedAt = 0;
    long long BanksCount = 0;
    long long PresetsCount = 0;

    std::string GetTypeName() const override { return "author"; }

    // Equal when the ID, the name and its parts, the company and the comment are equal byte for
    // byte; rating, colour, stamps and counts are not compared.
    bool operator==(const CDbAuthor& other) const;
};

} // namespace Nelvo
