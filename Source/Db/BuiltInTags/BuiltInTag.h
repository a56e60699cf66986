#pragma once

#include "BuiltInTagGroup.h"

#include <cstdint>
#include <string>

namespace Nelvo
{

// One fixed tag of a built-in tag group. Its ID lies just below its group's ID times 100.
struct BuiltInTag
{
    long long ID;
    std::string Name;
    std::uint32_t Color; // ARGB, alpha in the top byte
    const BuiltInTagGroup* Group;
};

} // namespace Nelvo
