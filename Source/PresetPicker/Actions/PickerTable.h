#pragma once

#include <cstdint>

// The picker's tables, as the menus and drops tell them apart.
enum class PickerTable : std::uint8_t
{
    None,
    TagGroups,
    Tags,
    Ratings,
    Authors,
    Banks,
    Presets
};
