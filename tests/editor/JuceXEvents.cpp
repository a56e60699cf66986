// The X11 declarations of JUCE's windowing, for JUCE's connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceXEvents.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

void nelvo::test::handleJuceXEventsOnly()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xSync(display, False);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
}

void nelvo::test::handleXEventsOnly()
{
    handleJuceXEventsOnly();
    // A connection to the X server has a named peer (its socket's path, or a network address);
    // JUCE's own queue of posted messages is an unnamed pair of sockets.
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    const int juceConnection = display != nullptr ? juce::X11Symbols::getInstance()->xConnectionNumber(display) : -1;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        if (fd == juceConnection || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        if (peer.ss_family == AF_UNIX && length <= (socklen_t)sizeof(sa_family_t))
            continue;
        // As JUCE's loop does: a descriptor's callback runs only when something came in on it.
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 0) > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
    }
}
