#pragma once

#include "TypeKeywordRule.h"

#include <string>
#include <vector>

namespace Nelvo
{

// How one built-in type tag is guessed from a preset name: its keyword rules, tried in order, and
// an optional case-sensitive suffix of the unchanged name (empty when the tag has none).
struct TypeTagRule
{
    const std::vector<TypeKeywordRule>* Rules;
    std::string Suffix;
};

} // namespace Nelvo
