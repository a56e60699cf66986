// One call of the host's GUI thread into the editor's side of the plug-in (effEditOpen,
// effEditIdle, effEditClose...): for the call, this thread is JUCE's message thread
// (HostEventLoop), and an X error of JUCE's connection never reaches the host's error handler
// (XErrorTrap), which in a GTK host would end the host.
#pragma once

#include "HostEventLoop.h"
#include "XErrorTrap.h"

class HostGuiCall
{
public:
    // A call that may build the editor (effEditGetRect, effEditOpen) opens JUCE's connection
    // first, when it is not open yet, so that the trap watches it for the whole call: the
    // editor's first requests go out, and their errors come back, inside that call.
    enum class Kind
    {
        Other,
        BuildsEditor
    };

    explicit HostGuiCall(Kind kind = Kind::Other);
    // When this call is the last holder of the host's thread (the last editor has closed), JUCE's
    // own message thread reads the connection from now on: every answer to what the editor asked
    // of the X server is read here first, while the trap still counts the errors (the connection
    // keeps them from the host's handler after the trap as well).
    ~HostGuiCall();

    HostGuiCall(const HostGuiCall&) = delete;
    HostGuiCall& operator=(const HostGuiCall&) = delete;

    // Dispatches every message and X event that is waiting (effEditIdle), and paints what the X
    // events that had been kept back asked for.
    void processPendingEvents();

    // The second half of processPendingEvents, on a thread that is JUCE's message thread: handles
    // the X events that Xlib has already read from JUCE's connection (which JUCE's loop leaves
    // until the server sends something more), the messages they post, and the paints they ask for.
    // Without a connection, nothing. A test program that stands in for the host calls it too.
    static void dispatchKeptBackEvents();

private:
    HostEventLoop loop;
    Nelvo::XErrorTrap trap;
};
