#pragma once

#include "PresetIdAndName.h"
#include "PresetTagsMap.h"

#include <vector>

namespace Nelvo
{

// Guesses the built-in "Category" and "Expression" tags of each preset from its name. Presets
// without a guessed tag get no entry; of two entries with one preset ID the first wins.
// Reads no database and cannot fail.
void AutoTagType(const std::vector<PresetIdAndName>& presets, PresetTagsMap& out);

} // namespace Nelvo
