// window_reads: the cost of the X server reads of one walk over one window that follows a host's
// window (whether the host's window shows, where the windows are stacked, whether a window
// manager keeps ours below it, keeping ours above), timed on a connection opened for each read and
// on the one connection that a walk holds, with the connections each way opened.
//
//   window_reads [walks]   (default 400)
//
// Needs an X display (xvfb-run -a). A display far away multiplies each round trip: the figures
// per walk count the round trips a host's GUI thread waits for.
#include "NativeWindowRelations.h"
#include "PrivateXDisplay.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
void walk(unsigned long host, unsigned long own)
{
    bool viewable = false, below = false;
    Nelvo::ReadNativeWindowViewable(host, viewable);
    std::vector<int> ranks;
    Nelvo::ReadStackingRanks({own}, ranks);
    Nelvo::ReadAnyStackedBelowOwner({own}, {host}, below);
    Nelvo::KeepUnmanagedWindowAbove(own, host);
}
} // namespace

int main(int argc, char** argv)
{
    const int walks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
    {
        std::fprintf(stderr, "window_reads: no X display\n");
        return 1;
    }
    const auto root = DefaultRootWindow(d);
    const auto host = XCreateSimpleWindow(d, root, 60, 60, 400, 300, 0, 0, 0);
    const auto own = XCreateSimpleWindow(d, root, 120, 120, 200, 100, 0, 0, 0);
    XMapWindow(d, host);
    XMapWindow(d, own);
    XSync(d, False);

    std::printf("%d walks over one window\n", walks);
    for (const bool held : {false, true})
    {
        std::optional<Nelvo::PrivateXDisplay> connection;
        const auto openedBefore = Nelvo::PrivateXDisplay::OpenedSoFar();
        const auto start = std::chrono::steady_clock::now();
        if (held)
            connection.emplace();
        for (int i = 0; i < walks; ++i)
            walk(host, own);
        connection.reset();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-34s %8.3f ms per walk, %6.2f connections opened per walk\n",
                    held ? "one connection held by the walk:" : "a connection for each read:", ms / walks,
                    double(Nelvo::PrivateXDisplay::OpenedSoFar() - openedBefore) / walks);
    }
    XCloseDisplay(d);
    return 0;
}
