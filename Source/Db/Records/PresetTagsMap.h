#pragma once

#include <map>
#include <vector>

namespace Nelvo
{

// Preset ID -> the IDs of the tags to link to that preset, ordered by preset ID.
using PresetTagsMap = std::map<long long, std::vector<long long>>;

} // namespace Nelvo
