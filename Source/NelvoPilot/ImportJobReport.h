#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What the log says when an import or load job has ended: one entry of a level and a text.
class ImportJobReport
{
public:
    // The counts and names of a finished job (the fields of the job result that the report reads).
    struct SJob
    {
        bool loadOnly = false;
        bool canceled = false;
        std::int32_t itemCount = 0;
        std::int32_t processedCount = 0;
        juce::StringArray importedBanks;
        juce::StringArray failedBanks;
        juce::StringArray importedPresets;
        juce::StringArray failedPresets;
        std::int32_t invalidFiles = 0;
        std::int32_t presetCount = 0;
    };

    // The job's fields from any job result record with those names.
    template <typename Result>
    static SJob FromResult(const Result& result)
    {
        return SJob{result.loadOnly,        result.canceled,
                    result.itemCount,       result.processedCount,
                    result.importedBanks,   result.failedBanks,
                    result.importedPresets, result.failedPresets,
                    result.invalidFiles,    result.presetsImportedOrLoaded};
    }

    // The sentence about the job's items; empty unless every item was processed, and for a job of
    // bank and preset files together.
    static juce::String ItemsText(const SJob& job);

    // The log entry of the finished job: its level (SLogEntry's levels) and text. The text is
    // empty for a load job without an items text (nothing is then logged).
    static std::uint8_t Compose(const SJob& job, juce::String& text);
};
