#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// A decoded progress message ("P:").
struct SImportProgress
{
    juce::String text;            // the item text, or the prompt of item 0
    std::int32_t itemNumber = 0;  // counted from 1; 0 while the job waits for Start
    std::int64_t remainingMs = 0; // estimated time still needed; 0 without an estimate
};
} // namespace Nelvo
