#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One tag with its group, its creation stamp and the number of presets that carry it.
class CDbTag : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    long long TagGroupID = 0;
    std::optional<std::int32_t> Color;
    std::optional<std::int32_t> TagGroupColor;
    std::string CreateUser;
    long long CreatedBy = 0;
    std::string CreatedAtLocalTime;
    long long CreatedAt = 0;
    long long PresetsCount = 0;

    std::string GetTypeName() const override { return "tag"; }
};

} // namespace Nelvo
