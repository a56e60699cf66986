// A connection of our own to the X server ($DISPLAY), for reading and setting what the server
// knows of windows without touching JUCE's connection. Its X errors are noted, never fatal: a
// window may vanish between two requests. Open it for one task on the message thread and let it
// go before returning to the host. Includes Xlib: for .cpp files that use Xlib anyway.
#pragma once

#include "XErrorTrap.h"

#include <X11/Xlib.h>

#include <optional>

namespace Nelvo
{
class PrivateXDisplay
{
public:
    // display stays null when there is no X display.
    PrivateXDisplay();
    ~PrivateXDisplay();

    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

    // Waits for the server; true when every request so far succeeded.
    bool Sound() { return trap->Sound(); }

    Display* display = nullptr;

private:
    std::optional<XErrorTrap> trap;
};
} // namespace Nelvo
