#pragma once

namespace Nelvo
{

// Whether a chooser draws the colour strips that the colour-bar option asks for.
class CChooserOptionDisplayColors
{
public:
    bool displayColors = false;
};

} // namespace Nelvo
