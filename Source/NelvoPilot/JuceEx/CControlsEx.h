#pragma once

#include <cstdint>

// Border thicknesses of the image controls. Uniform mode (every side -1): allSides is the
// thickness of an outline around the whole control. Otherwise each side is its own value when
// not negative, else allSides.
class CControlsEx
{
public:
    std::int8_t allSides = 0;
    std::int8_t top = -1;
    std::int8_t left = -1;
    std::int8_t bottom = -1;
    std::int8_t right = -1;
};
