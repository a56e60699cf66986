#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// What the import of one job item found besides what it stored: presets that the presets file
// held before the item, and programs of a bank that repeat an earlier program of the same bank
// (stored once, listed at each position), or a presets file that another connection held.
struct SImportItemFindings
{
    std::int32_t alreadyStored = 0;  // presets found stored before the item (not added again)
    std::int32_t repeatedInBank = 0; // programs equal to an earlier program of the same bank
    juce::String storedName;         // a single preset found stored: the name it is stored under
    // The item's transaction could not begin or commit because another connection held the
    // presets file for longer than the busy time-out: nothing was written and nothing logged, so
    // that the item can run again later. busyFailure: the Error it would have logged, for the
    // caller to log when it gives the item up.
    bool fileBusy = false;
    juce::String busyFailure;
};
} // namespace Nelvo
