/*
 * Gives GUI tests a bare X11 top-level window and reads back what the X server knows about it and
 * about the screen. The display is kept as void* so the header needs no X11 types; each method
 * casts it back and returns early with false, 0 or nothing when the constructor found no display.
 * Queries ask the server in one round trip without handling events, while sync drains events and
 * waits for the server. The free functions idle a plug-in's open editor through RawHost every 10
 * ms, syncing this window in between.
 */
#include "HostWindow.h"

#include "RawHost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nelvo::test
{

namespace
{
// Like any host, survive X errors of plug-in code (JUCE installs no handler inside a plug-in, and
// without a window manager some of its atoms do not exist).
int ignoreXError(Display*, XErrorEvent*)
{
    // Returning 0 drops the error; the handler is set for the whole process, so it covers every X
    // connection the program opens.
    return 0;
}

// The children of parent, bottom to top; none when the server cannot tell.
std::vector<Window> childrenOf(Display* d, Window parent)
{
    Window root = 0, itsParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree returns 0 on failure; on success children is a list in stacking order that must
    // go back through XFree, which is why it is copied first.
    if (XQueryTree(d, parent, &root, &itsParent, &children, &count) == 0)
        return {};
    std::vector<Window> list(children, children + count);
    if (children != nullptr)
        XFree(children);
    return list;
}
} // namespace

HostWindow::HostWindow(int width, int height)
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;

    // display stays null until the open succeeds, so every other method's null check also covers a
    // failed constructor.
    display = d;
    XSetErrorHandler(ignoreXError);
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    // override_redirect keeps any window manager from moving or decorating the window, so it stays
    // at 0, 0 with the given size.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d, screen);
    window =
        XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, window);
    XSync(d, False);
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;

    auto* d = static_cast<Display*>(display);
    if (window != 0)
        XDestroyWindow(d, window);
    XCloseDisplay(d);
}

void HostWindow::sync()
{
    if (display == nullptr)
        return;

    auto* d = static_cast<Display*>(display);
    // Each pending event is read and dropped; XSync then flushes requests and waits until the
    // server has processed them.
    while (XPending(d) > 0)
    {
        XEvent event;
        XNextEvent(d, &event);
    }
    XSync(d, False);
}

bool HostWindow::pixelAt(int x, int y, unsigned int& rgb)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    // Reading from the root window gives the screen's contents at x, y, whichever window painted
    // them.
    XImage* image = XGetImage(d, RootWindow(d, DefaultScreen(d)), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    // The mask keeps the low 24 bits, e.g. a pixel value 0xFF336699 gives 0x336699.
    rgb = (unsigned int)(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

bool HostWindow::childWindow(int& width, int& height, bool& mapped)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    const auto children = childrenOf(d, window);
    XWindowAttributes attributes{};
    // children[0] is the bottom-most child in stacking order; a child that is mapped but not
    // viewable still counts as mapped below.
    if (children.empty() || XGetWindowAttributes(d, children[0], &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    mapped = attributes.map_state != IsUnmapped;
    return true;
}

void HostWindow::resize(int width, int height)
{
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*>(display);
    XResizeWindow(d, window, (unsigned)width, (unsigned)height);
    XSync(d, False);
}

bool HostWindow::resizeChild(int width, int height)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    const auto children = childrenOf(d, window);
    if (!children.empty())
        XResizeWindow(d, children[0], (unsigned)width, (unsigned)height);
    XSync(d, False);
    return !children.empty();
}

bool HostWindow::topmostOtherWindow(int& x, int& y, int& width, int& height)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    bool found = false;
    // Bottom to top: the last viewable one is the topmost.
    for (const Window child : childrenOf(d, DefaultRootWindow(d)))
    {
        XWindowAttributes attributes{};
        if (child == window || XGetWindowAttributes(d, child, &attributes) == 0
            || attributes.map_state != IsViewable)
            continue;
        // Each later match overwrites the outputs, so they end holding the topmost viewable
        // window, and stay untouched when none matches.
        x = attributes.x;
        y = attributes.y;
        width = attributes.width;
        height = attributes.height;
        found = true;
    }
    return found;
}

int HostWindow::widestOtherWindow()
{
    if (display == nullptr)
        return 0;

    auto* d = static_cast<Display*>(display);
    int widest = 0;
    for (const Window child : childrenOf(d, DefaultRootWindow(d)))
    {
        XWindowAttributes attributes{};
        if (child != window && XGetWindowAttributes(d, child, &attributes) != 0
            && attributes.map_state == IsViewable && attributes.width > widest)
            widest = attributes.width;
    }
    return widest;
}

void HostWindow::screenSize(int& width, int& height)
{
    width = height = 0;
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*>(display);
    width = DisplayWidth(d, DefaultScreen(d));
    height = DisplayHeight(d, DefaultScreen(d));
}

EditorSize askEditorSize(RawHost& host)
{
    ERect* rect = nullptr;
    // effEditGetRect writes a pointer to the plug-in's ERect into ptr; a zero answer or a null
    // pointer yields 0 x 0. E.g. left 0, right 640, top 0, bottom 480 gives 640 x 480.
    if (host.dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return {};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

void idleEditor(RawHost& host, HostWindow& window, int milliseconds)
{
    // The deadline is checked before each pass, so 0 or a negative time runs no pass, and a pass
    // starting just before the end can overrun by one dispatch, sync and 10 ms sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        host.dispatch(effEditIdle);
        window.sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool idleEditorUntil(RawHost& host, HostWindow& window, const std::function<bool()>& condition,
                     int timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        // The condition is read after each idle and sync, so at least one pass runs even with a
        // zero timeout, and a condition met in the last pass still counts.
        host.dispatch(effEditIdle);
        window.sync();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace nelvo::test
