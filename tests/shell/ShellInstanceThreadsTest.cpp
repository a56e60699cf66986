// A host that creates, opens, processes and closes wrapped plug-ins on several threads at once, as
// hosts that load a session in parallel do: every instance must come up whole and sound as the
// plain plug-in, and the process must survive (a corrupted heap ends it). The fixture and the
// Debian plug-ins that are installed, each wrapped by its own copy of the built plug-in.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
constexpr int kThreads = 8;
constexpr int kInstancesPerThread = 8;
// A whole block of the host's block size (RawHost's 512): Zyn's effects read that many input
// samples whatever the count of frames a call passes.
constexpr int kFrames = 512;

struct ThreadsCase
{
    const char* name;
    // Where the plug-in may be installed, the first that exists.
    std::vector<std::string> places;
    int rounds;
};

// Fewer rounds for MVerb, which takes longest to create. On the wrapper that changed JUCE's module
// list unguarded, these cases together crashed in 4 of 6 runs.
const ThreadsCase threadsCases[] = {
    {"Fixture", {fp::fixture_effect_params}, 12},
    {"DragonflyPlate",
     {"/usr/lib/vst/DragonflyPlateReverb-vst.so", "/usr/lib/lxvst/DragonflyPlateReverb-vst.so"},
     8},
    {"MVerb", {"/usr/lib/vst/MVerb-vst.so"}, 4},
    {"ZynReverb", {"/usr/lib/vst/ZynReverb.so"}, 8},
};

std::string installed(const ThreadsCase& param)
{
    for (const auto& place : param.places)
        if (std::filesystem::exists(place))
            return place;
    return {};
}

std::vector<std::vector<float>> testInput(int channels)
{
    std::vector<std::vector<float>> input((size_t)channels, std::vector<float>(kFrames));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < kFrames; ++i)
            input[(size_t)c][(size_t)i] = 0.5f * std::sin(0.0627f * (float)(i + 1) * (float)(c + 1));
    return input;
}

// The first block of a freshly opened instance.
std::vector<std::vector<float>> firstBlock(RawHost& host)
{
    host.start();
    return host.process(testInput(host.numInputs()), kFrames);
}

class ShellInstanceThreads : public ::testing::TestWithParam<ThreadsCase>
{
};

// The threads of this process now.
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}
} // namespace

// An instance without an editor, closed on a worker thread of the host's while another instance
// is open, leaves JUCE's message thread as it is: the closing thread never takes it over, which
// would stop JUCE's own thread (and start a new one afterwards) under the instances that other
// threads create and close meanwhile.
TEST(ShellMessageThread, AnInstanceClosedOnAWorkerLeavesJucesThreadRunning)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    RawHost open;
    std::string error;
    ASSERT_TRUE(open.load(wrapper, &error)) << error;
    open.start();

    const auto before = threadIds();
    bool loaded = false;
    std::thread worker(
        [&]
        {
            RawHost closed;
            loaded = closed.load(wrapper);
            if (loaded)
                closed.start();
        });
    worker.join();
    ASSERT_TRUE(loaded);

    const auto after = threadIds();
    for (const auto& id : before)
        EXPECT_TRUE(after.count(id) == 1) << "thread " << id << " ended";
}

TEST_P(ShellInstanceThreads, CreateOpenProcessCloseOnEightThreadsAtOnce)
{
    const auto& param = GetParam();
    const auto plugin = installed(param);
    if (plugin.empty())
        GTEST_SKIP() << param.name << " is not installed";

    // What the plain plug-in gives, loaded from its own file.
    RawHost plain;
    std::string error;
    ASSERT_TRUE(plain.load(plugin, &error)) << error;
    const auto expected = firstBlock(plain);
    const auto uniqueId = plain.effect()->uniqueID;
    plain.unload();

    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(plugin, "Wrapped");

    // Keeps the wrapper's library loaded for the whole run, as a host does.
    RawHost keeper;
    ASSERT_TRUE(keeper.load(wrapper, &error)) << error;

    std::atomic<int> loaded{0}, sounding{0};
    // Every thread starts each round at once, so that creating and closing meet.
    std::barrier roundStart(kThreads);
    std::vector<std::thread> threads;

    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < param.rounds; ++round)
                {
                    roundStart.arrive_and_wait();
                    std::vector<std::unique_ptr<RawHost>> hosts;

                    for (int i = 0; i < kInstancesPerThread; ++i)
                    {
                        auto host = std::make_unique<RawHost>();
                        if (host->load(wrapper) && host->effect()->uniqueID == uniqueId)
                            ++loaded;
                        hosts.push_back(std::move(host));
                    }

                    for (auto& host : hosts)
                        if (host->loaded() && firstBlock(*host) == expected)
                            ++sounding;

                    hosts.clear();
                }
            });

    for (auto& thread : threads)
        thread.join();

    const int total = kThreads * kInstancesPerThread * param.rounds;
    EXPECT_EQ(loaded.load(), total);
    EXPECT_EQ(sounding.load(), total);
    EXPECT_EQ(keeper.effect()->uniqueID, uniqueId);
}

// A plug-in's entry and its effClose, where plug-ins add to and take from a list of their
// instances with no lock of their own (Dragonfly's and MVerb's entries grow one vector from every
// thread), run on one thread at a time, as under a host that creates and closes its instances on
// its one GUI thread, however many threads of the host's create and close instances at once.
TEST(ShellPluginEntry, EntriesAndClosesOfThreadsAtOnceReachThePlugInOneAtATime)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(NELVO_SHELL_FIXTURE_COUNTS_OVERLAP, "Overlap");
    const auto plugin = (sandbox.plugins() / "Overlap.so").string();

    // Keeps the wrapper and the plug-in loaded until the count is read.
    RawHost keeper;
    std::string error;
    ASSERT_TRUE(keeper.load(wrapper, &error)) << error;

    std::atomic<int> loaded{0};
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                start.arrive_and_wait();
                RawHost host;
                if (host.load(wrapper))
                    ++loaded;
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(loaded.load(), kThreads);

    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto mostAtOnce = reinterpret_cast<int (*)()>(dlsym(library, "nelvoFixtureMostAtOnce"));
    ASSERT_NE(mostAtOnce, nullptr);
    EXPECT_EQ(mostAtOnce(), 1);
    dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ShellInstanceThreads, ::testing::ValuesIn(threadsCases),
                         [](const auto& info) { return std::string(info.param.name); });
