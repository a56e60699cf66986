#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One tag of a given preset; ID is the tag's ID.
class CDbTagForPreset : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    long long TagGroupID = 0;

    std::string GetTypeName() const override { return "tag for preset"; }
};

} // namespace Nelvo
