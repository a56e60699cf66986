#include "XErrorTrap.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

// Xlib's own declarations of a connection's hooks (after the standard headers: it defines min and
// max as macros).
#include <X11/Xlibint.h>
#undef min
#undef max

namespace Nelvo
{
namespace
{
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
constexpr int kCodes = 256;

// The displays that carry our hook, with the hooks that were there before (an extension's, or
// Xlib's default). The hook runs on whichever thread reads the display, with the display locked:
// it only reads atomics and what was written before the display was hooked. A record is written
// anew only once no hook reads it (readers): the hook of another display's thread may be between
// finding its display in the record and reading the hook before ours.
struct Hooked
{
    std::atomic<Display*> display{nullptr};
    std::atomic<int> readers{0};
    WireToError previous[kCodes] = {};
};
constexpr int kHooked = 16;
Hooked gHooked[kHooked];

// The watched displays, one per trap that watches one (traps nest a few deep at most).
struct Slot
{
    std::atomic<Display*> display{nullptr};
    std::atomic<unsigned> errors{0};
    // The serial of the request that failed last.
    std::atomic<unsigned long> lastSerial{0};
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];

// Hooking displays, claiming slots.
std::mutex gMutex;

// Where Xlib keeps the process's handler (read only, never set), once a display was hooked.
std::atomic<XErrorHandler*> gProcessHandler{nullptr};

Bool dropError(Display* display, XErrorEvent* event, xError* wire);

// Whether code lies in the file this code was loaded from (JUCE is built into it).
bool isOwnCode(const void* code)
{
    static const void* const ownBase = []() -> const void*
    {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&dropError), &info) != 0 ? info.dli_fbase : nullptr;
    }();
    Dl_info info{};
    return code != nullptr && ownBase != nullptr && dladdr(code, &info) != 0 && info.dli_fbase == ownBase;
}

Bool dropError(Display* display, XErrorEvent* event, xError* wire)
{
    WireToError previous = nullptr;
    for (auto& hooked : gHooked)
    {
        // Announced before the record is looked at: hook() waits for it before writing anew a
        // record whose display it has just taken away (both sequentially consistent).
        hooked.readers.fetch_add(1);
        const bool ours = hooked.display.load() == display;
        if (ours)
            previous = hooked.previous[event->error_code];
        hooked.readers.fetch_sub(1);
        if (ours)
            break;
    }
    // A hook before ours may take the error itself (an extension's).
    if (previous != nullptr && previous != dropError && !previous(display, event, wire))
        return False;

    // JUCE probes an extension (whether shared memory can be used) with a handler of its own in
    // place for a moment: the probe asked for the error of its extension's request.
    auto* where = gProcessHandler.load(std::memory_order_acquire);
    if (event->request_code >= 128 && where != nullptr)
        if (const XErrorHandler current = __atomic_load_n(where, __ATOMIC_ACQUIRE); isOwnCode((const void*)current))
        {
            current(display, event);
            return False;
        }

    for (auto& slot : gSlots)
        if (slot.display.load(std::memory_order_acquire) == display)
        {
            slot.lastSerial.store(event->serial, std::memory_order_relaxed);
            slot.errors.fetch_add(1, std::memory_order_release);
        }
    return False;
}

void findProcessHandler()
{
    if (gProcessHandler.load(std::memory_order_acquire) != nullptr)
        return;
    // Xlib is loaded: the display is open.
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        gProcessHandler.store(static_cast<XErrorHandler*>(dlsym(x11, "_XErrorFunction")), std::memory_order_release);
        dlclose(x11);
    }
}

// Puts our hook on every error code of display, once for the display's life. Under gMutex.
void hook(Display* display)
{
    findProcessHandler();
    const WireToError first = XESetWireToError(display, 1, dropError);
    if (first == dropError)
        return;
    // The record of a display closed at this address (JUCE closes its connection when it shuts
    // down, without telling us), else a free one, else the oldest: a record only passes errors
    // on to the hooks that were there before ours, and the hook drops them without one too.
    static int next = 0;
    Hooked* entry = nullptr;
    for (auto& hooked : gHooked)
        if (hooked.display.load(std::memory_order_relaxed) == display)
            entry = &hooked;
    for (int i = 0; i < kHooked && entry == nullptr; ++i)
        if (gHooked[i].display.load(std::memory_order_relaxed) == nullptr)
            entry = &gHooked[i];
    if (entry == nullptr)
        entry = &gHooked[next++ % kHooked];
    entry->display.store(nullptr);
    // A hook that found the old display here reads its previous hook for a moment more.
    while (entry->readers.load() != 0)
        std::this_thread::yield();
    entry->previous[1] = first;
    for (int code = 2; code < kCodes; ++code)
        entry->previous[code] = XESetWireToError(display, code, dropError);
    entry->display.store(display, std::memory_order_release);
}

int claimSlot(Display* display)
{
    for (int i = 0; i < kSlots; ++i)
    {
        Display* expected = nullptr;
        if (gSlots[i].display.compare_exchange_strong(expected, display, std::memory_order_acq_rel))
        {
            gSlots[i].errors.store(0, std::memory_order_relaxed);
            gSlots[i].lastSerial.store(0, std::memory_order_relaxed);
            return i;
        }
    }
    return -1;
}
} // namespace

XErrorTrap::XErrorTrap(void* display)
{
    Watch(display);
}

XErrorTrap::~XErrorTrap()
{
    if (slot >= 0)
        gSlots[slot].display.store(nullptr, std::memory_order_release);
}

void XErrorTrap::Watch(void* display)
{
    if (slot >= 0 || display == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(gMutex);
    hook(static_cast<Display*>(display));
    slot = claimSlot(static_cast<Display*>(display));
}

bool XErrorTrap::Sound()
{
    if (slot < 0)
        return false;
    XSync(gSlots[slot].display.load(std::memory_order_acquire), False);
    return gSlots[slot].errors.load(std::memory_order_relaxed) == 0;
}

bool XErrorTrap::SoundSince(unsigned long request)
{
    if (slot < 0)
        return false;
    auto* display = gSlots[slot].display.load(std::memory_order_acquire);
    // Xlib has read the answers (errors come first) of every request up to the last one that it
    // knows the server processed: no wait when that is the last one sent.
    if (LastKnownRequestProcessed(display) != NextRequest(display) - 1)
        XSync(display, False);
    if (gSlots[slot].errors.load(std::memory_order_acquire) == 0)
        return true;
    // Serials as Xlib counts them, which wrap around.
    return (long)(gSlots[slot].lastSerial.load(std::memory_order_relaxed) - request) < 0;
}

void XErrorTrap::Forget(void* display)
{
    if (display == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(gMutex);
    for (auto& hooked : gHooked)
        if (hooked.display.load(std::memory_order_relaxed) == display)
            hooked.display.store(nullptr, std::memory_order_release);
}
} // namespace Nelvo
