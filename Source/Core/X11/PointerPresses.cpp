#include "PointerPresses.h"

#include "PrivateXDisplay.h"

#include <X11/extensions/XInput2.h>

#include <dlfcn.h>

namespace Nelvo
{
namespace
{
// libXi, opened on first use rather than linked: a system without it leaves the watch blind.
struct XiLibrary
{
    Status (*queryVersion)(Display*, int*, int*) = nullptr;
    int (*selectEvents)(Display*, ::Window, XIEventMask*, int) = nullptr;
};

const XiLibrary& Xi()
{
    static const XiLibrary xi = []
    {
        XiLibrary loaded;
        if (void* library = dlopen("libXi.so.6", RTLD_LAZY | RTLD_LOCAL))
        {
            loaded.queryVersion = reinterpret_cast<decltype(loaded.queryVersion)>(dlsym(library, "XIQueryVersion"));
            loaded.selectEvents = reinterpret_cast<decltype(loaded.selectEvents)>(dlsym(library, "XISelectEvents"));
        }
        return loaded;
    }();
    return xi;
}

// Message thread. The connection that presses are reported to while any watch lives, XInput's
// opcode on its server, the watches and the presses counted so far.
Display* gWatched = nullptr;
int gOpcode = -1;
int gWatches = 0;
unsigned long gPresses = 0;

// Raw events come to the screen's root for every press, whichever window or grab takes it (from
// XInput 2.1 on; 2.0 gave them to a grabbing client only, and a window manager grabs the clicks
// that give the focus).
bool SelectPresses(Display* display, bool on)
{
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    if (on)
        XISetMask(mask, XI_RawButtonPress);
    XIEventMask events{XIAllMasterDevices, (int)sizeof(mask), mask};
    return Xi().selectEvents(display, DefaultRootWindow(display), &events, 1) == Success;
}
} // namespace

PointerPressWatch::PointerPressWatch() : connection(std::make_unique<PrivateXDisplay>())
{
    auto* display = connection->display;
    if (display == nullptr || Xi().queryVersion == nullptr || Xi().selectEvents == nullptr)
        return;
    if (gWatches > 0)
    {
        // The connection is held by every watch, so it is the one already watched.
        watching = gWatched == display;
        gWatches += watching ? 1 : 0;
        return;
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError))
        return;
    int major = 2, minor = 1;
    if (Xi().queryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return;
    PrivateXDisplay asked;
    if (!SelectPresses(display, true) || !asked.Sound())
        return;
    gWatched = display;
    gOpcode = opcode;
    gWatches = 1;
    watching = true;
}

PointerPressWatch::~PointerPressWatch()
{
    if (!watching || --gWatches > 0)
        return;
    SelectPresses(gWatched, false);
    PrivateXDisplay asked;
    asked.Sound();
    gWatched = nullptr;
}

bool PointerPressWatch::Read(unsigned long& presses)
{
    presses = 0;
    if (!watching)
        return false;
    // Once the server has answered a request made now, every press it handled before has come in
    // (with every earlier request answered, Sound alone asks nothing and would read only what has
    // arrived so far).
    PrivateXDisplay asked;
    if (asked.display != gWatched)
        return false;
    XSync(asked.display, False);
    if (!asked.Sound())
        return false;
    XEvent event{};
    while (XCheckTypedEvent(asked.display, GenericEvent, &event))
        CountPointerPress(asked.display, &event);
    presses = gPresses;
    return true;
}

void CountPointerPress(void* displayPointer, void* eventPointer)
{
    auto* display = static_cast<Display*>(displayPointer);
    auto& cookie = static_cast<XEvent*>(eventPointer)->xcookie;
    if (display != gWatched || cookie.type != GenericEvent || cookie.extension != gOpcode
        || !XGetEventData(display, &cookie))
        return;
    if (cookie.evtype == XI_RawButtonPress)
    {
        const int button = static_cast<const XIRawEvent*>(cookie.data)->detail;
        if (button >= 1 && button <= 3)
            ++gPresses;
    }
    XFreeEventData(display, &cookie);
}
} // namespace Nelvo
