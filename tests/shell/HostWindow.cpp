/*
 * Opens an X display and a borderless, black, override-redirect window that serves as a host's
 * editor frame. Tests then inspect what a plug-in does with it: one screen pixel, the size and
 * mapping of the window's first child, and other top-level windows. The Display is kept as an
 * untyped pointer and cast back in each method. When XOpenDisplay failed, every method does
 * nothing, returns false or returns 0. The free functions keep an open editor running by calling
 * effEditIdle, draining the window's events and sleeping 10 ms each round.
 */
#include "HostWindow.h"

#include "RawHost.h"

#include <chrono>
#include <string>
#include <thread>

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
    // Returning lets Xlib carry on, where the default handler would end the process.
    return 0;
}
} // namespace

HostWindow::HostWindow(int width, int height)
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;

    display = d;
    // The handler is process-wide, so it also covers errors on the plug-in's own X connection.
    XSetErrorHandler(ignoreXError);
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from moving, resizing or decorating the window, so
    // it stays at 0,0 with the size asked for.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d, screen);
    window =
        XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, window);
    // Waits until the server has handled the create and map requests, so a plug-in that embeds
    // right after construction finds the window.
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
    // Queued events are read and dropped. The XSync after the loop then waits until the server has
    // handled every request sent so far.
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
    // Reads from the root window, so the pixel is whatever is on screen at that point, whichever
    // window covers it.
    XImage* image = XGetImage(d, RootWindow(d, DefaultScreen(d)), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    // Keeps only the low 24 bits of the pixel value.
    rgb = (unsigned int)(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

bool HostWindow::childWindow(int& width, int& height, bool& mapped)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, window, &root, &parent, &children, &count) == 0)
        return false;

    bool found = false;
    if (count > 0)
    {
        XWindowAttributes attributes{};
        // Only the first child listed is inspected. XQueryTree lists children bottom to top, so
        // with several children this is the lowest one.
        if (XGetWindowAttributes(d, children[0], &attributes) != 0)
        {
            width = attributes.width;
            height = attributes.height;
            // Any state other than IsUnmapped counts as mapped, so a child that is mapped but not
            // viewable still counts.
            mapped = attributes.map_state != IsUnmapped;
            found = true;
        }
    }
    // Xlib allocates the child list, so it is released with XFree whether or not a child was
    // found.
    if (children != nullptr)
        XFree(children);
    return found;
}

void HostWindow::resize(int width, int height)
{
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*>(display);
    // Only the host window changes size; an embedded child keeps its own size.
    XResizeWindow(d, window, (unsigned)width, (unsigned)height);
    XSync(d, False);
}

bool HostWindow::resizeChild(int width, int height)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, window, &root, &parent, &children, &count) == 0)
        return false;
    if (count > 0)
        XResizeWindow(d, children[0], (unsigned)width, (unsigned)height);
    if (children != nullptr)
        XFree(children);
    XSync(d, False);
    return count > 0;
}

bool HostWindow::topmostOtherWindow(int& x, int& y, int& width, int& height)
{
    if (display == nullptr)
        return false;

    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Walks the root's children, the top-level windows, leaving out this one, e.g. a separate
    // window a plug-in opened.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
        return false;

    bool found = false;
    // Bottom to top: the last viewable one is the topmost.
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        // On a miss the output references keep whatever they held before.
        if (children[i] == window || XGetWindowAttributes(d, children[i], &attributes) == 0
            || attributes.map_state != IsViewable)
            continue;
        x = attributes.x;
        y = attributes.y;
        width = attributes.width;
        height = attributes.height;
        found = true;
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

int HostWindow::widestOtherWindow()
{
    if (display == nullptr)
        return 0;

    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
        return 0;

    // The result is 0 both when no other window is viewable and when no display is open.
    int widest = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (children[i] != window && XGetWindowAttributes(d, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && attributes.width > widest)
            widest = attributes.width;
    }
    if (children != nullptr)
        XFree(children);
    return widest;
}

void idleEditor(RawHost& host, HostWindow& window, int milliseconds)
{
    // Runs until the deadline at about one idle per 10 ms: 100 ms gives roughly ten idles, and 0
    // or less gives none.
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
        // Idle and sync come before the check, so the condition sees the state after the latest
        // idle. It is checked at least once, even with a timeout of 0.
        host.dispatch(effEditIdle);
        window.sync();
        if (condition())
            return true;
        // The deadline is tested after the condition, so a condition met in the last round still
        // returns true.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace nelvo::test
