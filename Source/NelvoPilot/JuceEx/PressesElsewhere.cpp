#include "PressesElsewhere.h"

#include "PointerPresses.h"

namespace Qyb_JuceEx
{
PressesElsewhere::PressesElsewhere(juce::Component& w) : window(w)
{
    window.addMouseListener(this, true);
}

PressesElsewhere::~PressesElsewhere()
{
    window.removeMouseListener(this);
}

void PressesElsewhere::Start()
{
    if (watch == nullptr)
        watch = std::make_unique<Nelvo::PointerPressWatch>();
    unsigned long presses = 0;
    atStart.reset();
    if (watch->Read(presses))
        atStart = presses;
    own = 0;
}

void PressesElsewhere::Stop()
{
    watch.reset();
    atStart.reset();
}

std::optional<bool> PressesElsewhere::SinceStart()
{
    unsigned long presses = 0;
    if (watch == nullptr || !atStart.has_value() || !watch->Read(presses))
        return std::nullopt;
    // The window's own presses reach it before the keyboard can leave it for their sake; one
    // made after the keyboard left may be on the screen's count and not yet on the window's,
    // and counts as a press elsewhere (as if a click had taken the keyboard).
    return presses - *atStart > own;
}
} // namespace Qyb_JuceEx
