// wrapper_cost: what the wrapper adds to a plug-in's processing and start-up.
//
//   wrapper_cost [plugin.so]
//
// For block sizes 32, 512 and 4096 it runs itself under callgrind twice (the plug-in loaded
// directly, and through the wrapper copied beside it as <name>Vo.so) and counts the instructions
// of the process calls only (collection is switched on around them), per block. Then it times
// the start-up of an instance (load, entry, effOpen) directly and wrapped, each in a fresh
// process, and prints the ratios.
#include "RawHost.h"

#include <valgrind/callgrind.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nelvo::test::RawHost;

namespace
{
constexpr int warmUpBlocks = 8;
constexpr int measuredBlocks = 64;

std::string selfPath()
{
    return fs::read_symlink ("/proc/self/exe").string();
}

// Child: processes warm-up blocks, then the measured blocks with callgrind collecting.
int runProcess (const std::string& plugin, int blockSize)
{
    RawHost host;
    host.options().blockSize = blockSize;
    std::string error;

    if (! host.load (plugin, &error))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", plugin.c_str(), error.c_str());
        return 1;
    }

    host.start();
    std::vector<std::vector<float>> in ((size_t) host.numInputs(), std::vector<float> ((size_t) blockSize));

    for (auto& ch : in)
        for (size_t i = 0; i < ch.size(); ++i)
            ch[i] = 0.25f * (float) std::sin ((double) i * 0.05);

    // Buffers are made outside the measured part: only the plug-in's process call is counted.
    std::vector<std::vector<float>> out ((size_t) host.numOutputs(), std::vector<float> ((size_t) blockSize));
    std::vector<float*> ip, op;
    for (auto& c : in)
        ip.push_back (c.data());
    for (auto& c : out)
        op.push_back (c.data());
    ip.push_back (nullptr);
    op.push_back (nullptr);

    AEffect* e = host.effect();

    for (int b = 0; b < warmUpBlocks; ++b)
        e->processReplacing (e, ip.data(), op.data(), blockSize);

    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int b = 0; b < measuredBlocks; ++b)
        e->processReplacing (e, ip.data(), op.data(), blockSize);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT ("measured");
    return 0;
}

// Child: one instance's start-up, printed in microseconds.
int runStartup (const std::string& plugin)
{
    const auto t0 = std::chrono::steady_clock::now();
    RawHost host;

    if (! host.load (plugin))
        return 1;

    host.dispatch (effOpen);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf ("%lld\n", (long long) std::chrono::duration_cast<std::chrono::microseconds> (t1 - t0).count());
    std::fflush (stdout);
    // Leave without unloading: only the start-up is timed.
    std::_Exit (0);
}

std::string run (const std::string& command)
{
    std::string result;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char buf[4096];
        while (fgets (buf, sizeof buf, pipe) != nullptr)
            result += buf;
        pclose (pipe);
    }
    return result;
}

// Instructions per block counted by callgrind in the "measured" dump.
double instructionsPerBlock (const std::string& plugin, int blockSize, const fs::path& work)
{
    const auto out = work / ("cg." + std::to_string (blockSize) + "." + fs::path (plugin).filename().string());
    const auto command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out.string()
                       + ".%p '" + selfPath() + "' --process '" + plugin + "' " + std::to_string (blockSize)
                       + " >/dev/null 2>&1";
    if (std::system (command.c_str()) != 0)
        return -1.0;

    double total = -1.0;

    for (const auto& f : fs::directory_iterator (work))
    {
        const auto name = f.path().filename().string();
        if (name.rfind (out.filename().string(), 0) != 0)
            continue;

        std::ifstream in (f.path());
        std::string line;
        bool measured = false;

        while (std::getline (in, line))
        {
            if (line.rfind ("desc: Trigger:", 0) == 0)
                measured = line.find ("measured") != std::string::npos;
            if (measured && line.rfind ("totals:", 0) == 0)
                total = std::stod (line.substr (7));
        }
    }

    return total < 0 ? -1.0 : total / measuredBlocks;
}

double medianStartupMicros (const std::string& plugin, int runs)
{
    std::vector<double> times;

    for (int i = 0; i < runs; ++i)
    {
        const auto text = run ("'" + selfPath() + "' --startup '" + plugin + "' 2>/dev/null");
        if (! text.empty())
            times.push_back (std::stod (text));
    }

    if (times.empty())
        return -1.0;

    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

int main (int argc, char** argv)
{
    if (argc >= 4 && std::string (argv[1]) == "--process")
        return runProcess (argv[2], std::atoi (argv[3]));
    if (argc >= 3 && std::string (argv[1]) == "--startup")
        return runStartup (argv[2]);

    const std::string plugin = argc >= 2 ? argv[1] : "/usr/lib/vst/MVerb-vst.so";
    const std::string stem = fs::path (plugin).stem().string();

    // The wrapper beside a copy of the plug-in, in a folder of our own; HOME points there too, so
    // that the wrapper's data and log files stay inside it.
    const auto work = fs::temp_directory_path() / ("nelvo-wrapper-cost-" + std::to_string (getpid()));
    fs::create_directories (work / "home");
    setenv ("HOME", (work / "home").c_str(), 1);
    fs::copy_file (plugin, work / (stem + ".so"));
    fs::copy_file (NELVO_PLUGIN_PATH, work / (stem + "Vo.so"));
    const auto direct = (work / (stem + ".so")).string();
    const auto wrapped = (work / (stem + "Vo.so")).string();

    std::printf ("plug-in: %s\n", plugin.c_str());
    std::printf ("instructions per processed block (callgrind, %d blocks after %d warm-up blocks)\n",
                 measuredBlocks, warmUpBlocks);
    std::printf ("%10s %16s %16s %10s\n", "block", "direct", "wrapped", "ratio");

    int status = 0;

    for (const int blockSize : { 32, 512, 4096 })
    {
        const double d = instructionsPerBlock (direct, blockSize, work);
        const double w = instructionsPerBlock (wrapped, blockSize, work);

        if (d <= 0 || w <= 0)
        {
            std::printf ("%10d   callgrind failed\n", blockSize);
            status = 1;
            continue;
        }

        std::printf ("%10d %16.0f %16.0f %10.4f%s\n", blockSize, d, w, w / d,
                     blockSize == 512 ? (w / d <= 1.02 ? "   (goal <= 1.02: met)" : "   (goal <= 1.02: missed)") : "");
    }

    const int runs = 15;
    const double sd = medianStartupMicros (direct, runs);
    const double sw = medianStartupMicros (wrapped, runs);
    std::printf ("start-up of an instance, no editor (load, entry, effOpen; median of %d fresh processes)\n", runs);
    std::printf ("  direct  %10.0f us\n  wrapped %10.0f us\n  ratio   %10.2f\n", sd, sw, sd > 0 ? sw / sd : 0.0);

    std::error_code ec;
    fs::remove_all (work, ec);
    return status;
}
