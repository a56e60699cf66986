#pragma once

namespace Nelvo
{

// Whether a chooser draws its counts (the counters option).
class CChooserOptionDisplayCounts
{
public:
    bool displayCounts = false;
};

} // namespace Nelvo
