/*
 * Runs a small reparenting window manager on a thread of its own, over a connection of its own, so
 * tests can face a display with frames, WM_STATE and focus changes. The constructor takes
 * SubstructureRedirect on the root. If another client already holds it, no thread starts and
 * display stays null. The thread frames every mapped client and keeps transients above their
 * owners. It answers settle's marked client messages in event order, so a returned mark shows that
 * earlier events were handled. The destructor wakes the thread through a pipe, and the thread puts
 * every client back on the root before closing.
 */
#include "TestWindowManager.h"

#include "MessagePump.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <vector>

namespace nelvo::test
{
namespace
{
using B = TestWindowManager;

// The window manager's own errors (a window gone under it) stay with its connection.
Bool ignoreError(Display*, XErrorEvent*, xError*)
{
    // Returning False makes Xlib drop the error, so no error handler of the process sees errors on
    // this connection.
    return False;
}
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
extern "C" WireToError XESetWireToError(Display*, int, WireToError);

// Only one client may select SubstructureRedirect on the root. The server answers any other with
// an error, which this flag records.
std::atomic<bool> gRedirectRefused{false};
int refuseRedirect(Display*, XErrorEvent*)
{
    gRedirectRefused = true;
    return 0;
}

// State of the manager thread, used only on its connection d. frameOf maps each managed client to
// the frame it was reparented into. destroyed and settled belong to the owning TestWindowManager,
// which other threads read.
struct Manager
{
    Display* d;
    Window root;
    Atom wmState, frameExtents, activeWindow, settle;
    std::map<Window, Window> frameOf; // client -> frame
    std::atomic<int>& destroyed;
    std::atomic<unsigned long>& settled;

    Window transientOwner(Window client)
    {
        // Zero when the client has no WM_TRANSIENT_FOR hint.
        Window owner = 0;
        return XGetTransientForHint(d, client, &owner) ? owner : 0;
    }

    void setWmState(Window client, long state)
    {
        // WM_STATE holds the state and an icon window, here None.
        const long data[2] = {state, (long)None};
        XChangeProperty(d, client, wmState, wmState, 32, PropModeReplace, (const unsigned char*)data, 2);
    }

    // Raises the client's frame, then what belongs to it, each above its owner.
    void raiseWithTransients(Window client, int depth = 0)
    {
        auto it = frameOf.find(client);
        // The depth limit of 8 stops a cycle of transient hints from recursing without end.
        if (it == frameOf.end() || depth > 8)
            return;
        XRaiseWindow(d, it->second);
        // Transients are raised after their owner, so each ends above it, and their own transients
        // end above them.
        for (const auto& [other, frame] : frameOf)
            if (other != client && transientOwner(other) == client)
                raiseWithTransients(other, depth + 1);
    }

    // The screen's top-level windows, bottom first (none when they cannot be read).
    std::vector<Window> topLevelWindows()
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> stack;
        // XQueryTree lists the children bottom first, in stacking order.
        if (XQueryTree(d, root, &rootReturn, &parent, &children, &count) && children != nullptr)
            stack.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
        return stack;
    }

    // Keeps every window that belongs to another directly above that one's frame, whatever the
    // clients asked for meanwhile.
    void keepTransientsAbove()
    {
        // Each pass moves at most one frame, then reads the stack again, since a restack changes
        // every index. Eight passes bound the work when clients keep restacking.
        for (int pass = 0; pass < 8; ++pass)
        {
            const std::vector<Window> stack = topLevelWindows();
            if (stack.empty())
                return;
            const auto index = [&](Window frame)
            {
                for (size_t i = 0; i < stack.size(); ++i)
                    if (stack[i] == frame)
                        return (int)i;
                return -1;
            };
            bool moved = false;
            for (const auto& [client, frame] : frameOf)
            {
                const auto owner = frameOf.find(transientOwner(client));
                // Skips clients whose owner is not managed, and frames already above their owner's
                // frame. A frame not in the stack gets -1 and so counts as below.
                if (owner == frameOf.end() || index(frame) > index(owner->second))
                    continue;
                XWindowChanges c{};
                c.sibling = owner->second;
                c.stack_mode = Above;
                XConfigureWindow(d, frame, CWSibling | CWStackMode, &c);
                moved = true;
                break;
            }
            if (!moved)
                return;
        }
    }

    // Sends the client a synthetic ConfigureNotify with its position on the root. The real one
    // names its position inside the frame instead.
    void tellPosition(Window client)
    {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, client, &a))
            return;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, client, root, 0, 0, &x, &y, &child);
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = client;
        e.xconfigure.window = client;
        e.xconfigure.x = x;
        e.xconfigure.y = y;
        e.xconfigure.width = a.width;
        e.xconfigure.height = a.height;
        e.xconfigure.above = None;
        XSendEvent(d, client, False, StructureNotifyMask, &e);
    }

    void manage(Window client)
    {
        XWindowAttributes a{};
        // Override-redirect windows, and windows whose attributes cannot be read, are mapped as
        // asked and never framed.
        if (!XGetWindowAttributes(d, client, &a) || a.override_redirect)
        {
            XMapWindow(d, client);
            return;
        }
        if (frameOf.count(client) == 0)
        {
            // Placed where the window asked to be: its own position on the root.
            const Window frame = XCreateSimpleWindow(d, root, a.x - B::kBorder, a.y - B::kTitle - B::kBorder,
                                                     (unsigned)(a.width + 2 * B::kBorder),
                                                     (unsigned)(a.height + B::kTitle + 2 * B::kBorder), 0, 0,
                                                     0x607080);
            // Redirect on the frame sends the client's map and configure requests here. Notify
            // brings the UnmapNotify whose event is the frame.
            XSelectInput(d, frame, SubstructureRedirectMask | SubstructureNotifyMask);
            // If this connection closes, the save set makes the server put the client back on the
            // root and map it.
            XAddToSaveSet(d, client);
            XReparentWindow(d, client, frame, B::kBorder, B::kTitle + B::kBorder);
            frameOf[client] = frame;
            // _NET_FRAME_EXTENTS is ordered left, right, top, bottom, and the top includes the
            // title.
            const long extents[4] = {B::kBorder, B::kBorder, B::kTitle + B::kBorder, B::kBorder};
            XChangeProperty(d, client, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                            (const unsigned char*)extents, 4);
        }
        // A frame kept from an earlier map is reused; only the mapping, WM_STATE, raise and focus
        // are repeated.
        XMapWindow(d, client);
        XMapWindow(d, frameOf[client]);
        setWmState(client, NormalState);
        raiseWithTransients(client);
        tellPosition(client);
        // A new window gets the keyboard.
        XSetInputFocus(d, client, RevertToPointerRoot, CurrentTime);
    }

    // Gives the keyboard to the topmost window it manages that shows, as a window manager does
    // when the window that had it goes.
    void focusTopmost()
    {
        // Walks the stack from the top down, so the highest viewable managed client wins.
        const std::vector<Window> stack = topLevelWindows();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            for (const auto& [client, frame] : frameOf)
            {
                XWindowAttributes a{};
                if (frame == *it && XGetWindowAttributes(d, client, &a) && a.map_state == IsViewable)
                {
                    XSetInputFocus(d, client, RevertToPointerRoot, CurrentTime);
                    return;
                }
            }
    }

    // Puts the client back on the root where it shows and destroys its frame.
    void unmanage(Window client, bool clientGone)
    {
        auto it = frameOf.find(client);
        if (it == frameOf.end())
            return;
        const Window frame = it->second;
        // Erased before reparenting: moving a mapped client unmaps it, and that UnmapNotify must
        // not be taken for another withdrawal.
        frameOf.erase(it);
        if (!clientGone)
        {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d, client, root, 0, 0, &x, &y, &child);
            // Reparented at its current root position, so the client stays where it showed.
            XReparentWindow(d, client, root, x, y);
            XRemoveFromSaveSet(d, client);
            setWmState(client, WithdrawnState);
            XDeleteProperty(d, client, frameExtents);
        }
        XDestroyWindow(d, frame);
        // Counts destroyed frames for the owning object.
        ++destroyed;
        focusTopmost();
    }

    void configure(const XConfigureRequestEvent& r)
    {
        auto it = frameOf.find(r.window);
        if (it == frameOf.end())
        {
            XWindowChanges c{};
            c.x = r.x;
            c.y = r.y;
            c.width = r.width;
            c.height = r.height;
            c.border_width = r.border_width;
            c.sibling = r.above;
            c.stack_mode = r.detail;
            XConfigureWindow(d, r.window, (unsigned)r.value_mask, &c);
            return;
        }
        XWindowAttributes a{};
        XGetWindowAttributes(d, r.window, &a);
        // A request without a width or height keeps the client's current one.
        const int w = (r.value_mask & CWWidth) ? r.width : a.width;
        const int h = (r.value_mask & CWHeight) ? r.height : a.height;
        XResizeWindow(d, r.window, (unsigned)w, (unsigned)h);
        XWindowChanges c{};
        c.width = w + 2 * B::kBorder;
        c.height = h + B::kTitle + 2 * B::kBorder;
        unsigned mask = CWWidth | CWHeight;
        // The frame moves only when a position is asked for. A missing coordinate keeps the
        // current root one, and both are shifted by the frame's offset.
        if (r.value_mask & (CWX | CWY))
        {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d, r.window, root, 0, 0, &x, &y, &child);
            c.x = ((r.value_mask & CWX) ? r.x : x) - B::kBorder;
            c.y = ((r.value_mask & CWY) ? r.y : y) - B::kTitle - B::kBorder;
            mask |= CWX | CWY;
        }
        XConfigureWindow(d, it->second, mask, &c);
        // Of the stack modes, only a raise is honoured for managed windows.
        if ((r.value_mask & CWStackMode) && r.detail == Above)
            raiseWithTransients(r.window);
        // The client learns its root position after every request, even when nothing moved.
        tellPosition(r.window);
    }

    void handle(XEvent& e)
    {
        switch (e.type)
        {
            case MapRequest:
                manage(e.xmaprequest.window);
                break;
            case ConfigureRequest:
                configure(e.xconfigurerequest);
                break;
            case UnmapNotify:
                // The client withdrew itself (an unmapping inside its frame, or the synthetic one
                // a client sends to the root).
                if (frameOf.count(e.xunmap.window) != 0
                    && (e.xunmap.event == frameOf[e.xunmap.window] || e.xunmap.send_event))
                    unmanage(e.xunmap.window, false);
                break;
            case DestroyNotify:
                if (frameOf.count(e.xdestroywindow.window) != 0)
                    unmanage(e.xdestroywindow.window, true);
                break;
            case ClientMessage:
                if (e.xclient.message_type == activeWindow && frameOf.count(e.xclient.window) != 0)
                {
                    raiseWithTransients(e.xclient.window);
                    XSetInputFocus(d, e.xclient.window, RevertToPointerRoot, CurrentTime);
                }
                else if (e.xclient.message_type == settle)
                    settled = (unsigned long)e.xclient.data.l[0];
                break;
            default:
                break;
        }
    }
};
} // namespace

TestWindowManager::TestWindowManager()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    // Error codes 1 to 255 cover every code the server can send.
    for (int code = 1; code < 256; ++code)
        XESetWireToError(d, code, ignoreError);
    gRedirectRefused = false;
    // Syncing before and after keeps any earlier error out, and makes the refusal arrive while
    // refuseRedirect is installed. The previous handler is then restored.
    XSync(d, False);
    const XErrorHandler before = XSetErrorHandler(refuseRedirect);
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    XSetErrorHandler(before);
    // On refusal, display stays null: settle returns false and the destructor does nothing.
    if (gRedirectRefused || pipe(wakeFd) != 0)
    {
        XCloseDisplay(d);
        return;
    }
    // A 1x1 window, never mapped and off screen, that receives settle's messages. It is created on
    // d, so those messages reach this thread's connection.
    settleWindow = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    XSync(d, False);
    // display is set only once everything is ready; it is also what starts the thread's work.
    display = d;
    thread = std::thread([this] { run(); });
}

TestWindowManager::~TestWindowManager()
{
    if (display == nullptr)
        return;
    stopping = true;
    // The byte wakes the thread's poll, which then sees stopping.
    const char byte = 1;
    [[maybe_unused]] const auto written = write(wakeFd[1], &byte, 1);
    thread.join();
    close(wakeFd[0]);
    close(wakeFd[1]);
}

bool TestWindowManager::settle()
{
    if (display == nullptr)
        return false;
    // One counter for all instances, so each call waits for a larger mark than any earlier call.
    static std::atomic<unsigned long> next{0};
    const unsigned long mark = ++next;
    // A connection of its own, since d belongs to the thread. XSync pushes the message out before
    // the wait.
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = settleWindow;
    e.xclient.message_type = XInternAtom(d, "NELVO_TEST_SETTLE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)mark;
    // An empty event mask delivers the event to the client that created settleWindow, which is
    // this manager's connection.
    XSendEvent(d, settleWindow, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    const double end = monotonicMilliseconds() + kWaitMilliseconds;
    // A mark at or above this call's mark ends the wait; otherwise it gives up after
    // kWaitMilliseconds.
    while (settled.load() < mark)
    {
        if (monotonicMilliseconds() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TestWindowManager::run()
{
    Display* d = static_cast<Display*>(display);
    Manager m{d,
              DefaultRootWindow(d),
              XInternAtom(d, "WM_STATE", False),
              XInternAtom(d, "_NET_FRAME_EXTENTS", False),
              XInternAtom(d, "_NET_ACTIVE_WINDOW", False),
              XInternAtom(d, "NELVO_TEST_SETTLE", False),
              {},
              destroyed,
              settled};
    // The windows that are there already.
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Windows mapped before this manager started are framed as if they had asked now.
        if (XQueryTree(d, m.root, &rootReturn, &parent, &children, &count))
        {
            std::vector<Window> existing(children, children + count);
            for (const Window w : existing)
            {
                XWindowAttributes a{};
                if (w != settleWindow && XGetWindowAttributes(d, w, &a) && !a.override_redirect
                    && a.map_state == IsViewable)
                    m.manage(w);
            }
        }
        if (children != nullptr)
            XFree(children);
    }
    XSync(d, False);
    while (!stopping)
    {
        while (XPending(d) > 0)
        {
            XEvent e{};
            XNextEvent(d, &e);
            m.handle(e);
            // Restacking after each event undoes any raise a client made above its transients.
            m.keepTransientsAbove();
        }
        // Flushes the requests before sleeping. poll waits without a timeout on the X socket and
        // on the wake pipe.
        XFlush(d);
        pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
        poll(fds, 2, -1);
    }
    // Every window goes back to the root, where it shows.
    for (auto it = m.frameOf.begin(); it != m.frameOf.end(); it = m.frameOf.begin())
    {
        const Window client = it->first;
        XWindowAttributes a{};
        // Read before unmanage, whose reparenting unmaps the client; viewable clients are mapped
        // again on the root.
        const bool viewable = XGetWindowAttributes(d, client, &a) && a.map_state == IsViewable;
        m.unmanage(client, false);
        if (viewable)
            XMapWindow(d, client);
    }
    XSync(d, False);
    XCloseDisplay(d);
    // Cleared after the connection is closed.
    display = nullptr;
}
} // namespace nelvo::test
