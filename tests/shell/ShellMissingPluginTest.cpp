// A wrapped plug-in that goes missing after it once started: the wrapper still shows the host the
// plug-in it knew, keeps whatever state the host hands over (chunks, or every program's values and
// name) and gives it back unchanged, so that a project saved meanwhile reopens whole once the
// plug-in is back. Also: loading prints nothing to the host's standard error, and the host hears
// of new values in the wrapped plug-in.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

namespace
{
// A bank as hosts store a plug-in that keeps its programs as parameters: every program's values
// and name, and the current program.
struct HostBank
{
    std::vector<std::vector<float>> values;
    std::vector<std::string> names;
    int current = 0;
};

HostBank distinctBank(int numPrograms, int numParams, int current)
{
    HostBank bank;
    bank.current = current;
    for (int p = 0; p < numPrograms; ++p)
    {
        bank.values.emplace_back();
        for (int j = 0; j < numParams; ++j)
            bank.values.back().push_back((float)((p * numParams + j) % 1021 + 1) / 1024.0f);
        bank.names.push_back("Kept " + std::to_string(p + 1) + (p % 2 != 0 ? " odd" : ""));
    }
    return bank;
}

// As hosts hand such a bank over: each program selected, its parameters set, then named.
void handOver(RawHost& host, const HostBank& bank)
{
    for (size_t p = 0; p < bank.values.size(); ++p)
    {
        host.setProgram((int)p);
        for (size_t j = 0; j < bank.values[p].size(); ++j)
            host.setParameter((int)j, bank.values[p][j]);
        std::string name = bank.names[p];
        host.dispatch(effSetProgramName, 0, 0, name.data());
    }
    host.setProgram(bank.current);
}

// As hosts read it back. The names are asked both ways (of the current program, and by index).
HostBank takeBack(RawHost& host)
{
    HostBank bank;
    bank.current = host.getProgram();
    for (int p = 0; p < host.numPrograms(); ++p)
    {
        host.setProgram(p);
        bank.values.emplace_back();
        for (int j = 0; j < host.numParams(); ++j)
            bank.values.back().push_back(host.getParameter(j));
        bank.names.push_back(host.programName());
        const auto indexed = host.programNameIndexed(p);
        if (indexed != bank.names.back())
            bank.names.back() += " | by index: " + indexed;
    }
    host.setProgram(bank.current);
    return bank;
}

// Programs the plug-in does not have: selecting them changes nothing.
void selectMissingPrograms(RawHost& host)
{
    for (const int program : {host.numPrograms(), host.numPrograms() + 7, -1})
        host.setProgram(program);
}

// "" when equal, else what differs.
std::string differences(const HostBank& got, const HostBank& expected)
{
    if (got.values.size() != expected.values.size() || got.names.size() != expected.names.size())
        return "programs: " + std::to_string(got.values.size()) + " instead of "
               + std::to_string(expected.values.size());
    int values = 0, wrongValues = 0, wrongNames = 0;
    std::string first;
    for (size_t p = 0; p < expected.values.size(); ++p)
    {
        for (size_t j = 0; j < expected.values[p].size(); ++j, ++values)
            if (j >= got.values[p].size() || got.values[p][j] != expected.values[p][j])
                ++wrongValues;
        if (got.names[p] != expected.names[p])
        {
            if (wrongNames++ == 0)
                first = " (program " + std::to_string(p) + ": '" + got.names[p] + "' instead of '"
                        + expected.names[p] + "')";
        }
    }
    std::string text;
    if (wrongValues > 0)
        text += "values wrong: " + std::to_string(wrongValues) + " of " + std::to_string(values) + "; ";
    if (wrongNames > 0)
        text += "names wrong: " + std::to_string(wrongNames) + " of " + std::to_string(expected.names.size())
                + first + "; ";
    if (got.current != expected.current)
        text += "current program " + std::to_string(got.current) + " instead of " + std::to_string(expected.current);
    return text;
}
} // namespace

// A plug-in with 128 programs of parameters: while it is missing, the wrapper keeps every
// program's values and name that the host hands over and refuses programs the plug-in does not
// have, as the plug-in itself does; the bank saved meanwhile opens whole once the plug-in is back.
TEST(ShellMissingPluginBank, KeepsEveryProgramsValuesAndNameAsThePluginDoes)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_128_params, "Plug");
    const auto plugin = sandbox.plugins() / "Plug.so";
    const auto away = sandbox.root() / "Plug.so";
    std::string error;
    {
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
        ASSERT_EQ(host.numPrograms(), 128);
        ASSERT_EQ(host.numParams(), 8);
    }
    const auto handed = distinctBank(128, 8, 5);

    const auto session = [&](const std::string& path, const HostBank& bank)
    {
        RawHost host;
        std::string loadError;
        EXPECT_TRUE(host.load(path, &loadError)) << loadError;
        if (!host.loaded())
            return HostBank{};
        host.start();
        handOver(host, bank);
        selectMissingPrograms(host);
        return takeBack(host);
    };

    // The plain plug-in, for reference.
    EXPECT_EQ(differences(session(fp::fixture_128_params, handed), handed), "");

    std::filesystem::rename(plugin, away);
    const auto meanwhile = session(wrapper, handed);
    EXPECT_EQ(differences(meanwhile, handed), "") << "while the plug-in is missing";

    std::filesystem::rename(away, plugin);
    EXPECT_EQ(differences(session(wrapper, meanwhile), handed), "") << "once the plug-in is back";
}

// The program names the host reads of a missing plug-in, by index and of the current program, and
// its parameter names are those the plug-in gave at its last start, as the plain plug-in gives them
// (hosts store the current program's name with the project, and name automation after parameters).
TEST(ShellMissingPluginNames, AreThoseThePluginGaveAtItsLastStart)
{
    const auto namesSeen = [](RawHost& host)
    {
        std::string text = "current " + std::to_string(host.getProgram()) + " '" + host.programName() + "';";
        for (int p = 0; p < host.numPrograms(); ++p)
        {
            char name[256] = {};
            const auto answer = host.dispatch(effGetProgramNameIndexed, p, 0, name);
            text += " " + std::to_string(answer) + ":'" + name + "'";
        }
        text += "; parameters";
        for (int p = 0; p < host.numParams(); ++p)
            text += " '" + host.paramName(p) + "'";
        return text;
    };
    for (const Case& c : {Case{"128 programs", fp::fixture_128_params}, Case{"UTF-8 names", fp::fixture_names_utf8}})
    {
        SCOPED_TRACE(c.name);
        WrapperSandbox sandbox;
        const auto wrapper = sandbox.wrap(c.plugin, "Plug");
        std::string error;

        std::string plain;
        {
            RawHost host;
            ASSERT_TRUE(host.load(c.plugin, &error)) << error;
            host.start();
            plain = namesSeen(host);
        }
        {
            RawHost host;
            ASSERT_TRUE(host.load(wrapper, &error)) << error;
            host.start();
            EXPECT_EQ(namesSeen(host), plain) << "with the plug-in";
        }

        std::filesystem::remove(sandbox.plugins() / "Plug.so");
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
        EXPECT_EQ(namesSeen(host), plain) << "while it is missing";
        EXPECT_NE(plain.find("Pr"), std::string::npos) << plain;
        EXPECT_NE(plain.find("'Gain'"), std::string::npos) << plain;
    }
}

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

} // namespace shell_missing_plugin_test
