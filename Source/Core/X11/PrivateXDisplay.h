// A connection of our own to the X server ($DISPLAY), for reading and setting what the server
// knows of windows without touching JUCE's connection. Its X errors are noted, never fatal: a
// window may vanish between two requests. The process keeps one such connection while anyone
// holds one (the walk over the windows that follow the host's holds it for its life), so that
// reading windows again and again opens no connection each time; a task that finds none held
// opens one and lets it go when it ends. Message thread. Includes Xlib: for .cpp files that use
// Xlib anyway.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace Nelvo
{
class PrivateXDisplay
{
public:
    // Takes the process's connection, opening it when none is held. display stays null when there
    // is no X display or the server refuses the connection; a connection that could not be opened
    // is tried again only when tryAgain is set (once per walk, not at every read).
    explicit PrivateXDisplay(bool tryAgain = false);
    ~PrivateXDisplay();

    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

    // Waits for the server's answer to every request so far; true when none of those made since
    // this object took the connection failed (false without a connection).
    bool Sound();

    // How many connections the process has opened so far (for measurements).
    static unsigned long OpenedSoFar();

    Display* display = nullptr;

private:
    struct Connection;
    static std::shared_ptr<Connection> Take(bool tryAgain);

    std::shared_ptr<Connection> connection;
    // The serial of the first request of this task.
    unsigned long firstRequest = 0;
};
} // namespace Nelvo
