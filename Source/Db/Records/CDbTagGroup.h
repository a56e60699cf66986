#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One tag group with its creation stamp and the number of its tags.
class CDbTagGroup : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    std::optional<std::int32_t> Color;
    std::string CreateUser;
    long long CreatedBy = 0;
    std::string CreatedAtLocalTime;
    long long CreatedAt = 0;
    long long TagsCount = 0;

    std::string GetTypeName() const override { return "tag group"; }
};

} // namespace Nelvo
