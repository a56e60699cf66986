#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One preset as the preset lists show it.
class CDbPreset : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    std::uint8_t Rating = 0;

    std::string GetTypeName() const override { return "preset"; }
};

} // namespace Nelvo
