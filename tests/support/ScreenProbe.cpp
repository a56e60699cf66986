#include "ScreenProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace nelvo::test
{
namespace
{
// Xvfb (without -noreset) refuses connections for a moment while it resets after its last
// client left: try for a second.
Display* openDisplay()
{
    if (std::getenv("DISPLAY") == nullptr)
        return nullptr;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (Display* d = XOpenDisplay(nullptr))
            return d;
        usleep(50 * 1000);
    }
    return nullptr;
}

struct DisplayHandle
{
    Display* d = openDisplay();
    ~DisplayHandle()
    {
        if (d != nullptr)
            XCloseDisplay(d);
    }
};

XImage* grab(Display* d, int x, int y, int width, int height)
{
    const int screen = DefaultScreen(d);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(d, screen)
        || y + height > DisplayHeight(d, screen))
        return nullptr;
    XSync(d, False);
    return XGetImage(d, RootWindow(d, screen), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}
int gErrorCount = 0;

int printingErrorHandler(Display* d, XErrorEvent* e)
{
    char text[128] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error (ignored by the test's handler): %s, request %d.%d, resource 0x%lx\n", text,
                 (int)e->request_code, (int)e->minor_code, (unsigned long)e->resourceid);
    ++gErrorCount;
    return 0;
}
} // namespace

void prepareX11ForJuce()
{
    static Display* keep = nullptr;
    static bool done = false;
    if (done)
        return;
    done = true;
    if (std::getenv("DISPLAY") == nullptr)
        return;
    keep = openDisplay();
    if (keep == nullptr)
        return;
    static const char* const names[] = {"WM_PROTOCOLS",
                                        "WM_TAKE_FOCUS",
                                        "WM_DELETE_WINDOW",
                                        "_NET_WM_PING",
                                        "WM_CHANGE_STATE",
                                        "WM_STATE",
                                        "_NET_WM_WINDOW_TYPE",
                                        "_NET_WM_STATE",
                                        "_NET_WM_STATE_HIDDEN",
                                        "_NET_WM_STATE_FULLSCREEN",
                                        "_NET_FRAME_EXTENTS",
                                        "_NET_WORKAREA",
                                        "_MOTIF_WM_HINTS",
                                        "_NET_WM_WINDOW_TYPE_NORMAL",
                                        "_NET_WM_WINDOW_TYPE_DIALOG",
                                        "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                        "_NET_WM_WINDOW_TYPE_COMBO",
                                        "_NET_WM_STATE_SKIP_TASKBAR",
                                        "_NET_WM_STATE_ABOVE"};
    for (const char* n : names)
        XInternAtom(keep, n, False);
    XSync(keep, False);
    XSetErrorHandler(printingErrorHandler);
}

int x11ErrorCount()
{
    return gErrorCount;
}

bool haveDisplay()
{
    DisplayHandle h;
    return h.d != nullptr;
}

bool windowIsViewable(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(h.d, (Window)(uintptr_t)nativeWindow, &attributes) != 0
           && attributes.map_state == IsViewable;
}

bool withoutBackingStore(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    XSetWindowAttributes attributes{};
    attributes.backing_store = NotUseful;
    XChangeWindowAttributes(h.d, (Window)(uintptr_t)nativeWindow, CWBackingStore, &attributes);
    XSync(h.d, False);
    return true;
}

bool readScreenPixel(int x, int y, uint32_t& rgb)
{
    DisplayHandle h;
    if (h.d == nullptr)
        return false;
    XImage* image = grab(h.d, x, y, 1, 1);
    if (image == nullptr)
        return false;
    rgb = (uint32_t)(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

bool saveScreenRect(int x, int y, int width, int height, const std::string& path)
{
    DisplayHandle h;
    if (h.d == nullptr)
        return false;
    XImage* image = grab(h.d, x, y, width, height);
    if (image == nullptr)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr)
    {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
            {
                const unsigned long p = XGetPixel(image, col, row);
                const unsigned char px[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                             (unsigned char)p};
                std::fwrite(px, 1, 3, f);
            }
        std::fclose(f);
    }
    XDestroyImage(image);
    return f != nullptr;
}
bool grabScreenRect(int x, int y, int width, int height, std::vector<uint32_t>& pixels)
{
    DisplayHandle h;
    if (h.d == nullptr)
        return false;
    XImage* image = grab(h.d, x, y, width, height);
    if (image == nullptr)
        return false;
    pixels.resize((size_t)width * (size_t)height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            pixels[(size_t)row * (size_t)width + (size_t)col] =
                (uint32_t)(XGetPixel(image, col, row) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

namespace
{
bool haveTestExtension(Display* d)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor) != 0;
}
} // namespace

bool fakeMouseMove(int screenX, int screenY)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    XTestFakeMotionEvent(h.d, -1, screenX, screenY, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool fakeMouseButton(int button, bool down)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    XTestFakeButtonEvent(h.d, (unsigned)button, down ? True : False, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool fakeKey(const char* keysymName, bool down)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    const KeySym sym = XStringToKeysym(keysymName);
    if (sym == NoSymbol)
        return false;
    const KeyCode code = XKeysymToKeycode(h.d, sym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(h.d, code, down ? True : False, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool setKeyboardFocus(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    XSetInputFocus(h.d, (Window)(uintptr_t)nativeWindow, RevertToParent, CurrentTime);
    XSync(h.d, False);
    return true;
}
} // namespace nelvo::test
