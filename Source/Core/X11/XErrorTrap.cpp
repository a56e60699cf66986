#include "XErrorTrap.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace Nelvo
{
namespace
{
// The watched displays, one per trap that watches one (traps nest a few deep at most). The
// handler runs on whichever thread reads the connection that failed, so it only reads atomics.
struct Slot
{
    std::atomic<Display*> display{nullptr};
    std::atomic<unsigned> errors{0};
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];

// The handler that was installed before ours; kept after ours is taken out, for a handler that
// was installed above ours and passes errors on to it.
std::atomic<XErrorHandler> gPrevious{nullptr};

// Installing and taking out, and claiming slots.
std::mutex gMutex;
int gTraps = 0;

int trapHandler(Display* display, XErrorEvent* event)
{
    bool own = false;
    for (auto& slot : gSlots)
        if (slot.display.load(std::memory_order_acquire) == display)
        {
            slot.errors.fetch_add(1, std::memory_order_relaxed);
            own = true;
        }
    if (own)
        return 0;

    // A handler before ours that passes errors on to ours would bring the error back here: it has
    // then been offered to every handler once.
    thread_local bool forwarding = false;
    const XErrorHandler previous = gPrevious.load(std::memory_order_acquire);
    if (forwarding || previous == nullptr || previous == trapHandler)
        return 0;
    forwarding = true;
    const int result = previous(display, event);
    forwarding = false;
    return result;
}

// Keeps this code loaded for as long as the process lives: a handler installed above ours may
// call ours after the host has unloaded the plug-in.
void keepCodeLoaded()
{
    static bool kept = false;
    if (kept)
        return;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&trapHandler), &info) != 0 && info.dli_fname != nullptr)
        kept = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

int claimSlot(Display* display)
{
    for (int i = 0; i < kSlots; ++i)
    {
        Display* expected = nullptr;
        if (gSlots[i].display.compare_exchange_strong(expected, display, std::memory_order_acq_rel))
        {
            gSlots[i].errors.store(0, std::memory_order_relaxed);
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
    if (slot < 0)
        return;
    const std::lock_guard<std::mutex> lock(gMutex);
    gSlots[slot].display.store(nullptr, std::memory_order_release);
    if (--gTraps > 0)
        return;
    const XErrorHandler current = XSetErrorHandler(gPrevious.load(std::memory_order_acquire));
    if (current != trapHandler)
    {
        // Somebody installed a handler while ours was in place: it stays.
        XSetErrorHandler(current);
        keepCodeLoaded();
    }
}

void XErrorTrap::Watch(void* display)
{
    if (slot >= 0 || display == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(gMutex);
    slot = claimSlot(static_cast<Display*>(display));
    if (slot < 0 || gTraps++ > 0)
        return;
    const XErrorHandler before = XSetErrorHandler(trapHandler);
    // Ours may still be installed from an earlier trap (a handler above ours put it back): the
    // one before it is then already known.
    if (before != trapHandler)
        gPrevious.store(before, std::memory_order_release);
}

bool XErrorTrap::Sound()
{
    if (slot < 0)
        return false;
    XSync(gSlots[slot].display.load(std::memory_order_acquire), False);
    return gSlots[slot].errors.load(std::memory_order_relaxed) == 0;
}
} // namespace Nelvo
