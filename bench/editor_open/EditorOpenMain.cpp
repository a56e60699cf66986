// editor_open: how long a host waits when it opens the wrapper's editor around a plug-in.
//
//   editor_open [plugin.so] [rounds]   (default /usr/lib/vst/MVerb-vst.so, 3 rounds)
//
// Each round copies the plug-in and the built wrapper into a fresh folder with a fresh home, loads
// the wrapper in the raw host and times effEditGetRect followed by effEditOpen into a host window
// of the answered size: the first opening (the presets file is made then) and a second one after
// effEditClose. It also prints how often the log says the presets file was opened, which must be
// once per opening. Needs an X display (xvfb-run -a).
#include "HostWindow.h"
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Milliseconds from effEditGetRect to the return of effEditOpen (and of effEditGetRect alone in
// *sizeMs); -1 when the editor did not open.
double openEditor(nelvo::test::RawHost& host, std::unique_ptr<nelvo::test::HostWindow>& window, double* sizeMs)
{
    const auto start = Clock::now();
    ERect* rect = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return -1;
    *sizeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window == nullptr)
        window = std::make_unique<nelvo::test::HostWindow>(rect->right - rect->left, rect->bottom - rect->top);
    if (host.dispatch(effEditOpen, 0, 0, window->handle()) != 1)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    const std::string plugin = argc > 1 ? argv[1] : "/usr/lib/vst/MVerb-vst.so";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!nelvo::test::HostWindow(1, 1).valid())
    {
        std::fprintf(stderr, "editor_open needs an X display (run it under xvfb-run -a)\n");
        return 2;
    }

    std::string stem = plugin.substr(plugin.find_last_of('/') + 1);
    stem = stem.substr(0, stem.size() - 3);
    std::printf("editor opening around %s (effEditGetRect + effEditOpen), ms\n", plugin.c_str());
    std::printf("%-6s %10s %10s %10s %22s\n", "round", "first", "(size)", "second", "presets file openings");
    std::vector<double> firsts;
    for (int round = 1; round <= rounds; ++round)
    {
        nelvo::test::WrapperSandbox sandbox;
        nelvo::test::RawHost host;
        std::string error;
        if (!host.load(sandbox.wrap(plugin, stem), &error))
        {
            std::fprintf(stderr, "cannot load the wrapper: %s\n", error.c_str());
            return 1;
        }
        host.start();

        std::unique_ptr<nelvo::test::HostWindow> window;
        double firstSize = 0, secondSize = 0;
        const double first = openEditor(host, window, &firstSize);
        nelvo::test::idleEditor(host, *window, 300);
        host.dispatch(effEditClose);
        const double second = openEditor(host, window, &secondSize);
        nelvo::test::idleEditor(host, *window, 300);
        host.dispatch(effEditClose);

        // The first opening creates the file in the fresh home.
        const std::string log = sandbox.logText(stem + "Vo");
        const int openings = countOf(log, " got opened successfully.") + countOf(log, " got created successfully");
        std::printf("%-6d %10.0f %10.0f %10.0f %18d of 2\n", round, first, firstSize, second, openings);
        firsts.push_back(first);
    }
    std::sort(firsts.begin(), firsts.end());
    std::printf("first opening, median: %.0f ms\n", firsts[firsts.size() / 2]);
    return 0;
}
