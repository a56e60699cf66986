// Keeps the X errors of our own connections to the X server away from the host.
//
// Xlib has one error handler per process, whichever connection an error comes from. In a host
// that handler is the host's, and GTK's ends the process on any error, also on one of a plug-in's
// own connection (a window that another client destroyed while we asked about it is enough). A
// host may set that handler at any moment and from any thread (Ardour's GTK thread sets it again
// and again while its plug-in GUI thread calls the editor), so no handler of ours installed there
// could keep our errors from it. Our connections keep their errors to themselves instead: before
// Xlib hands an error to the process's handler it asks the connection's own hook for that error
// code (the one Xlib extensions convert their errors with), and on a connection a trap has watched
// that hook takes every error, whatever the process's handler is then. Errors of other connections
// (the host's own, the wrapped plug-in's) never meet the hook and reach the process's handler as
// before.
//
// The hook stays with the connection until the connection is closed: an error that arrives after
// the trap (JUCE's own message thread reading JUCE's connection while no editor is open) is
// dropped too. While a trap watches the connection, it counts the errors (Sound). An error of an
// extension's request that comes while a handler of the plug-in's own code is the process's
// handler goes to that handler: JUCE sets one for the length of its probe of shared memory, on the
// thread that reads the connection, and learns so what it asked.
#pragma once

namespace Nelvo
{
class XErrorTrap
{
public:
    // display: an Xlib Display* of our own to watch (void*, so that callers need not see Xlib's
    // macros). A trap given null does nothing (and touches no X library) until it watches one.
    explicit XErrorTrap(void* display);
    ~XErrorTrap();

    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Watches a display from now on (one that was opened after the trap was made); does nothing
    // when the trap already watches one or display is null.
    void Watch(void* display);

    // Waits until the X server has answered every request of the watched display; true when none
    // of them failed since the trap began to watch it (false when it watches none).
    bool Sound();

    // Waits until the X server has answered every request of the watched display (only when Xlib
    // has not read every answer yet); true when none of the requests from serial request on
    // failed (false when it watches none).
    bool SoundSince(unsigned long request);

    // Frees what is kept of a display that has been closed (its hook went with it).
    static void Forget(void* display);

private:
    int slot = -1;
};
} // namespace Nelvo
