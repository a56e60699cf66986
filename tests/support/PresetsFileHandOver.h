// The bar opens its presets file on a thread of its own and takes it over on its retry timer, some
// time after the editor was made. A test that reads the bar's lists, picker, layout or file waits
// for that hand-over first, with this one wait.
#pragma once

#include "MessagePump.h"
#include "NelvoPilot.h"

namespace nelvo::test
{
// True once no opening of the bar's presets file is under way: the bar has taken the file over, or
// the opening has ended without it (the bar then works with the plug-in's programs).
inline bool presetsFileSettled(const NelvoPilot& bar)
{
    return !bar.openingRetry.isTimerRunning() && !bar.presetsFileOpening.Started();
}

// Runs the messages until the bar's opening has settled, calling step before each look (what a
// host does beside JUCE's loop); false when the deadline passed first.
template <typename Step>
bool awaitPresetsFileSettled(const NelvoPilot& bar, Step step)
{
    return runMessagesUntil(
        [&]
        {
            step();
            return presetsFileSettled(bar);
        },
        kOpeningMilliseconds);
}

inline bool awaitPresetsFileSettled(const NelvoPilot& bar)
{
    return awaitPresetsFileSettled(bar, [] {});
}
} // namespace nelvo::test
