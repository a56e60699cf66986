/*
 * Makes plain X windows for tests on one Xlib connection, opened on first use and kept for the
 * whole process. A window exists from construction but stays unmapped until Map. Map and Destroy
 * do nothing once the id is 0, and Destroy sets it to 0, so the destructor after Destroy is
 * harmless. Each call ends in XSync, so the server has acted before the test goes on.
 */
#include "X11TestWindows.h"

#include <X11/Xlib.h>

namespace nelvo::test
{
namespace
{
Display* display()
{
    static Display* d = XOpenDisplay(nullptr);
    return d;
}
} // namespace

X11TestWindow::X11TestWindow(unsigned long parent, int x, int y, int width, int height, std::uint32_t rgb)
{
    Display* d = display();
    if (d == nullptr)
        return;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = rgb;
    // Override-redirect keeps a window manager from moving or decorating the window, so it stays
    // at x, y.
    attributes.override_redirect = True;
    const ::Window p = parent != 0 ? (::Window)parent : DefaultRootWindow(d);
    window = XCreateWindow(d, p, x, y, (unsigned)width, (unsigned)height, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XSync(d, False);
}

X11TestWindow::~X11TestWindow()
{
    Destroy();
}

void X11TestWindow::Map(bool mapped)
{
    if (window == 0)
        return;
    if (mapped)
        XMapRaised(display(), window);
    else
        XUnmapWindow(display(), window);
    XSync(display(), False);
}

void X11TestWindow::Destroy()
{
    if (window == 0)
        return;
    XDestroyWindow(display(), window);
    XSync(display(), False);
    window = 0;
}
} // namespace nelvo::test
