#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One user of the presets file; Name holds the user name.
class CDbUser : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    std::string MachineName;
    std::string RegionCode;
    std::string DisplayName;

    std::string GetTypeName() const override { return "user"; }
};

} // namespace Nelvo
