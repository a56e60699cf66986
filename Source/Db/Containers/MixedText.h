#pragma once

namespace Nelvo
{

// Shown for a property whose value differs among the selected records.
inline constexpr const char* gMixedText = "mixed";

} // namespace Nelvo
