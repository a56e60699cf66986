#pragma once

#include "CDbBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{

// One author of a given preset; ID is the author's ID.
class CDbAuthorForPreset : public CDbBase<long long>
{
public:
    using CDbBase<long long>::CDbBase;

    std::string GetTypeName() const override { return "author for preset"; }
};

} // namespace Nelvo
