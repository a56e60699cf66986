#pragma once

#include <string>

namespace Nelvo
{

// A preset's ID with its name as the database holds it (UTF-8).
struct PresetIdAndName
{
    long long ID = 0;
    std::string Name;
};

} // namespace Nelvo
