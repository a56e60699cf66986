// The window tests' own probes (tests/support/ScreenProbe.h) for the Ardour rig, from the command
// line (drops.sh builds it with ScreenProbe.cpp and -lX11 -lXtst). Windows are X window ids.
//
//   xprobe drop WIN X Y PATH...
//       drags the files from a drag source of its own (XDnD, "text/uri-list") onto WIN and drops
//       them at screen position X, Y; prints "status S accepted A finished F" (1 or 0): what WIN
//       answered. Exit 0 once WIN said the drop has ended.
//   xprobe above UPPER LOWER   exit 0 when UPPER's top-level stands above LOWER's
//   xprobe focus WIN           exit 0 when the X server gives WIN the keyboard
#include "ScreenProbe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
void* windowOf(const char* id)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::strtoul(id, nullptr, 0)));
}

int usage()
{
    std::fputs("usage: xprobe drop WIN X Y PATH... | above UPPER LOWER | focus WIN\n", stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "drop" && argc >= 6)
    {
        const std::vector<std::string> paths(argv + 5, argv + argc);
        // Another program's loop answers: the source only waits a moment between its reads.
        const auto answers = nelvo::test::fakeFileDrop(
            windowOf(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), paths,
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }, 5000);
        std::printf("status %d accepted %d finished %d\n", answers.status ? 1 : 0, answers.accepted ? 1 : 0,
                    answers.finished ? 1 : 0);
        return answers.finished ? 0 : 1;
    }
    if (command == "above" && argc == 4)
        return nelvo::test::stackedAbove(windowOf(argv[2]), windowOf(argv[3])) ? 0 : 1;
    if (command == "focus" && argc == 3)
        return nelvo::test::hasKeyboardFocus(windowOf(argv[2])) ? 0 : 1;
    return usage();
}
