#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One bank; an absent author is AuthorID 0 with an empty AuthorName.
class CDbBank : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    long long AuthorID = 0;
    std::string AuthorName;
    std::string Comment;
    std::uint8_t Rating = 0;
    std::optional<std::int32_t> Color;
    std::string ImportUser;
    long long ImportedBy = 0;
    std::string ImportedAtLocalTime;
    long long ImportedAt = 0;

    std::string GetTypeName() const override { return "bank"; }
};

} // namespace Nelvo
