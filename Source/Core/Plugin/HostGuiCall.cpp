// The X11 declarations of JUCE's windowing, for JUCE's connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "HostGuiCall.h"

#include "SharedMessageThread.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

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

// Xlib reads every event that has arrived whenever it waits for an answer of the server (JUCE
// waits so when it destroys a window, a menu's or a dialog's, and when it looks for the completion
// of its paints) and keeps those events in a queue of its own. The connection's descriptor is then
// not readable for them, and JUCE's loop, which handles a descriptor only when it is readable,
// leaves them there until the server sends something else (the pointer moving over a window).
// The exposures of what a closed menu or dialog covered are among them: those areas would keep the
// old pixels. So are the press and the release of a click that came while this thread waited (a
// window manager that takes the clicks on windows first passes both on at once when the button
// was up before it had handled the press): the click would do nothing until the pointer moved.
// Here they are handled too, and the areas they ask for are painted in the same idle.
void HostGuiCall::processPendingEvents()
{
    loop.processPendingEvents();
    dispatchKeptBackEvents();
}

void HostGuiCall::dispatchKeptBackEvents()
{
    auto* display = static_cast<::Display*>(juceDisplay());
    if (display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    // Bounded: what the handlers and the paints do may keep events coming (JUCE waits for the
    // server when it makes a new image to paint into, too).
    for (int round = 0; round < 4 && x11->xEventsQueued(display, QueuedAlready) > 0; ++round)
    {
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
        SharedMessageThread::dispatchPending();
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                peer->performAnyPendingRepaintsNow();
        x11->xFlush(display);
    }
}

HostGuiCall::HostGuiCall(Kind kind) : trap(kind == Kind::BuildsEditor ? openedJuceDisplay() : juceDisplay()) {}

HostGuiCall::~HostGuiCall()
{
    // The call may have opened JUCE's connection.
    trap.Watch(juceDisplay());
    if (loop.isLastOne())
        trap.Sound();
}
