// A plain X11 top-level window standing in for a host's editor window, for GUI tests under Xvfb.
// No X11 types here, so tests can include it beside GoogleTest.
#pragma once

#include "MessagePump.h"

#include <functional>

namespace nelvo::test
{
class RawHost;

class HostWindow
{
public:
    // Opens the display and maps a window of this size at the screen's top left corner. valid()
    // is false when there is no display.
    HostWindow(int width, int height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool valid() const { return window != 0; }
    // The window's X11 id, as a plug-in's effEditOpen expects it in ptr.
    void* handle() const { return reinterpret_cast<void*>(window); }
    // Handles the window's pending events and waits for the server.
    void sync();
    // The colour (0xRRGGBB) the screen shows at x, y (no compositor under Xvfb: what a person sees).
    bool pixelAt(int x, int y, unsigned int& rgb);
    // What the X server knows now (one round trip, no event handling): the size of the first
    // child window of the host window and whether it is mapped. False when there is no child.
    bool childWindow(int& width, int& height, bool& mapped);
    // Gives the host window, or its first child window (the plug-in's), another size, as a host
    // does (or as a configure event of an older size would).
    void resize(int width, int height);
    bool resizeChild(int width, int height);
    // The screen bounds of the topmost viewable top-level window other than this one (a popup
    // menu that just opened); false when there is none.
    bool topmostOtherWindow(int& x, int& y, int& width, int& height);
    // The width of the widest viewable top-level window other than this one (0 when none).
    int widestOtherWindow();
    // The screen's size.
    void screenSize(int& width, int& height);

private:
    void* display = nullptr;
    unsigned long window = 0;
};

// The size of the editor as effEditGetRect gives it; 0 x 0 when it gives none.
struct EditorSize
{
    int width = 0, height = 0;
};
EditorSize askEditorSize(RawHost& host);

// Idles a plug-in's open editor as a host does, every 10 ms for the given time: effEditIdle,
// then the window's events.
void idleEditor(RawHost& host, HostWindow& window, int milliseconds);
// Idles the editor the same way until the condition holds (what a test is about to read, say a
// pixel, has been painted) or the deadline has passed; true when it held.
bool idleEditorUntil(RawHost& host, HostWindow& window, const std::function<bool()>& condition,
                     int timeoutMilliseconds = kWaitMilliseconds);

} // namespace nelvo::test
