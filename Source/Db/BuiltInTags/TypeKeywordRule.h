#pragma once

#include <string>
#include <vector>

namespace Nelvo
{

// Fires on a lower-cased preset name that contains Keyword and none of the Exclusions.
struct TypeKeywordRule
{
    std::string Keyword;
    std::vector<std::string> Exclusions;
};

} // namespace Nelvo
