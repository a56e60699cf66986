#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// What the import of one job item found besides what it stored: presets that the presets file
// held before the item, and programs of a bank that repeat an earlier program of the same bank
// (stored once, listed at each position).
struct SImportItemFindings
{
    std::int32_t alreadyStored = 0;  // presets found stored before the item (not added again)
    std::int32_t repeatedInBank = 0; // programs equal to an earlier program of the same bank
    juce::String storedName;         // a single preset found stored: the name it is stored under
};
} // namespace Nelvo
