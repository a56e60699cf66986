/*
 * Queries and changes how our windows relate to the host's windows on the X server. Every function
 * opens its own PrivateXDisplay and checks Sound after its requests, treating a false result as
 * failure. Some walk the window tree upward (HostTopLevelWindowOf, WatchUnmapping), some read root
 * or window properties (ReadAskedPlace, ReadAnyStackedBelowOwner, SetSkipTaskbar), and some
 * compare positions in the root's child list, which runs bottom first. WatchUnmapping must come
 * before TakeWatchedEvents, which drains the events it asked for. It also hands every event to
 * CountPointerPress so presses are still counted.
 */
#include "NativeWindowRelations.h"

#include "PointerPresses.h"
#include "PrivateXDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace Nelvo
{
namespace
{
bool hasProperty(PrivateXDisplay& px, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A length of 0 fetches no data but still fills in type, which is None exactly when the
    // property is absent.
    const int read = XGetWindowProperty(px.display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                        &count, &after, &data);
    if (data != nullptr)
        XFree(data);
    return read == Success && px.Sound() && type != None;
}
} // namespace

bool ReadNativeWindowViewable(unsigned long window, bool& viewable)
{
    int x = 0, y = 0;
    return ReadNativeWindowPlace(window, viewable, x, y);
}

bool ReadNativeWindowPlace(unsigned long window, bool& viewable, int& x, int& y)
{
    viewable = false;
    x = y = 0;
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(px.display, (::Window)window, &attributes) || !px.Sound())
        return false;
    ::Window child = 0;
    // Translating the origin to the root gives screen coordinates even when the window sits inside
    // a frame.
    if (!XTranslateCoordinates(px.display, (::Window)window, attributes.root, 0, 0, &x, &y, &child) || !px.Sound())
        return false;
    viewable = attributes.map_state == IsViewable;
    return true;
}

bool ReadAskedPlace(unsigned long window, int& x, int& y)
{
    x = y = 0;
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The hints' flags, then the position (ICCCM's 18 fields, of which these three are read).
    const int read = XGetWindowProperty(px.display, (::Window)window, XA_WM_NORMAL_HINTS, 0, 3, False,
                                        XA_WM_SIZE_HINTS, &type, &format, &count, &after, &data);
    bool placed = false;
    // With format 32, Xlib returns each field as a long, hence the cast below.
    if (read == Success && data != nullptr && type == XA_WM_SIZE_HINTS && format == 32 && count >= 3)
    {
        const auto* fields = reinterpret_cast<const long*>(data);
        placed = (fields[0] & (USPosition | PPosition)) != 0;
        // x and y are filled in even when neither position flag is set. The return value says
        // whether they count.
        x = (int)fields[1];
        y = (int)fields[2];
    }
    if (data != nullptr)
        XFree(data);
    return read == Success && px.Sound() && placed;
}

unsigned long HostTopLevelWindowOf(unsigned long window)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return 0;
    const Atom wmState = XInternAtom(px.display, "WM_STATE", True);
    ::Window current = (::Window)window;
    // Deeper trees than this are not a host's window.
    for (int depth = 0; depth < 64; ++depth)
    {
        // WM_STATE is only looked up, not created (True), so None means no window manager ever set
        // it and the check is skipped.
        if (wmState != None && hasProperty(px, current, wmState))
            return current;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        const Status queried = XQueryTree(px.display, current, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        if (!queried || !px.Sound() || parent == 0)
            return 0;
        // Without WM_STATE on the way, the ancestor directly under the root is taken as the top
        // level.
        if (parent == root)
            return current;
        current = parent;
    }
    return 0;
}

bool SetTransientFor(unsigned long window, unsigned long owner)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0 || owner == 0)
        return false;
    XSetTransientForHint(px.display, (::Window)window, (::Window)owner);
    return px.Sound();
}

bool KeepUnmanagedWindowAbove(unsigned long window, unsigned long owner)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Status queried = XQueryTree(px.display, (::Window)window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    if (!queried || !px.Sound())
        return false;
    // A parent other than the root means a window manager has framed the window, and it does the
    // stacking, so nothing is changed.
    if (parent != root)
        return true;
    // The screen's top-level windows, bottom first.
    ::Window rootAgain = 0, none = 0;
    children = nullptr;
    queried = XQueryTree(px.display, root, &rootAgain, &none, &children, &count);
    int ownIndex = -1, ownerIndex = -1;
    for (unsigned int i = 0; queried && children != nullptr && i < count; ++i)
    {
        if (children[i] == (::Window)window)
            ownIndex = (int)i;
        if (children[i] == (::Window)owner)
            ownerIndex = (int)i;
    }
    if (children != nullptr)
        XFree(children);
    if (!queried || !px.Sound())
        return false;
    // Lower index means lower in the stack. An owner that is not found (-1) never triggers a
    // raise.
    if (ownIndex >= 0 && ownIndex < ownerIndex)
        XRaiseWindow(px.display, (::Window)window);
    return px.Sound();
}

bool RaiseOwnWindow(unsigned long window)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    XRaiseWindow(px.display, (::Window)window);
    return px.Sound();
}

bool ReadAnyStackedBelowOwner(const std::vector<unsigned long>& windows, const std::vector<unsigned long>& owners,
                              bool& any)
{
    any = false;
    PrivateXDisplay px;
    if (px.display == nullptr || windows.size() != owners.size())
        return false;
    const Atom stacking = XInternAtom(px.display, "_NET_CLIENT_LIST_STACKING", True);
    if (stacking == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager's list of its clients, bottom first; far more than any screen holds.
    const int read = XGetWindowProperty(px.display, DefaultRootWindow(px.display), stacking, 0, 65536, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
    std::vector<unsigned long> clients;
    if (read == Success && data != nullptr && type == XA_WINDOW && format == 32)
    {
        // Format-32 window lists come back as unsigned long per entry.
        const auto* list = reinterpret_cast<const unsigned long*>(data);
        clients.assign(list, list + count);
    }
    if (data != nullptr)
        XFree(data);
    if (read != Success || !px.Sound() || clients.empty())
        return false;
    const auto indexOf = [&](unsigned long window)
    {
        for (size_t i = 0; i < clients.size(); ++i)
            if (clients[i] == window)
                return (int)i;
        return -1;
    };
    for (size_t i = 0; i < windows.size(); ++i)
    {
        const int own = indexOf(windows[i]);
        // A zero owner, or a window missing from the list, never counts. Example: clients [A, W,
        // O] with W owned by O gives own 1 < owner 2, so any is true.
        const int owner = owners[i] != 0 ? indexOf(owners[i]) : -1;
        any = any || (own >= 0 && owner >= 0 && own < owner);
    }
    return true;
}

bool ReadStackingRanks(const std::vector<unsigned long>& windows, std::vector<int>& ranks)
{
    ranks.assign(windows.size(), -1);
    PrivateXDisplay px;
    if (px.display == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(px.display);
    ::Window rootAgain = 0, none = 0, *children = nullptr;
    unsigned int count = 0;
    const Status queried = XQueryTree(px.display, root, &rootAgain, &none, &children, &count);
    std::vector<::Window> stack;
    if (queried && children != nullptr)
        stack.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    if (!queried || !px.Sound())
        return false;
    for (size_t i = 0; i < windows.size(); ++i)
    {
        ::Window parent = 0;
        children = nullptr;
        // A zero window skips the query and counts as a failed read, leaving its rank at -1.
        const Status read = windows[i] != 0
                                ? XQueryTree(px.display, (::Window)windows[i], &rootAgain, &parent, &children, &count)
                                : 0;
        if (children != nullptr)
            XFree(children);
        if (!read || !px.Sound() || parent == 0)
            continue;
        // A window directly under the root ranks by itself. Otherwise its parent is taken as a
        // window manager's frame; a deeper window's parent is not among the root's children, so it
        // stays -1.
        const ::Window top = parent == root ? (::Window)windows[i] : parent;
        for (size_t s = 0; s < stack.size(); ++s)
            if (stack[s] == top)
                ranks[i] = (int)s;
    }
    return true;
}

bool SetSkipTaskbar(unsigned long window)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    const Atom state = XInternAtom(px.display, "_NET_WM_STATE", False);
    const Atom skip = XInternAtom(px.display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    XWindowAttributes attributes{};
    if (state == None || skip == None || !XGetWindowAttributes(px.display, (::Window)window, &attributes)
        || !px.Sound())
        return false;
    if (attributes.map_state != IsUnmapped)
    {
        // The window manager owns the state of a mapped window: add the state through it.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window)window;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        // Per EWMH, l[0] is the action and l[1] the first state. l[2] stays 0 as no second state
        // is given.
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = (long)skip;
        event.xclient.data.l[3] = 1; // asked by an application
        // Sent to the root with these masks so the window manager, which redirects substructure
        // there, receives the request.
        XSendEvent(px.display, DefaultRootWindow(px.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return px.Sound();
    }
    // Keep what the state already holds (JUCE's other hints), add the one missing.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Up to 64 atoms are read to see whether the skip state is already there.
    const int read = XGetWindowProperty(px.display, (::Window)window, state, 0, 64, False, XA_ATOM, &type,
                                        &format, &count, &after, &data);
    bool present = false;
    if (read == Success && data != nullptr && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            present = present || reinterpret_cast<Atom*>(data)[i] == skip;
    if (data != nullptr)
        XFree(data);
    if (!present)
        XChangeProperty(px.display, (::Window)window, state, XA_ATOM, 32,
                        type == XA_ATOM && format == 32 ? PropModeAppend : PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&skip), 1);
    return px.Sound();
}

bool WatchUnmapping(unsigned long window)
{
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    ::Window current = (::Window)window;
    // Deeper trees than this are not a host's window.
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        const Status queried = XQueryTree(px.display, current, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        if (!queried || !px.Sound() || parent == 0)
            return false;
        // Only this connection's interest in the window: the host's own stays as it is.
        XSelectInput(px.display, current, StructureNotifyMask);
        if (parent == root)
            return px.Sound();
        current = parent;
    }
    return false;
}

void TakeWatchedEvents(bool& unmapped, bool& reparented)
{
    unmapped = reparented = false;
    PrivateXDisplay px;
    if (px.display == nullptr)
        return;
    // Only events already queued are taken, so this never waits on the server.
    while (XPending(px.display) > 0)
    {
        XEvent event{};
        XNextEvent(px.display, &event);
        // Events drained here would otherwise be lost to PointerPressWatch::Read, so XInput
        // presses among them are counted first.
        CountPointerPress(px.display, &event);
        unmapped = unmapped || event.type == UnmapNotify || event.type == DestroyNotify;
        reparented = reparented || event.type == ReparentNotify;
    }
}

bool ReadKeyboardHolder(unsigned long& window)
{
    window = 0;
    PrivateXDisplay px;
    if (px.display == nullptr)
        return false;
    ::Window focus = None;
    int revertTo = 0;
    XGetInputFocus(px.display, &focus, &revertTo);
    if (!px.Sound())
        return false;
    // PointerRoot is reported as the root window. None stays 0.
    window = focus == PointerRoot ? DefaultRootWindow(px.display) : focus;
    return true;
}

bool ReadKeyboardUnheld(bool& unheld)
{
    unheld = false;
    PrivateXDisplay px;
    unsigned long focus = 0;
    if (px.display == nullptr || !ReadKeyboardHolder(focus))
        return false;
    // ReadKeyboardHolder has already turned PointerRoot into the root, so checking None and the
    // root covers all three unheld cases.
    unheld = focus == None || focus == DefaultRootWindow(px.display);
    return true;
}
} // namespace Nelvo
