// Presses of the pointer's buttons anywhere on the screen, in any program's window, as the X
// server reports them to the process's connection (PrivateXDisplay) through XInput 2's raw events.
// A window that loses the keyboard can so tell a click elsewhere from a program that moved the
// keyboard on its own: a click reaches the server before anything it makes a program do.
// Plain types only, so that callers need not see Xlib's macros. Message thread.
#pragma once

#include <memory>

namespace Nelvo
{
class PrivateXDisplay;

class PointerPressWatch
{
public:
    // Holds the process's connection and has the server report every press to it from now on,
    // for as long as any watch lives. Without XInput 2 (or libXi) the watch knows nothing.
    PointerPressWatch();
    ~PointerPressWatch();

    PointerPressWatch(const PointerPressWatch&) = delete;
    PointerPressWatch& operator=(const PointerPressWatch&) = delete;

    // How many presses of buttons 1 to 3 the server has reported to the process so far, every
    // press it handled before this call included (it waits for the server's answer to a request
    // made now). The wheel's buttons are not presses. False when that is not known.
    bool Read(unsigned long& presses);

private:
    std::unique_ptr<PrivateXDisplay> connection;
    bool watching = false;
};

// Counts a press among the events read from the process's connection (void*: an XEvent*), for
// whoever reads that connection's events. Wants the event's data fetched (XGetEventData).
void CountPointerPress(void* display, void* event);
} // namespace Nelvo
