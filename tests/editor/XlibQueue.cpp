// The X11 declarations of JUCE's windowing, for a look at JUCE's connection: Xlib's macros stay in
// this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "XlibQueue.h"

namespace
{
::Display* juceDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}
} // namespace

namespace nelvo::test
{
int eventsXlibHolds()
{
    auto* display = juceDisplay();
    return display != nullptr ? juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) : 0;
}

void handleEventsXlibHolds()
{
    auto* display = juceDisplay();
    for (int round = 0; round < 4 && display != nullptr && eventsXlibHolds() > 0; ++round)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
            juce::X11Symbols::getInstance()->xConnectionNumber(display));
}
} // namespace nelvo::test
