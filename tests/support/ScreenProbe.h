// Reads what the X server shows (the root window's pixels: with no compositor, exactly what a
// person sees), for GUI tests under Xvfb. Plain functions without X11 types, so that tests can
// include this beside JUCE and GoogleTest (Xlib's macros clash with both).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nelvo::test
{
// Makes a bare X server (Xvfb without a window manager) safe for JUCE windows in a test
// process: JUCE looks up the window-manager atoms (WM_STATE, WM_PROTOCOLS, _NET_WM_STATE ...)
// only if they exist and then uses atom 0 in requests (BadAtom); and outside a JUCEApplication it
// installs no X error handler, so Xlib's default handler ends the process on the first error.
// This creates those atoms on a connection kept open for the life of the process (so that the
// server does not reset and forget them) and installs an X error handler that prints the error
// and carries on. Idempotent; does nothing without a display. JuceHost calls it first.
void prepareX11ForJuce();

// The number of X errors the handler installed by prepareX11ForJuce has seen.
int x11ErrorCount();

// True when an X display can be opened ($DISPLAY set and reachable).
bool haveDisplay();

// True when the X server shows the window (a JUCE peer's native handle): mapped, with every
// ancestor mapped. Until then nothing painted into it reaches the screen, and no input reaches it.
bool windowIsViewable(void* nativeWindow);

// True when a top-level window that was hidden is gone from the screen for the window manager too:
// unmapped, a child of the root again (a window manager's frame let go of it), and its WM_STATE
// removed or Withdrawn. Without a window manager, true once the window is unmapped. The frame of a
// window that is not withdrawn yet may still stand on the screen and take the clicks there.
bool windowIsWithdrawn(void* nativeWindow);

// Xvfb keeps the contents of every window and restores them itself when a window above goes;
// a display without that (most desktops) tells the window to paint the uncovered area again. This
// makes the window (a JUCE peer's native handle) one that is told so. False without a display.
bool withoutBackingStore(void* nativeWindow);

// True when a JUCE window (a top-level juce::Component) shows and the X server shows it too.
template <typename Window>
bool isOnScreen(Window& window)
{
    auto* peer = window.getPeer();
    return window.isShowing() && peer != nullptr && windowIsViewable(peer->getNativeHandle());
}

// The colour (0xRRGGBB) at screen position x, y; false when there is no display or the position
// is off screen.
bool readScreenPixel(int x, int y, uint32_t& rgb);

// Saves the screen rectangle as a binary PPM (P6); false on failure.
bool saveScreenRect(int x, int y, int width, int height, const std::string& path);

// The screen rectangle's pixels, row by row, as 0xRRGGBB; false when there is no display or the
// rectangle is not wholly on screen.
bool grabScreenRect(int x, int y, int width, int height, std::vector<uint32_t>& pixels);

// Input as a person gives it, through the X server's test extension (the events reach whichever
// window is under the pointer or has the X focus). Buttons: 1 left, 2 middle, 3 right. Key names
// are X keysym names ("Escape", "Return", "a", "Alt_L"). False without a display or the extension.
bool fakeMouseMove(int screenX, int screenY);
bool fakeMouseButton(int button, bool down);
bool fakeKey(const char* keysymName, bool down);

// Returns once a running window manager has handled what the server told it so far (maps,
// unmaps, focus changes of our windows): it is asked for a new window's frame extents, and it
// answers in turn. A click given before that may meet a window manager still busy with a window
// that comes or goes, as no person's click does. True at once without a window manager; false
// when one does not answer within waitMilliseconds.
bool windowManagerCaughtUp(int waitMilliseconds);
// True while a window manager runs on the display (it names its check window on the root).
bool windowManagerRuns();
// After a window manager of the test's own was killed: the root no longer names its check window.
void forgetWindowManager();

// What the drag source of fakeFileDrop heard from the window it dropped on.
struct FileDropAnswers
{
    bool status = false;   // the window answered the drag's position
    bool accepted = false; // and said that it takes the drop there
    bool finished = false; // it told the source that the drop has ended
};

// Drags files (absolute paths) from a drag source of the test's own, as a file manager does
// (XDnD with "text/uri-list"), onto the X window nativeWindow (a JUCE peer's native handle) and
// drops them at the screen position x, y. pump runs the program's message loop for a moment; it is
// called until the window has answered each step, or until waitMilliseconds have passed.
FileDropAnswers fakeFileDrop(void* nativeWindow, int screenX, int screenY,
                             const std::vector<std::string>& paths, const std::function<void()>& pump,
                             int waitMilliseconds);

// Gives a window (a native handle) the X server's keyboard focus, as a window manager or a host
// gives it.
bool setKeyboardFocus(void* nativeWindow);

// Maps or unmaps a window (a native handle) from a connection of the test's own, as a host shows
// and hides its plug-in window. False without a display.
bool mapWindow(void* nativeWindow, bool mapped);

// True when the screen's top-level window that holds upper (the window itself, or a window
// manager's frame around it) is stacked above the one that holds lower (native handles). False
// when either is not found among the screen's top-level windows.
bool stackedAbove(void* upper, void* lower);

// True when the X server gives the keyboard to the window (a native handle). Read on a connection
// of the test's own, so that JUCE's connection keeps its events for JUCE's loop.
bool hasKeyboardFocus(void* nativeWindow);
}
