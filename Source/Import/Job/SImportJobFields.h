#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace Nelvo
{
// The fields of a job that the import dialog (message thread) and its worker share. The dialog
// writes the files, the mode, the delay and the name before it starts the worker, and the name
// only while the worker waits for Start; the options may change while the job runs (an add dialog
// that ends late); the worker re-orders the files before its first message and writes the progress
// fraction after each item.
struct SImportJobFields
{
    juce::StringArray jobFiles;
    std::atomic<bool> jobLoadMode{false};
    // Import only: below 0 wait for Start without limit, 0 start at once, above 0 start by itself
    // after so many milliseconds.
    std::atomic<std::int32_t> jobStartDelayMs{-1};
    std::atomic<std::int32_t> jobAuthorId{-1};
    std::atomic<bool> jobAutoAssignTypes{true};
    std::atomic<std::int32_t> jobTypeId{-1};
    juce::String jobName;
    // Items done / items, 0 to 1.
    std::atomic<double> progressFraction{0.0};
};
} // namespace Nelvo
