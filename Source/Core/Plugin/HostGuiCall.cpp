// The X11 declarations of JUCE's windowing, for JUCE's connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "HostGuiCall.h"

namespace
{
// JUCE's connection, when JUCE has opened one (nothing is opened here).
void* juceDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}


// JUCE's connection, opened now when it is not (on this thread, JUCE's message thread for the
// call).
void* openedJuceDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}
} // namespace

HostGuiCall::HostGuiCall(Kind kind) : trap(kind == Kind::BuildsEditor ? openedJuceDisplay() : juceDisplay()) {}

HostGuiCall::~HostGuiCall()
{
    // The call may have opened JUCE's connection.
    trap.Watch(juceDisplay());
    if (loop.isLastOne())
        trap.Sound();
}
