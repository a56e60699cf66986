// Keeps the X errors of our own connections to the X server away from the host.
//
// Xlib has one error handler per process, whichever connection an error comes from. In a host
// that handler is the host's, and GTK's ends the process on any error, also on one of a plug-in's
// own connection (a window that another client destroyed while we asked about it is enough).
// While a trap exists, an X error of a display that a trap watches is noted and goes no further;
// an error of any other display (the host's own, the wrapped plug-in's) goes on to the handler
// that was installed before, as if no trap were there.
//
// The first trap that watches a display installs the handler and the last one puts back the one
// it found, so a trap belongs inside one call of the host into the plug-in, on the thread that
// makes it (the host's GUI thread, which is also JUCE's message thread then, and the only thread
// that reads our connections): the host's own changes of the handler, made on that thread between
// its calls, never race ours; a handler the host installs later becomes the one before at our
// next call; and when the host unloads the plug-in, no handler of ours is left installed. Should
// another handler have been installed above ours during a trap, it stays, and this code is kept
// loaded, as that handler may pass errors on to ours.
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

private:
    int slot = -1;
};
} // namespace Nelvo
