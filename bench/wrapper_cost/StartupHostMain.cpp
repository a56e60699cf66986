// startup_host: one instance's start-up in a process that links nothing but the raw host, as a
// host that has not loaded any of our libraries would. Prints "micros resident-KiB page-faults".
//
//   startup_host plugin.so
#include "RawHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    nelvo::test::RawHost host;
    if (!host.load(argv[1]))
        return 1;
    host.dispatch(effOpen);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld %ld\n", static_cast<long long>(micros), resident * (sysconf(_SC_PAGESIZE) / 1024),
                usage.ru_minflt + usage.ru_majflt);
    std::fflush(stdout);
    // Leave without unloading: only the start-up is timed.
    std::_Exit(0);
}
