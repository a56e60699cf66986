#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// The outcome of an import or load job, handed to the listeners when the job has ended. Names are
// the full paths of files, or the names of an internal bank or program.
struct SImportResult
{
    std::int32_t itemCount = 0;
    std::int32_t processedCount = 0;
    juce::StringArray importedBanks;
    juce::StringArray failedBanks;
    juce::StringArray importedPresets;
    juce::StringArray failedPresets;
    std::int32_t invalidFiles = 0;
    std::int32_t presetsImportedOrLoaded = 0;
    juce::String lastBankFolder;   // empty when none was used
    juce::String lastPresetFolder; // empty when none was used
    bool canceled = false;
    bool loadOnly = false;
    bool autoAssignTypeTags = false;
    std::int64_t typeTagId = 0;
    std::int64_t authorId = -1; // -1: none, and for a load job
};
} // namespace Nelvo
