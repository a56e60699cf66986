/*
 * Gives tests small probes on an X display: whether a display and a window manager are there,
 * window state, focus and stacking, screen pixels, faked input through XTest, and a faked XDND
 * file drop. Most functions open their own connection through DisplayHandle, which closes it when
 * it goes out of scope, and call XSync before returning so the server has handled their requests
 * before the test looks. prepareX11ForJuce is the exception: it keeps one connection open for the
 * rest of the process and installs an error handler that prints and counts X errors instead of the
 * Xlib default, which exits. Window arguments arrive as void* and are cast to an X Window id.
 */
#include "ScreenProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace nelvo::test
{
namespace
{
// Xvfb (without -noreset) refuses connections for a moment while it resets after its last
// client left: try for a second.
Display* openDisplay()
{
    // Without DISPLAY there is nothing to connect to, so the retry loop is skipped.
    if (std::getenv("DISPLAY") == nullptr)
        return nullptr;
    // 20 attempts 50 ms apart give about one second in all.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (Display* d = XOpenDisplay(nullptr))
            return d;
        usleep(50 * 1000);
    }
    return nullptr;
}

// Opens a connection when built (null when none could be opened) and closes it when it goes out of
// scope, so each probe below works on its own short-lived connection.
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
    // The rectangle must lie wholly on the screen; a grab that reaches past an edge returns null
    // here instead of going to the server. Example: on a screen 1024 wide, x 1000 with width 30
    // ends at 1030 and is refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(d, screen)
        || y + height > DisplayHeight(d, screen))
        return nullptr;
    XSync(d, False);
    // ZPixmap with AllPlanes makes XGetPixel return whole pixel values; the caller must
    // XDestroyImage the result.
    return XGetImage(d, RootWindow(d, screen), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}
// How many X errors printingErrorHandler has seen since it was installed; read by x11ErrorCount().
int gErrorCount = 0;

int printingErrorHandler(Display* d, XErrorEvent* e)
{
    char text[128] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error (ignored by the test's handler): %s, request %d.%d, resource 0x%lx\n", text,
                 (int)e->request_code, (int)e->minor_code, (unsigned long)e->resourceid);
    ++gErrorCount;
    // Returning 0 lets the program go on after the error instead of ending it.
    return 0;
}
} // namespace

void prepareX11ForJuce()
{
    static Display* keep = nullptr;
    static bool done = false;
    // done is set before the DISPLAY check, so only the first call does anything, even when that
    // call found no display.
    if (done)
        return;
    done = true;
    if (std::getenv("DISPLAY") == nullptr)
        return;
    // keep is never closed: this connection stays open for the rest of the process.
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
    // only_if_exists is False, so after this loop every listed atom exists on the server.
    for (const char* n : names)
        XInternAtom(keep, n, False);
    XSync(keep, False);
    // The handler is process-wide: it applies to errors on every Xlib connection in the process,
    // not only keep.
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
    // IsViewable needs the window and all its ancestors mapped; a failed attribute query counts as
    // not viewable.
    return XGetWindowAttributes(h.d, (Window)(uintptr_t)nativeWindow, &attributes) != 0
           && attributes.map_state == IsViewable;
}

namespace
{
// Counts a manager as running when the root's _NET_SUPPORTING_WM_CHECK holds one window id; the
// returned data is freed whatever the outcome.
bool windowManagerRunsOn(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool runs = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                         &format, &items, &after, &data)
                          == Success
                      && items == 1;
    if (data != nullptr)
        XFree(data);
    return runs;
}
} // namespace

bool windowManagerRuns()
{
    DisplayHandle h;
    return h.d != nullptr && windowManagerRunsOn(h.d);
}

void forgetWindowManager()
{
    DisplayHandle h;
    if (h.d == nullptr)
        return;
    // Afterwards windowManagerRuns() is false and windowManagerCaughtUp() returns at once, until
    // something sets the property again.
    XDeleteProperty(h.d, DefaultRootWindow(h.d), XInternAtom(h.d, "_NET_SUPPORTING_WM_CHECK", False));
    XSync(h.d, False);
}

bool windowManagerCaughtUp(int waitMilliseconds)
{
    DisplayHandle h;
    if (h.d == nullptr)
        return false;
    Display* d = h.d;
    // With no manager there is nothing to wait for, so this counts as caught up.
    if (!windowManagerRunsOn(d))
        return true;
    const Window root = DefaultRootWindow(d);
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // PropertyChangeMask is selected before the request goes out, so the answer's PropertyNotify
    // cannot be missed.
    XSelectInput(d, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // A request meant for the window manager goes to the root window with the substructure masks.
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(d);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (!answered && std::chrono::steady_clock::now() < end)
    {
        XEvent event{};
        if (XCheckTypedWindowEvent(d, probe, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;
        else
            usleep(1000);
    }
    // The probe is destroyed whether or not an answer came within waitMilliseconds.
    XDestroyWindow(d, probe);
    XSync(d, False);
    return answered;
}

// Withdrawn here means three things hold: the window is unmapped, it is a direct child of the root
// (not sitting inside a frame), and WM_STATE is absent or its first word is 0.
bool windowIsWithdrawn(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    const auto window = (Window)(uintptr_t)nativeWindow;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(h.d, window, &attributes) == 0 || attributes.map_state != IsUnmapped)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(h.d, window, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree(children);
    if (parent != root)
        return false;
    const Atom wmState = XInternAtom(h.d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(h.d, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after, &data)
        != Success)
        return false;
    // A missing property (type None), no items or a format other than 32 all count as withdrawn,
    // like a state word of 0.
    const bool withdrawn = type == None || items < 1 || format != 32 || reinterpret_cast<long*>(data)[0] == 0;
    if (data != nullptr)
        XFree(data);
    return withdrawn;
}

bool withoutBackingStore(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    XSetWindowAttributes attributes{};
    attributes.backing_store = NotUseful;
    // NotUseful asks the server not to keep the window's covered contents; the true returned only
    // means the request was sent.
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
    // Keeps the low 24 bits of the pixel, read as 0xRRGGBB.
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
        // Binary PPM (P6): a text header, then 3 bytes per pixel, row by row; pixel 0x12AB34 gives
        // the bytes 0x12, 0xAB, 0x34.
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
    // False when the file could not be opened; the grabbed image is freed either way.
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
    // Row-major: with width 10, the pixel at column 3 of row 2 lands at index 23; the size_t casts
    // keep the product from overflowing int.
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
    // Every fake* function checks for XTest first and returns false without it.
    return XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor) != 0;
}
} // namespace

bool fakeMouseMove(int screenX, int screenY)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    // Screen -1 means the screen the pointer is on; the coordinates are absolute on that screen.
    XTestFakeMotionEvent(h.d, -1, screenX, screenY, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool fakeMouseButton(int button, bool down)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    // One call presses or releases; a click takes two calls.
    XTestFakeButtonEvent(h.d, (unsigned)button, down ? True : False, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool fakeKey(const char* keysymName, bool down)
{
    DisplayHandle h;
    if (h.d == nullptr || !haveTestExtension(h.d))
        return false;
    // False when the name is no known keysym or no key in the current keyboard mapping produces
    // it.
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

namespace
{
// A "text/uri-list" of the paths, each byte outside the unreserved ones escaped.
std::string uriList(const std::vector<std::string>& paths)
{
    std::string list;
    for (const auto& path : paths)
    {
        list += "file://";
        for (const unsigned char c : path)
        {
            if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr)
                list += static_cast<char>(c);
            else
            {
                // Room for '%', two hex digits and the terminator.
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                list += escaped;
            }
        }
        list += "\r\n";
    }
    return list;
}
} // namespace

FileDropAnswers fakeFileDrop(void* nativeWindow, int screenX, int screenY,
                             const std::vector<std::string>& paths, const std::function<void()>& pump,
                             int waitMilliseconds)
{
    // Acts as an XDND drag source: a 1x1 source window owns XdndSelection, Enter and Position go
    // to the target, then, once the target has sent XdndStatus and fetched the data, Drop follows
    // and XdndFinished is awaited. The flags in answers show how far the exchange got; with no
    // display or a null window all keep their defaults.
    FileDropAnswers answers;
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return answers;
    Display* d = h.d;
    const auto target = reinterpret_cast<Window>(nativeWindow);
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom selection = atom("XdndSelection"), uris = atom("text/uri-list");
    const Atom status = atom("XdndStatus"), finished = atom("XdndFinished");
    // Owning the selection makes a data request from the target arrive on this connection as a
    // SelectionRequest.
    XSetSelectionOwner(d, selection, source, CurrentTime);
    const std::string data = uriList(paths);
    bool served = false;

    const auto send = [&](const char* type, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = d;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        // The first data word of every message is the source window id.
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        // With no event mask the event reaches the client that created the target, whatever input
        // it selected.
        XSendEvent(d, target, False, NoEventMask, &event);
        XFlush(d);
    };
    // The source's side: hand over the paths when asked, note the window's answers.
    const auto handleEvents = [&]
    {
        while (XPending(d) > 0)
        {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == SelectionRequest)
            {
                const auto& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = d;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                reply.xselection.property = None;
                // Only a request for text/uri-list that names a property is served, as 8-bit data;
                // any other gets property None, which refuses it.
                if (request.target == uris && request.property != None)
                {
                    XChangeProperty(d, request.requestor, request.property, uris, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()),
                                    static_cast<int>(data.size()));
                    reply.xselection.property = request.property;
                    served = true;
                }
                XSendEvent(d, request.requestor, False, NoEventMask, &reply);
                XFlush(d);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == status)
            {
                answers.status = true;
                // Bit 0 of the second data word is the target's accept flag.
                answers.accepted = (event.xclient.data.l[1] & 1) != 0;
            }
            else if (event.type == ClientMessage && event.xclient.message_type == finished)
                answers.finished = true;
        }
    };
    // Pumps and handles events with no sleep until the flag is set or waitMilliseconds passes;
    // each call gets the full time again. The flag is read by reference, so updates made by
    // handleEvents end the loop.
    const auto await = [&](const bool& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        while (!done && std::chrono::steady_clock::now() < end)
        {
            pump();
            handleEvents();
        }
        return done;
    };

    // Version 3, one type listed in the message itself; then the pointer's position.
    send("XdndEnter", 3L << 24, static_cast<long>(uris), None, None);
    // The second word packs x into the high 16 bits and y into the low 16: (100, 200) gives 100 <<
    // 16 | 200 = 6553800.
    send("XdndPosition", 0, (static_cast<long>(screenX) << 16) | (screenY & 0xffff), CurrentTime,
         static_cast<long>(atom("XdndActionCopy")));
    // Drop is sent only when a status arrived and the data was fetched before Drop, each within
    // its own wait; otherwise the exchange simply stops here.
    if (await(answers.status) && await(served))
    {
        send("XdndDrop", 0, CurrentTime, 0, 0);
        await(answers.finished);
    }
    // The selection is given up and the source destroyed whether or not the drop happened.
    XSetSelectionOwner(d, selection, None, CurrentTime);
    XDestroyWindow(d, source);
    XSync(d, False);
    return answers;
}

bool setKeyboardFocus(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    // With RevertToParent, focus moves to the parent if this window stops being viewable.
    XSetInputFocus(h.d, (Window)(uintptr_t)nativeWindow, RevertToParent, CurrentTime);
    XSync(h.d, False);
    return true;
}

bool mapWindow(void* nativeWindow, bool mapped)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    if (mapped)
        XMapWindow(h.d, (Window)(uintptr_t)nativeWindow);
    else
        XUnmapWindow(h.d, (Window)(uintptr_t)nativeWindow);
    XSync(h.d, False);
    return true;
}

// Compares the stacking of the top-level windows that hold the two windows. XQueryTree lists the
// root's children from bottom to top, so a higher index sits higher: with children [w1, a, w2, b],
// rankA is 1 and rankB is 3, and the result is false.
bool stackedAbove(void* upper, void* lower)
{
    DisplayHandle h;
    if (h.d == nullptr || upper == nullptr || lower == nullptr)
        return false;
    const Window root = DefaultRootWindow(h.d);
    // The root's child that holds window; 0 when there is none.
    const auto topLevelOf = [&](Window window)
    {
        // Walks up at most 16 levels; deeper nesting, a failed query or reaching a window with no
        // parent gives 0, which makes the result false.
        for (int depth = 0; depth < 16; ++depth)
        {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            const bool read = XQueryTree(h.d, window, &rootReturn, &parent, &children, &count) != 0;
            if (children != nullptr)
                XFree(children);
            if (!read || parent == 0)
                return Window{0};
            if (parent == root)
                return window;
            window = parent;
        }
        return Window{0};
    };
    const Window a = topLevelOf((Window)(uintptr_t)upper);
    const Window b = topLevelOf((Window)(uintptr_t)lower);
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int rankA = -1, rankB = -1;
    if (a != 0 && b != 0 && XQueryTree(h.d, root, &rootReturn, &parent, &children, &count) != 0)
        for (unsigned i = 0; i < count; ++i)
        {
            if (children[i] == a)
                rankA = static_cast<int>(i);
            if (children[i] == b)
                rankB = static_cast<int>(i);
        }
    if (children != nullptr)
        XFree(children);
    // Two windows under the same top-level have equal ranks, so the answer is false.
    return rankA >= 0 && rankB >= 0 && rankA > rankB;
}

bool hasKeyboardFocus(void* nativeWindow)
{
    DisplayHandle h;
    if (h.d == nullptr || nativeWindow == nullptr)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(h.d, &focus, &revert);
    // True only when focus is this exact window, not one of its children.
    return focus == (Window)(uintptr_t)nativeWindow;
}
} // namespace nelvo::test
