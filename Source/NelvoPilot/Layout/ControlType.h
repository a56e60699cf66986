#pragma once

#include <array>
#include <cstdint>
#include <utility>

// The styles of the control bar's layout: DEFAULTS (base values), the bar itself and its twelve
// controls. The value is the style map's key and, through ControlTypeNames, the file's element.
enum ControlType : std::uint8_t
{
    DEFAULTS = 0,
    PILOT = 1,
    FILTER_MENU = 2,
    FILTER_INFO = 3,
    FILTER_DISP = 4,
    FILTER_PREV = 5,
    FILTER_NEXT = 6,
    PRESET_MENU = 7,
    PRESET_INFO = 8,
    PRESET_DISP = 9,
    PRESET_PREV = 10,
    PRESET_NEXT = 11,
    GENERAL_MENU = 12,
    GENERAL_INFO = 13,
    ControlTypeCount = 14
};

inline constexpr std::array<const char*, ControlTypeCount> ControlTypeNames = {
    "DEFAULTS",    "PILOT",       "FILTER_MENU",  "FILTER_INFO", "FILTER_DISP",
    "FILTER_PREV", "FILTER_NEXT", "PRESET_MENU",  "PRESET_INFO", "PRESET_DISP",
    "PRESET_PREV", "PRESET_NEXT", "GENERAL_MENU", "GENERAL_INFO"};

// Standard and reduced widths of the controls (types 2 to 13); every control is 16 high.
struct ControlWidths
{
    std::uint16_t standard;
    std::uint16_t reduced;
};

inline constexpr std::array<ControlWidths, ControlTypeCount> defaultControlSizes = {{
    {0, 0},
    {0, 0},
    {40, 40},
    {75, 45},
    {160, 80},
    {15, 15},
    {15, 15},
    {40, 40},
    {45, 45},
    {160, 80},
    {15, 15},
    {15, 15},
    {40, 40},
    {15, 15},
}};
