// A wrapped plug-in that goes missing after it once started: the wrapper still shows the host the
// plug-in it knew, keeps whatever state the host hands over and gives it back unchanged, so that
// a project saved meanwhile reopens whole once the plug-in is back. Also: loading prints nothing
// to the host's standard error, and the host hears of new values in the wrapped plug-in.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <sstream>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace shell_missing_plugin_test
{
struct Identity
{
    int uniqueId, version, numPrograms, numParams, numInputs, numOutputs, flags;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const RawHost& host)
{
    const AEffect* e = host.effect();
    return {e->uniqueID, e->version, e->numPrograms, e->numParams, e->numInputs, e->numOutputs, e->flags};
}

// What a host saves of a plug-in: its bank chunk when it keeps chunks, else every parameter, and
// the current program.
struct SavedState
{
    std::vector<uint8_t> chunk;
    std::vector<float> parameters;
    int program = 0;
    bool operator==(const SavedState&) const = default;
};

SavedState save(RawHost& host)
{
    SavedState s;
    if (host.hasFlag(effFlagsProgramChunks))
        s.chunk = host.getChunk(false);
    else
        for (int i = 0; i < host.numParams(); ++i)
            s.parameters.push_back(host.getParameter(i));
    s.program = host.getProgram();
    return s;
}

void restore(RawHost& host, const SavedState& s)
{
    host.setProgram(s.program);
    if (!s.chunk.empty())
        host.setChunk(s.chunk, false);
    for (size_t i = 0; i < s.parameters.size(); ++i)
        host.setParameter((int)i, s.parameters[i]);
}

struct Case
{
    const char* name;
    const char* plugin;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ShellMissingPlugin : public ::testing::TestWithParam<Case>
{
};

TEST_P(ShellMissingPlugin, IsPresentedAsAtItsLastStartAndKeepsTheHostsState)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(GetParam().plugin, "Plug");
    const auto plugin = sandbox.plugins() / "Plug.so";
    const auto away = sandbox.root() / "Plug.so";
    std::string error;

    // A session with the plug-in: its state moved away from the defaults, then saved.
    Identity known{};
    SavedState defaults;
    SavedState session;
    {
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
        known = identityOf(host);
        defaults = save(host);
        host.setProgram(2);
        for (int i = 0; i < host.numParams(); ++i)
            host.setParameter(i, 0.125f * (float)(i + 1));
        session = save(host);
    }

    // The plug-in is gone: the same identity; the state the host restores comes back unchanged,
    // and a host's own change of it too.
    std::filesystem::rename(plugin, away);
    SavedState meanwhile;
    {
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        EXPECT_EQ(identityOf(host), known);
        host.start();
        restore(host, session);
        EXPECT_EQ(save(host), session);

        // The host's own change: a parameter where it saves the parameters, a state of its own
        // (here the plug-in's first one) where it saves a chunk.
        if (session.chunk.empty())
        {
            host.setParameter(0, 0.75f);
            EXPECT_FLOAT_EQ(host.getParameter(0), 0.75f);
        }
        else
            restore(host, defaults);
        meanwhile = save(host);
        EXPECT_FALSE(meanwhile == session) << "the host's change is not in the state it saves";
        host.processReplacing({}, 64);
    }
    const auto log = sandbox.logText("PlugVo");
    EXPECT_NE(log.find("\tError\tThe wrapped VST 'Plug.so' could not be found"), std::string::npos) << log;

    // The plug-in is back: the project saved meanwhile opens whole.
    std::filesystem::rename(away, plugin);
    {
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        EXPECT_EQ(identityOf(host), known);
        host.start();
        restore(host, meanwhile);
        EXPECT_EQ(save(host), meanwhile);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ShellMissingPlugin,
                         ::testing::Values(Case{"ChunkState", fp::fixture_effect_chunk},
                                           Case{"ParameterState", fp::fixture_effect_params},
                                           Case{"Synth", fp::fixture_synth_chunk}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellMissingPluginNeverStarted, ShowsTheProductsOwnIdentity)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_chunk, "Plug");
    std::filesystem::remove(sandbox.plugins() / "Plug.so");

    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(wrapper, &error)) << error;
    EXPECT_EQ(host.effect()->uniqueID, CCONST('N', 'l', 'V', 'k'));
    EXPECT_EQ(host.numParams(), 0);
    EXPECT_EQ(host.numPrograms(), 0);
}

TEST(ShellLoadingOutput, NothingReachesTheHostsStandardError)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    const auto captured = sandbox.root() / "stderr.txt";

    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE* file = std::fopen(captured.c_str(), "w");
    ASSERT_NE(file, nullptr);
    dup2(fileno(file), STDERR_FILENO);
    {
        RawHost host;
        std::string error;
        EXPECT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
        host.processReplacing({}, 64);
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);

    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    // A debug build's JUCE also writes its debug messages there (DBG, which a release build does
    // not have): its version line at start-up. Nothing else may be there.
    std::string rest = text.str();
#ifndef NDEBUG
    for (auto at = rest.find("JUCE v"); at != std::string::npos; at = rest.find("JUCE v"))
    {
        const auto end = rest.find('\n', at);
        rest.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
#endif
    EXPECT_EQ(rest, "") << text.str();
}

// New values in the wrapped plug-in reach the host as a display update: a program the host set and
// a state it restored.
TEST(ShellHostDisplay, TheHostHearsOfEveryLoad)
{
    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap(fp::fixture_effect_chunk, "Plug"), &error)) << error;
    host.start();
    const auto bank = host.getChunk(false);

    const std::pair<const char*, std::function<void()>> loads[] = {
        {"program", [&] { host.setProgram(2); }},
        {"state", [&] { host.setChunk(bank, false); }},
    };
    for (const auto& [what, load] : loads)
    {
        SCOPED_TRACE(what);
        const int before = host.count(audioMasterUpdateDisplay);
        load();
        bool told = false;
        for (int waited = 0; waited < 5000 && !told; waited += 10)
        {
            told = host.count(audioMasterUpdateDisplay) > before;
            if (!told)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(told);
    }
}
} // namespace shell_missing_plugin_test
