// wrapper_cost: what the wrapper adds to a plug-in's processing and start-up.
//
//   wrapper_cost [plugin.so]
//
// For block sizes 32, 512 and 4096 it runs itself under callgrind twice (the plug-in loaded
// directly, and through the wrapper copied beside it as <name>Vo.so) and counts the instructions
// of the process calls only (collection is switched on around them), per block. Then it times
// the start-up of an instance (load, entry, effOpen) directly and wrapped, each in a fresh
// process of startup_host (which links none of the plug-ins' libraries), and prints the ratios, a breakdown of the wrapper's start-up by step (the steps the
// processor takes, run one by one in a fresh process by the same code linked into this
// program) and the resident memory a wrapped instance adds over the plug-in alone.
//
//   wrapper_cost [plugin.so] [--startup-only]
#include "RawHost.h"

#include "CBuildInfo.h"
#include "CFileLogger.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "CSettings.h"
#include "FilesUsed.h"
#include "PluginMessageThread.h"
#include "SPluginInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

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
#include <map>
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
    return fs::read_symlink("/proc/self/exe").string();
}

// Child: processes warm-up blocks, then the measured blocks with callgrind collecting.
int runProcess(const std::string& plugin, int blockSize)
{
    RawHost host;
    host.options().blockSize = blockSize;
    std::string error;

    if (!host.load(plugin, &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin.c_str(), error.c_str());
        return 1;
    }

    host.start();
    std::vector<std::vector<float>> in((size_t)host.numInputs(), std::vector<float>((size_t)blockSize));

    for (auto& ch : in)
        for (size_t i = 0; i < ch.size(); ++i)
            ch[i] = 0.25f * (float)std::sin((double)i * 0.05);

    // Buffers are made outside the measured part: only the plug-in's process call is counted.
    std::vector<std::vector<float>> out((size_t)host.numOutputs(), std::vector<float>((size_t)blockSize));
    std::vector<float*> ip, op;
    for (auto& c : in)
        ip.push_back(c.data());
    for (auto& c : out)
        op.push_back(c.data());
    ip.push_back(nullptr);
    op.push_back(nullptr);

    AEffect* e = host.effect();

    for (int b = 0; b < warmUpBlocks; ++b)
        e->processReplacing(e, ip.data(), op.data(), blockSize);

    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int b = 0; b < measuredBlocks; ++b)
        e->processReplacing(e, ip.data(), op.data(), blockSize);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("measured");
    return 0;
}

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point& mark)
{
    const auto now = Clock::now();
    const auto us = (double)std::chrono::duration_cast<std::chrono::microseconds>(now - mark).count();
    mark = now;
    return us;
}

// Child: the steps of a wrapped instance's start-up one by one, "name micros" lines. The wrapper
// is loaded first only to time the dynamic loading of our .so; the steps then run in this program
// with the same code, in the processor's order.
int runSteps(const std::string& wrapper)
{
    auto mark = Clock::now();
    void* library = dlopen(wrapper.c_str(), RTLD_NOW | RTLD_LOCAL);
    const double load = microsSince(mark);
    if (library == nullptr)
        return 1;

    std::map<std::string, double> steps;
    steps["1 loading our .so"] = load;

    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const PluginMessageThread messageThread;
        steps["2 JUCE initialisation and message thread"] = microsSince(mark);

        CBuildInfo buildInfo;
        CSettings settings;
        Nelvo::CLogData logData(1, SLogEntry::Debug);
        CLoggerRegistry::Register(logData);
        steps["3 instance records"] = microsSince(mark);

        const auto& info = GetPluginInfo();
        FilesUsed files(1, juce::File(wrapper), info.makerName, info.productName);
        steps["4 file locations and folder hash"] = microsSince(mark);

        settings.LoadGlobalSettings();
        steps["5 settings"] = microsSince(mark);

        Nelvo::CFileLogger::FinishInstanceStartUp(logData, true, files.GetLogFile());
        steps["6 log file"] = microsSince(mark);

        juce::AudioPluginFormatManager formats;
        formats.addFormat(new juce::VSTPluginFormat());
        juce::PluginDescription description;
        description.fileOrIdentifier = files.GetWrappedDllFile().getFullPathName();
        description.pluginFormatName = "VST";
        juce::String error;
        auto instance = formats.createPluginInstance(description, 44100.0, 512, error);
        if (instance != nullptr)
            instance->fillInPluginDescription(description);
        steps["7 loading the wrapped plug-in"] = microsSince(mark);

        settings.OpenLocalSettings(files.GetLocalSettingsFile(), description.descriptiveName);
        steps["5 settings"] += microsSince(mark);

        for (const auto& [name, micros] : steps)
            std::printf("%s\t%.0f\n", name.c_str(), micros);
        std::fflush(stdout);
        std::_Exit(0);
    }
}

std::string run(const std::string& command)
{
    std::string result;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, pipe) != nullptr)
            result += buf;
        pclose(pipe);
    }
    return result;
}

// Instructions per block counted by callgrind in the "measured" dump.
double instructionsPerBlock(const std::string& plugin, int blockSize, const fs::path& work)
{
    const auto out = work / ("cg." + std::to_string(blockSize) + "." + fs::path(plugin).filename().string());
    const auto command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out.string()
                         + ".%p '" + selfPath() + "' --process '" + plugin + "' " + std::to_string(blockSize)
                         + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return -1.0;

    double total = -1.0;

    for (const auto& f : fs::directory_iterator(work))
    {
        const auto name = f.path().filename().string();
        if (name.rfind(out.filename().string(), 0) != 0)
            continue;

        std::ifstream in(f.path());
        std::string line;
        bool measured = false;

        while (std::getline(in, line))
        {
            if (line.rfind("desc: Trigger:", 0) == 0)
                measured = line.find("measured") != std::string::npos;
            if (measured && line.rfind("totals:", 0) == 0)
                total = std::stod(line.substr(7));
        }
    }

    return total < 0 ? -1.0 : total / measuredBlocks;
}

} // namespace

double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Start-up time, resident memory and page faults of fresh processes of startup_host, which links
// nothing the plug-ins need: a library that our .so loads is paid for as in a host.
struct StartupFigures
{
    double micros = 0;
    double kib = 0;
    double faults = 0;
};

// One start-up in a fresh process of startup_host.
bool startupOnce(const std::string& plugin, std::vector<double>& times, std::vector<double>& sizes,
                 std::vector<double>& faults)
{
    std::istringstream text(run("'" NELVO_STARTUP_HOST "' '" + plugin + "' 2>/dev/null"));
    double t = 0, k = 0, f = 0;
    if (!(text >> t >> k >> f))
        return false;
    times.push_back(t);
    sizes.push_back(k);
    faults.push_back(f);
    return true;
}

void printStartup(const std::string& direct, const std::string& wrapped)
{
    // Direct and wrapped start-ups alternate, so that a slower stretch of the machine weighs on
    // both alike.
    const int runs = 41;
    std::vector<double> times[2], sizes[2], faults[2];
    for (int i = 0; i < runs; ++i)
        for (int which = 0; which < 2; ++which)
            startupOnce(which == 0 ? direct : wrapped, times[which], sizes[which], faults[which]);
    StartupFigures figures[2];
    for (int which = 0; which < 2; ++which)
        figures[which] = {median(times[which]), median(sizes[which]), median(faults[which])};
    const double sd = figures[0].micros, sw = figures[1].micros;
    const double ratio = sd > 0 ? sw / sd : 0.0;
    const double addedMiB = (figures[1].kib - figures[0].kib) / 1024.0;

    std::printf("start-up of an instance, no editor (load, entry, effOpen; median of %d fresh processes each,\n"
                "in a host that links none of the plug-ins' libraries)\n",
                runs);
    std::printf("  direct  %10.0f us %8.0f page faults\n  wrapped %10.0f us %8.0f page faults\n"
                "  ratio   %10.2f   (goal <= 1.20: %s)\n",
                sd, figures[0].faults, sw, figures[1].faults, ratio, ratio > 0 && ratio <= 1.2 ? "met" : "missed");
    std::printf("resident memory after start-up (median)\n");
    std::printf("  direct  %10.1f MiB\n  wrapped %10.1f MiB\n  added   %10.1f MiB   (goal <= 20 MiB: %s)\n",
                figures[0].kib / 1024.0, figures[1].kib / 1024.0, addedMiB, addedMiB <= 20.0 ? "met" : "missed");

    std::map<std::string, std::vector<double>> steps;
    for (int i = 0; i < 21; ++i)
    {
        std::istringstream text(run("'" + selfPath() + "' --steps '" + wrapped + "' 2>/dev/null"));
        std::string line;
        while (std::getline(text, line))
        {
            const auto tab = line.find('\t');
            if (tab != std::string::npos)
                steps[line.substr(0, tab)].push_back(std::stod(line.substr(tab + 1)));
        }
    }

    std::printf(
        "wrapped start-up by step (median of 21 fresh processes; the steps run by the same code here)\n");
    double total = 0;
    for (const auto& [name, values] : steps)
    {
        const double m = median(values);
        total += m;
        std::printf("  %-45s %8.0f us\n", name.c_str() + 2, m);
    }
    std::printf("  %-45s %8.0f us\n", "sum", total);
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--process")
        return runProcess(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && std::string(argv[1]) == "--steps")
        return runSteps(argv[2]);

    const std::string plugin =
        argc >= 2 && std::string(argv[1]) != "--startup-only" ? argv[1] : "/usr/lib/vst/MVerb-vst.so";
    bool startupOnly = false;
    for (int i = 1; i < argc; ++i)
        startupOnly = startupOnly || std::string(argv[i]) == "--startup-only";
    const std::string stem = fs::path(plugin).stem().string();

    // The wrapper beside a copy of the plug-in, in a folder of our own; HOME points there too, so
    // that the wrapper's data and log files stay inside it.
    const auto work = fs::temp_directory_path() / ("nelvo-wrapper-cost-" + std::to_string(getpid()));
    fs::create_directories(work / "home");
    setenv("HOME", (work / "home").c_str(), 1);
    fs::copy_file(plugin, work / (stem + ".so"));
    fs::copy_file(NELVO_PLUGIN_PATH, work / (stem + "Vo.so"));
    const auto direct = (work / (stem + ".so")).string();
    const auto wrapped = (work / (stem + "Vo.so")).string();

    std::printf("plug-in: %s\n", plugin.c_str());
    std::printf("instructions per processed block (callgrind, %d blocks after %d warm-up blocks)\n",
                measuredBlocks, warmUpBlocks);
    std::printf("%10s %16s %16s %10s\n", "block", "direct", "wrapped", "ratio");

    int status = 0;

    if (startupOnly)
    {
        printStartup(direct, wrapped);
        std::error_code ec;
        fs::remove_all(work, ec);
        return status;
    }

    for (const int blockSize : {32, 512, 4096})
    {
        const double d = instructionsPerBlock(direct, blockSize, work);
        const double w = instructionsPerBlock(wrapped, blockSize, work);

        if (d <= 0 || w <= 0)
        {
            std::printf("%10d   callgrind failed\n", blockSize);
            status = 1;
            continue;
        }

        std::printf(
            "%10d %16.0f %16.0f %10.4f%s\n", blockSize, d, w, w / d,
            blockSize == 512 ? (w / d <= 1.02 ? "   (goal <= 1.02: met)" : "   (goal <= 1.02: missed)") : "");
    }

    printStartup(direct, wrapped);

    std::error_code ec;
    fs::remove_all(work, ec);
    return status;
}
