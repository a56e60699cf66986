// What the X server knows of how one of our windows stands to the host's windows, read and set
// on a connection of our own (PrivateXDisplay). Plain types only, so that callers need not see
// Xlib's macros. Message thread.
#pragma once

#include <vector>

namespace Nelvo
{
// Whether window can be seen: it and every window above it up to the screen are mapped. False,
// with viewable false, when there is no display or the window cannot be read (gone).
bool ReadNativeWindowViewable(unsigned long window, bool& viewable);

// Whether one of our windows can be seen, and where the server has its top-left corner on the
// screen (also inside a window manager's frame). Only the window itself is asked. False, with
// viewable false, when there is no display or the window cannot be read.
bool ReadNativeWindowPlace(unsigned long window, bool& viewable, int& x, int& y);

// Where one of our top-level windows last asked to be on the screen (its top-left corner): the
// position of its size hints (WM_NORMAL_HINTS), which JUCE sets with every move it asks for and
// a window manager places the window by. Only the window itself is asked. False when the window
// has no such position or cannot be read.
bool ReadAskedPlace(unsigned long window, int& x, int& y);

// The host's top-level window that holds window: the nearest ancestor (or window itself) that a
// window manager manages (it has WM_STATE), else, without a window manager, the ancestor right
// below the screen's root. 0 when there is none or the tree cannot be read.
unsigned long HostTopLevelWindowOf(unsigned long window);

// Tells the window manager that window belongs to owner (WM_TRANSIENT_FOR): it is kept above
// owner, not above other windows. False when that cannot be set.
bool SetTransientFor(unsigned long window, unsigned long owner);

// Raises one of our top-level windows when it lies below owner (the top-level window it belongs
// to) and no window manager has taken it into a frame of its own (a window manager keeps a window
// above the one it belongs to). Only our own window and the screen's root are asked and changed.
// False when that cannot be read or done.
bool KeepUnmanagedWindowAbove(unsigned long window, unsigned long owner);

// Raises one of our top-level windows above its siblings (a window manager is asked to). Only our
// own window is asked. False when that cannot be done.
bool RaiseOwnWindow(unsigned long window);

// Whether a window manager stacks any of our windows below the window it belongs to (owners[i]
// for windows[i]), by the stacking order of its clients that it publishes on the screen's root
// (_NET_CLIENT_LIST_STACKING). Only the root is asked. False, with any false, when there is no
// window manager that publishes it.
bool ReadAnyStackedBelowOwner(const std::vector<unsigned long>& windows, const std::vector<unsigned long>& owners,
                              bool& any);

// Where each of our top-level windows stands among the screen's top-level windows, the
// bottom one 0: by the window itself, or by the frame a window manager holds it in. -1 for a
// window that is not found there (nested deeper, or gone). Only our own windows and the screen's
// root are asked. False when there is no display or the root cannot be read.
bool ReadStackingRanks(const std::vector<unsigned long>& windows, std::vector<int>& ranks);

// Keeps window off the task bar (_NET_WM_STATE_SKIP_TASKBAR). A window manager forgets the state
// of a window that is withdrawn (hidden), so this belongs before every mapping: an unmapped
// window gets it in its state property, a mapped one asks the window manager for it. False when
// that cannot be set.
bool SetSkipTaskbar(unsigned long window);

// Asks the X server to tell the process's connection (the one held while windows follow) when
// window, or a window that holds it below the screen's root, is unmapped, destroyed or moved to
// another parent: a host that hides its window unmaps it, or a window that holds it. What the
// server then tells comes in on that connection, for TakeWatchedEvents. False when that cannot be
// asked (no display, the window is gone).
bool WatchUnmapping(unsigned long window);

// Reads every event that has come in on the process's connection: unmapped is set when a window
// watched by WatchUnmapping was unmapped or destroyed, reparented when one was moved to another
// parent (the windows that hold it are to be watched anew). Reads only what has come (no
// request); the pointer's presses among it are counted (PointerPressWatch).
void TakeWatchedEvents(bool& unmapped, bool& reparented);

// The window that holds the keyboard (the input focus): 0 for none, the screen's root when the
// keyboard follows the pointer. False when there is no display.
bool ReadKeyboardHolder(unsigned long& window);

// Whether no window holds the keyboard: the input focus is none, the pointer's window or the
// screen's root, as after the window that held it left the screen without a window manager.
// False, with unheld false, when there is no display.
bool ReadKeyboardUnheld(bool& unheld);
} // namespace Nelvo
