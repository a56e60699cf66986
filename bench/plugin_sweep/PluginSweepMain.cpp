// plugin_sweep: every installed VST 2.4 plug-in, plain and wrapped, at several rates and block
// sizes in two kinds of host, compared.
//
//   plugin_sweep [--jobs N] [--timeout SECONDS] [--quick] [--wrapper PLUGIN.so] [name...]
//
// Plug-ins: every .so below /usr/lib/vst and /usr/lib/lxvst (LSP's among them), or those whose
// path contains one of the names. Hosts: the tests' raw host answering as Ardour does (rate,
// block size, time and latencies only for the AEffect its entry returned) and answering every call
// alike; settings 48 kHz/512, 96 kHz/256, 44.1 kHz/1024, 88.2 kHz/64 and 192 kHz/4096, and in each
// host 48 kHz/512 with the editor asked for before effOpen, the second host then answering its
// rate and block size only from effOpen on (--quick: 48 kHz/512 only, with and without). Each
// plug-in runs in a process of its own (a crash ends only its own sweep), with three fresh file
// copies per setting: plain, wrapped (the built plug-in beside its copy), and a second plain copy
// that shows how far the plug-in differs from itself; at the end the first setting's three files
// once more (a second instance of each, in the same process).
//
// Per plug-in and setting it prints what differs: output beyond what the second plain copy shows,
// the plug-in's calls of the host (opcode, arguments, the AEffect it passed, the answer, the
// events it sends; the wrapper's own entry asks the host's version first, which is not counted),
// the answers to the editor's opcodes before effOpen, and the AEffect's fields once resumed; then
// a summary.
// --wrapper sweeps another build of the plug-in (an older commit's) in place of this one's.
#include "SweepCompare.h"

#include "ChildProcess.h"
#include "WrapperSandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nelvo::bench::SweepRun;
using nelvo::bench::SweepSetting;

namespace
{
std::vector<SweepSetting> settings(bool quick)
{
    std::vector<SweepSetting> all;
    const std::pair<double, int> rates[] = {{48000.0, 512}, {96000.0, 256}, {44100.0, 1024}, {88200.0, 64},
                                            {192000.0, 4096}};
    for (const bool ardourLike : {true, false})
    {
        for (const auto& [rate, block] : rates)
            if (!quick || rate == 48000.0)
                all.push_back({ardourLike, rate, block, false});
        // The host as Ardour knows its rate before the opening; the other asks for the editor as
        // a scanner would, before it knows its rate.
        all.push_back({ardourLike, 48000.0, 512, true, !ardourLike});
    }
    return all;
}

// In the child: one plug-in at every setting; every line goes to the result file at once, so that
// a crash leaves what was done and the step it happened in.
const nelvo::test::ChildRole onePlugin(
    "Sweep.OnePlugin",
    [](const std::vector<std::string>& args)
    {
        const std::string plugin = args.at(0);
        std::ofstream out(args.at(1));
        const auto say = [&out](const std::string& line) { out << line << '\n' << std::flush; };
        // What the plug-ins print goes to a log beside the results.
        const int log = ::open((args.at(1) + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
        {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::close(log);
        }

        nelvo::test::WrapperSandbox sandbox;
        const auto stem = fs::path(plugin).stem().string();
        // Runs the three files at one setting; gives the plain and the wrapped run, none when the
        // plain file does not load.
        const auto compare = [&](const std::string& name, const std::array<std::string, 3>& files,
                                 const SweepSetting& setting) -> std::optional<std::array<SweepRun, 2>>
        {
            say("step " + name + ": plain");
            auto plain = nelvo::bench::runOnce(files[0], setting);
            say("step " + name + ": wrapped");
            auto wrapped = nelvo::bench::runOnce(files[1], setting);
            say("step " + name + ": second plain");
            const auto second = nelvo::bench::runOnce(files[2], setting);
            if (!plain.loaded)
            {
                // Not a plug-in (a library of plug-ins' code beside them) or not loadable here.
                say("noload " + plain.error);
                return std::nullopt;
            }
            for (const auto& line : nelvo::bench::compareRuns(name, plain, wrapped, second))
                say(line);
            return std::array<SweepRun, 2>{std::move(plain), std::move(wrapped)};
        };
        std::array<std::string, 3> firstFiles;
        std::optional<std::array<SweepRun, 2>> firstRuns;
        const auto all = settings(args.at(2) == "quick");
        for (size_t i = 0; i < all.size(); ++i)
        {
            const auto copy = stem + "-" + std::to_string(i + 1);
            sandbox.copyIn(plugin, copy + "w.so");
            const std::array<std::string, 3> files{sandbox.copyIn(plugin, copy + "a.so"),
                                                   sandbox.copyIn(args.at(3), copy + "wVo.so"),
                                                   sandbox.copyIn(plugin, copy + "b.so")};
            auto runs = compare(all[i].name(), files, all[i]);
            if (!runs)
                break;
            if (i == 0)
                firstFiles = files, firstRuns = std::move(runs);
        }
        // The same files once more: a plain host unloads a plug-in between its instances, the
        // wrapper keeps it loaded; what the plug-in keeps from its first instance shows here, and
        // how far each second instance is from its first.
        if (firstRuns)
            if (const auto again = compare(all[0].name() + " again", firstFiles, all[0]))
                say("again " + all[0].name() + ": second instance against the first, plain "
                    + nelvo::bench::number(nelvo::bench::outputDifference((*again)[0], (*firstRuns)[0])) + ", wrapped "
                    + nelvo::bench::number(nelvo::bench::outputDifference((*again)[1], (*firstRuns)[1])));
        say("end");
        return 0;
    });

std::vector<std::string> installedPlugins(const std::vector<std::string>& names)
{
    std::vector<std::string> found;
    for (const char* root : {"/usr/lib/vst", "/usr/lib/lxvst"})
    {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec))
        {
            const auto path = entry.path().string();
            if (!entry.is_regular_file() || entry.path().extension() != ".so")
                continue;
            if (!names.empty()
                && std::none_of(names.begin(), names.end(),
                                [&path](const std::string& n) { return path.find(n) != std::string::npos; }))
                continue;
            found.push_back(path);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The tail of a child's log (what the plug-in printed before it ended).
std::string logTail(const std::string& path, size_t count)
{
    const auto all = nelvo::test::fileLines(path);
    std::string tail;
    for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i)
        tail += "      | " + all[i] + "\n";
    return tail;
}

struct Summary
{
    std::mutex mutex;
    int plugins = 0, runs = 0;
    std::vector<std::string> notLoaded; // files that do not load plain
    std::map<std::string, std::set<std::string>> pluginsWith; // kind of difference -> plug-ins
    std::map<std::string, int> runsWith;                      // kind of difference -> runs
    int plainCopiesApart = 0, wrappedFurtherApart = 0, silentRuns = 0;
    std::vector<std::string> ended; // plug-ins whose sweep did not end
};

bool has(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

void account(Summary& s, const std::string& plugin, const std::vector<std::string>& result, const std::string& end,
             std::string& text)
{
    const auto name = fs::relative(plugin, "/usr/lib").string();
    text += name + "\n";
    const bool done = !result.empty() && result.back() == "end";
    std::lock_guard<std::mutex> lock(s.mutex);
    bool anyLoaded = false;
    for (const auto& line : result)
    {
        if (line.rfind("run ", 0) == 0)
        {
            if (has(line, " load nowrapped"))
            {
                s.runsWith["loading"]++;
                s.pluginsWith["loading"].insert(name);
                continue;
            }
            anyLoaded = true;
            s.runs++;
            for (const char* kind : {"audio", "calls", "editor", "fields"})
                if (has(line, std::string(kind) + " DIFF"))
                {
                    s.runsWith[kind]++;
                    s.pluginsWith[kind].insert(name);
                }
            for (const char* kind : {"audio", "calls"})
                if (has(line, std::string(kind) + " noise"))
                {
                    const auto noise = std::string(kind) + " (within what the plain copies show)";
                    s.runsWith[noise]++;
                    s.pluginsWith[noise].insert(name);
                }
            if (!has(line, "plain-copies 0 "))
            {
                s.plainCopiesApart++;
                s.wrappedFurtherApart += has(line, "audio same") ? 0 : 1;
            }
            if (has(line, " peak 0 "))
                s.silentRuns++;
        }
        if (line.rfind("noload ", 0) == 0)
            text += "  not loaded plain: " + line.substr(7) + "\n";
        if (line.rfind("run ", 0) == 0 || line.rfind("diff ", 0) == 0 || line.rfind("editor ", 0) == 0
            || line.rfind("again ", 0) == 0)
            text += "  " + line + "\n";
    }
    if (!done)
    {
        const auto last = std::find_if(result.rbegin(), result.rend(),
                                       [](const std::string& l) { return l.rfind("step ", 0) == 0; });
        const auto where = end + " at " + (last != result.rend() ? last->substr(5) : "its start");
        text += "  ENDED (" + where + ")\n";
        s.ended.push_back(name + " (" + where + ")");
    }
    if (anyLoaded || !done)
        s.plugins++;
    else
        s.notLoaded.push_back(name);
}
} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (nelvo::test::runChildRoleIfAsked(argc, argv, exitCode))
        return exitCode;

    int jobs = 3, timeoutSeconds = 900;
    bool quick = false;
    std::string wrapper = nelvo::test::WrapperSandbox::wrapperPath();
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--timeout" && i + 1 < argc)
            timeoutSeconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--wrapper" && i + 1 < argc)
            wrapper = fs::absolute(argv[++i]).string();
        else if (a == "--quick")
            quick = true;
        else
            names.push_back(a);
    }
    const auto plugins = installedPlugins(names);
    std::printf("plugin_sweep: %zu files, %zu settings each, %d at once, wrapper %s\n", plugins.size(),
                settings(quick).size(), jobs, wrapper.c_str());
    std::fflush(stdout);

    // The children's sandboxes and results live in one folder of this run.
    const auto work = fs::temp_directory_path() / ("nelvo-sweep-" + std::to_string(::getpid()));
    fs::create_directories(work);
    setenv("TMPDIR", work.c_str(), 1);

    Summary summary;
    std::mutex printing;
    std::atomic<size_t> next{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back(
            [&]
            {
                for (size_t i; (i = next++) < plugins.size();)
                {
                    const auto result = (work / ("result-" + std::to_string(i))).string();
                    nelvo::test::ChildProcess child("Sweep.OnePlugin", {plugins[i], result, quick ? "quick" : "all", wrapper});
                    const auto end = child.waitForEnd(timeoutSeconds * 1000);
                    std::string text;
                    account(summary, plugins[i], nelvo::test::fileLines(result), end, text);
                    if (end != "exit 0")
                        text += logTail(result + ".log", 4);
                    std::lock_guard<std::mutex> lock(printing);
                    std::fputs(text.c_str(), stdout);
                    std::fflush(stdout);
                }
            });
    for (auto& w : workers)
        w.join();
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("\nSummary: %d plug-ins, %d runs compared (plain, wrapped, second plain), %.0f s\n", summary.plugins,
                summary.runs, seconds);
    std::string notLoaded;
    for (const auto& n : summary.notLoaded)
        notLoaded += " " + n;
    std::printf("  files that do not load plain (not compared): %zu%s\n", summary.notLoaded.size(),
                notLoaded.c_str());
    std::printf("  runs whose two plain copies differ in output: %d, the wrapped one further from both than they "
                "are apart: %d; runs silent plain (peak 0): %d\n",
                summary.plainCopiesApart, summary.wrappedFurtherApart, summary.silentRuns);
    for (const auto& [kind, who] : summary.pluginsWith)
    {
        // The plug-ins themselves are listed above; a long list is cut here.
        std::string list;
        for (const auto& n : who)
            if (list.size() < 600)
                list += " " + n;
            else
            {
                list += " ...";
                break;
            }
        std::printf("  %s differs: %d runs, %zu plug-ins:%s\n", kind.c_str(), summary.runsWith[kind], who.size(),
                    list.c_str());
    }
    if (summary.pluginsWith.empty())
        std::printf("  no differences\n");
    std::printf("  sweeps that did not end: %zu\n", summary.ended.size());
    for (const auto& e : summary.ended)
        std::printf("    %s\n", e.c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
