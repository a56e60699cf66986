#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// The outcome of an import or load job, handed to the listeners when the job has ended. Names are
// the full paths of files, or the names of an internal bank or program.
struct SImportResult
{
    std::int32_t itemCount = 0;      // items in the job's list at its start
    std::int32_t banksCount = 0;     // items sorted as banks ("%IB&" or ".fxb")
    std::int32_t presetsCount = 0;   // items sorted as presets ("%IP&" or ".fxp")
    std::int32_t othersCount = 0;    // all other items
    std::int32_t processedCount = 0; // items that ran to their end, and items that are neither kind
    juce::StringArray importedBanks;
    juce::StringArray failedBanks;
    juce::StringArray importedPresets;
    juce::StringArray failedPresets;
    std::int32_t invalidFiles = 0;            // items taken on and logged as neither bank nor preset
    std::int32_t presetsImportedOrLoaded = 0; // a bank's program count, or 1 per preset
    std::int32_t presetsAlreadyStored = 0;    // of presetsImportedOrLoaded, those found stored before
    std::int32_t presetsRepeatedInBanks = 0;  // of a bank's programs, those repeating an earlier one of it
    juce::StringArray storedNames;            // preset items found stored: the names they are stored under
    double averageMsPerItem = 0.0;            // of the items taken on so far
    juce::String lastBankFolder;   // empty when none was used
    juce::String lastPresetFolder; // empty when none was used
    bool canceled = false;
    // Why the job stopped before its end although the user did not cancel it ("the editor was
    // closed"); empty otherwise.
    juce::String stopCause;
    bool loadOnly = false;
    bool autoAssignTypeTags = false;
    std::int64_t typeTagId = -1; // -1: none
    std::int64_t authorId = -1; // -1: none, and for a load job
};
} // namespace Nelvo
