#pragma once

#include <cstdint>
#include <string>

namespace Nelvo
{

// One of the tag groups that every presets file holds with a fixed negative ID.
struct BuiltInTagGroup
{
    long long ID;
    std::string Name;
    std::uint32_t Color; // ARGB, alpha in the top byte
};

} // namespace Nelvo
