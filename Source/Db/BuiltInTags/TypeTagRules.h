#pragma once

#include "TypeKeywordRule.h"
#include "TypeTagRule.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Nelvo
{

// The nineteen keyword lists; the order of the rules within a list matters.
extern const std::array<std::vector<TypeKeywordRule>, 19> TypeKeywordRuleLists;

// Built-in category tag ID -> its rule (all sixteen category tags).
extern const std::map<std::int16_t, TypeTagRule> CategoryTypeTagRules;
// Built-in expression tag ID -> its rule (-201, -202, -203; "Velocity" has none).
extern const std::map<std::int16_t, TypeTagRule> ExpressionTypeTagRules;

} // namespace Nelvo
