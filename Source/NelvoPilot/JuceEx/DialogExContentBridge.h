#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Qyb_JuceEx
{
// What a dialog's content implements (beside juce::Component) to talk to its DialogEx: it sends
// the action message "1" while its input is valid and changed, "0" otherwise, which enables or
// disables OK and Apply; and it answers what the title bar's close button means.
class DialogExContentBridge : public juce::ActionBroadcaster
{
public:
    ~DialogExContentBridge() override = default;

    // 0 ignores the click, 1 closes as OK, anything else closes as Cancel.
    virtual std::uint8_t closeButtonResult() { return 2; }
};
} // namespace Qyb_JuceEx
