#include "CountedXConnections.h"

#include <atomic>

#include <dlfcn.h>

#include <X11/Xlib.h>

namespace
{
std::atomic<long> gOpened{0};
std::atomic<bool> gRefused{false};
} // namespace

// Takes the place of Xlib's own for every caller linked into this program.
extern "C" Display* XOpenDisplay(const char* name)
{
    using Open = Display* (*)(const char*);
    static const auto xlibs = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (gRefused.load())
        return nullptr;
    gOpened.fetch_add(1);
    return xlibs != nullptr ? xlibs(name) : nullptr;
}

namespace nelvo::test
{
long XConnectionsOpened()
{
    return gOpened.load();
}

void RefuseXConnections(bool refuse)
{
    gRefused.store(refuse);
}
} // namespace nelvo::test
