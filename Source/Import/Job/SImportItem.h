#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// A decoded item message ("I:"): one item for the dialog to run on the message thread.
struct SImportItem
{
    bool isBank = false;
    bool isInternal = false;
    bool loadMode = false;
    bool autoAssign = false;
    std::int32_t typeId = -1;   // the type tag for imported presets, -1 for none
    std::int32_t authorId = -1; // the author to link, -1 for none
    juce::String nameOrPath;    // the job's name for an internal item, else the file's path
};
} // namespace Nelvo
