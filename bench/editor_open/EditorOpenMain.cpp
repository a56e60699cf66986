// editor_open: how long a host waits when it opens the wrapper's editor around a plug-in.
//
//   editor_open [plugin.so] [rounds] [bar files]   (default /usr/lib/vst/MVerb-vst.so, 3 rounds)
//
// With bar files (png8, png16, jpeg, jpeg-scans, png-ztxt, png-itxt, png-large, png-after-rows, layout,
// layout-text, layout-lines; SkinFiles.h) large skin images or an
// extreme layout file lie beside the wrapper before each round. Besides the opening it prints the
// longest effEditIdle call in the 300 ms after it (the bar's first painting runs there) and, at the
// end, the process's peak memory. NELVO_WRAPPER names another build of the wrapper to time instead.
// Each round copies the plug-in and the built wrapper into a fresh folder with a fresh home, loads
// the wrapper in the raw host and times effEditGetRect followed by effEditOpen into a host window
// of the answered size: the first opening (the presets file is made then) and a second one after
// effEditClose. It also prints how often the log says the presets file was opened, which must be
// once per opening. Needs an X display (xvfb-run -a).
#include "HostWindow.h"
#include "RawHost.h"
#include "SkinFiles.h"
#include "WrapperSandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
// Writes the bar files in a child process, so that the memory this takes is not counted as the
// opening's.
bool writeBarFilesApart(const std::string& kind, const std::filesystem::path& folder, const std::string& stem)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(bench::WriteBarFiles(kind, folder, stem) ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Idles the editor for the given time; the longest single effEditIdle call, in milliseconds.
double idleLongest(nelvo::test::RawHost& host, nelvo::test::HostWindow& window, int milliseconds)
{
    double longest = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end)
    {
        const auto start = Clock::now();
        host.dispatch(effEditIdle);
        window.sync();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        nelvo::test::idleEditor(host, window, 10);
    }
    return longest;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string plugin = argc > 1 ? argv[1] : "/usr/lib/vst/MVerb-vst.so";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string barFiles = argc > 3 ? argv[3] : "";
    if (!nelvo::test::HostWindow(1, 1).valid())
    {
        std::fprintf(stderr, "editor_open needs an X display (run it under xvfb-run -a)\n");
        return 2;
    }

    std::string stem = plugin.substr(plugin.find_last_of('/') + 1);
    stem = stem.substr(0, stem.size() - 3);
    std::printf("editor opening around %s (effEditGetRect + effEditOpen), ms\n", plugin.c_str());
    if (!barFiles.empty())
        std::printf("bar files beside the wrapper: %s\n", barFiles.c_str());
    std::printf("%-6s %10s %10s %14s %10s %22s\n", "round", "first", "(size)", "(longest idle)", "second",
                "presets file openings");
    std::vector<double> firsts;
    for (int round = 1; round <= rounds; ++round)
    {
        nelvo::test::WrapperSandbox sandbox;
        nelvo::test::RawHost host;
        std::string error;
        std::string wrapper = sandbox.wrap(plugin, stem);
        // Another build of the wrapper, to compare with.
        if (const char* other = std::getenv("NELVO_WRAPPER"); other != nullptr && *other != 0)
            wrapper = sandbox.copyIn(other, stem + "Vo.so");
        if (!barFiles.empty() && !writeBarFilesApart(barFiles, sandbox.plugins() / (stem + "Vo"), stem + "Vo"))
        {
            std::fprintf(stderr, "unknown bar files: %s\n", barFiles.c_str());
            return 2;
        }
        if (!host.load(wrapper, &error))
        {
            std::fprintf(stderr, "cannot load the wrapper: %s\n", error.c_str());
            return 1;
        }
        host.start();

        std::unique_ptr<nelvo::test::HostWindow> window;
        double firstSize = 0, secondSize = 0;
        const double first = openEditor(host, window, &firstSize);
        const double longestIdle = idleLongest(host, *window, 300);
        host.dispatch(effEditClose);
        const double second = openEditor(host, window, &secondSize);
        nelvo::test::idleEditor(host, *window, 300);
        host.dispatch(effEditClose);

        // The first opening creates the file in the fresh home.
        const std::string log = sandbox.logText(stem + "Vo");
        const int openings = countOf(log, " got opened successfully.") + countOf(log, " got created successfully");
        std::printf("%-6d %10.0f %10.0f %14.0f %10.0f %18d of 2\n", round, first, firstSize, longestIdle, second,
                    openings);
        firsts.push_back(first);
    }
    std::sort(firsts.begin(), firsts.end());
    std::printf("first opening, median: %.0f ms\n", firsts[firsts.size() / 2]);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.0f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
