/*
 * Numbers the plug-in instances and counts those alive, in plain 16-bit globals.
 */
#include "InstanceCounters.h"

std::uint16_t gInstanceCounter = 0;
std::uint16_t gLiveInstanceCount = 0;

std::uint16_t NextInstanceNumber()
{
    const auto next = static_cast<std::uint16_t>(gInstanceCounter + 1);
    // 65535 wraps to 1, skipping 0.
    return next == 0 ? std::uint16_t{1} : next;
}

std::uint16_t CountInstanceCreated()
{
    gInstanceCounter = NextInstanceNumber();
    return ++gLiveInstanceCount;
}

std::uint16_t CountInstanceDestroyed()
{
    // An unmatched destroy leaves 0 rather than wrapping to 65535.
    if (gLiveInstanceCount > 0)
        --gLiveInstanceCount;
    return gLiveInstanceCount;
}
