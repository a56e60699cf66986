// What the audio processor learns of the wrapped plug-in and answers without one, seen through
// the processor probe library (ProcessorProbe.cpp) copied beside a plug-in as <name>Vo.so.
#include "WrapperSandbox.h"

#include <FixturePaths.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <sstream>
#include <vector>

using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
std::map<std::string, std::string> probe(WrapperSandbox& sandbox, const std::string& plugin,
                                         const std::string& stem, const std::string& suffix = "Vo")
{
    if (!plugin.empty())
        sandbox.copyIn(plugin, stem + ".so");

    const auto path = sandbox.copyIn(NELVO_PROCESSOR_PROBE_PATH, stem + suffix + ".so");
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << dlerror();
    if (library == nullptr)
        return {};

    using Probe = int (*)(char*, int);
    auto fn = reinterpret_cast<Probe>(dlsym(library, "nelvoProbeProcessor"));
    EXPECT_NE(fn, nullptr);

    std::vector<char> buffer(1 << 16);
    const int n = fn != nullptr ? fn(buffer.data(), (int)buffer.size()) : -1;
    dlclose(library);
    EXPECT_GT(n, 0);

    std::map<std::string, std::string> values;
    std::istringstream lines(std::string(buffer.data(), (size_t)std::max(0, n)));
    for (std::string line; std::getline(lines, line);)
    {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}
} // namespace

TEST(ShellProcessor, WrappedInfoOfAnEffect)
{
    WrapperSandbox sandbox;
    auto v = probe(sandbox, fp::fixture_effect_params, "Plug");
    EXPECT_EQ(v["loaded"], "1");
    EXPECT_EQ(v["name"], "Nelvo FixtureVo");
    EXPECT_EQ(v["info.numPrograms"], "4");
    EXPECT_EQ(v["info.numParameters"], "3");
    EXPECT_EQ(v["info.canReplacing"], "1");
    EXPECT_EQ(v["info.canDoubleReplacing"], "1");
    EXPECT_EQ(v["info.programChunks"], "0");
    EXPECT_EQ(v["info.vstVersion"], "2400");
    EXPECT_EQ(v["info.uniqueId"], std::to_string(0x4E667850));
    EXPECT_EQ(v["info.category"], "1");
    EXPECT_EQ(v["vendor"], "Nelvo Fixtures");
    EXPECT_EQ(v["acceptsMidi"], "0");
    EXPECT_EQ(v["producesMidi"], "0");

    // A change through JUCE's parameters (the generic editor's way) reaches the shell as the
    // plug-in's own editor would report it; an edit the plug-in reports itself reaches the host
    // directly and is not repeated, while JUCE's side learns the value.
    EXPECT_EQ(v["reports.juce.shell"], "begin 1;changed 1 0.25;end 1;");
    EXPECT_EQ(v["reports.juce.host"], "");
    EXPECT_EQ(v["reports.plugin.host"], "43 2 0;0 2 0.5;44 2 0;");
    EXPECT_EQ(v["reports.plugin.shell"], "");
    EXPECT_EQ(v["reports.plugin.juceValue"], "0.5");
}

TEST(ShellProcessor, SynthWithMidiAndChunks)
{
    WrapperSandbox sandbox;
    auto v = probe(sandbox, fp::fixture_synth_chunk, "Synth");
    EXPECT_EQ(v["info.programChunks"], "1");
    EXPECT_EQ(v["info.category"], "2");
    EXPECT_EQ(v["info.canDo3"], "1"); // receiveVstEvents
    EXPECT_EQ(v["info.canDo4"], "1"); // receiveVstMidiEvent
    EXPECT_EQ(v["acceptsMidi"], "1");

    WrapperSandbox sandbox2;
    auto m = probe(sandbox2, fp::fixture_synth_midi, "Synth");
    EXPECT_EQ(m["producesMidi"], "1");
    EXPECT_EQ(m["info.canDo2"], "1"); // sendVstMidiEvent
}

// The bar loads a bank or preset file (or a stored preset) into the plug-in: the host hears one
// display update, and no automation of the values that changed on the way.
TEST(ShellProcessor, ABarLoadTellsTheHostOnceWithoutAutomation)
{
    for (const char* plugin : {fp::fixture_effect_params, fp::fixture_synth_chunk, fp::fixture_128_params})
    {
        SCOPED_TRACE(plugin);
        WrapperSandbox sandbox;
        auto v = probe(sandbox, plugin, "Plug");
        for (const std::string load : {"barLoad.bank", "barLoad.preset"})
        {
            SCOPED_TRACE(load);
            EXPECT_EQ(v[load + ".loaded"], "1");
            EXPECT_EQ(v[load + ".shell"], "display;");
            EXPECT_EQ(v[load + ".host"], "");
        }
    }
}

// A bank chunk loaded from the bar into a plug-in that gives program names only for the current
// program: the plug-in receives the chunk and no program change (JUCE's hosting would step through
// every program to learn their names, while the audio runs).
TEST(ShellProcessor, ABankChunkLoadedFromTheBarStepsNoPrograms)
{
    WrapperSandbox sandbox;
    // Held open, so that the plug-in's record outlives the probe.
    const std::string copy = sandbox.copyIn(NELVO_SHELL_FIXTURE_RECORDER_CHUNK_UNINDEXED, "Plug.so");
    void* plugin = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto recordText = reinterpret_cast<int (*)(char*, int)>(dlsym(plugin, "nelvoFixtureRecord"));
    ASSERT_NE(recordText, nullptr);

    auto v = probe(sandbox, "", "Plug");
    EXPECT_EQ(v["barLoad.bank.loaded"], "1");

    std::string text((size_t)recordText(nullptr, 0) + 1, '\0');
    recordText(text.data(), (int)text.size());
    dlclose(plugin);
    const auto count = [&text](const std::string& start)
    {
        int n = 0;
        for (auto at = text.find("\n" + start); at != std::string::npos; at = text.find("\n" + start, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("dispatch " + std::to_string(effSetChunk) + " index 0 "), 1) << text;
    EXPECT_EQ(count("dispatch " + std::to_string(effSetProgram) + " "), 0) << text;
}

TEST(ShellProcessor, CategoryOutsideTheKnownRangeBecomesZero)
{
    WrapperSandbox sandbox;
    EXPECT_EQ(probe(sandbox, fp::fixture_category11, "Plug")["info.category"], "0");
}

TEST(ShellProcessor, ReceiveMidiAnswerFollowsWhatJuceAccepts)
{
    // The plug-in answers -1 to receiveVstMidiEvent but takes MIDI (receiveVstEvents): JUCE's
    // hosting accepts MIDI, and that answer is kept under key 4.
    WrapperSandbox sandbox;
    auto v = probe(sandbox, fp::fixture_midi_mismatch, "Plug");
    EXPECT_EQ(v["info.canDo8"], "1"); // bypass
    EXPECT_EQ(v["info.canDo4"], v["acceptsMidi"]);
}

TEST(ShellProcessor, LatencyIsTheWrappedPluginsOwn)
{
    WrapperSandbox sandbox;
    EXPECT_EQ(probe(sandbox, fp::fixture_latency, "Late")["latency"], "256");
}

TEST(ShellProcessor, DefaultsWithNothingWrapped)
{
    struct Case
    {
        const char* name;
        std::string plugin, stem, suffix, expectedName;
    };

    WrapperSandbox sandbox;
    sandbox.writeIn("Broken.so", "not a plug-in");

    for (const Case& c : {Case{"LoadingFailed", "", "Broken", "Vo", "Broken.soVo"},
                          Case{"StartUpError", "", "Nothing", "Vo", "Vo"},
                          Case{"NamingError", fp::fixture_effect_params, "Plug", "X", "Vo"}})
    {
        auto v = probe(sandbox, c.plugin, c.stem, c.suffix);
        EXPECT_EQ(v["loaded"], "0") << c.name;
        EXPECT_EQ(v["name"], c.expectedName) << c.name;
        EXPECT_EQ(v["numPrograms"], "1") << c.name;
        EXPECT_EQ(v["currentProgram"], "0") << c.name;
        EXPECT_EQ(v["programName0"], "") << c.name;
        EXPECT_EQ(v["numParameters"], "0") << c.name;
        EXPECT_EQ(v["inputChannelName0"], "1") << c.name;
        EXPECT_EQ(v["info.numPrograms"], "0") << c.name;
        EXPECT_EQ(v["info.canDo4"], "0") << c.name;
    }
}
