// Debian's ZynAddSubFX effects have no editor and sound different when their input and output
// buffers are the same (in place): through the wrapper each must sound exactly as without it, with
// the buffers apart and in place. JUCE's VST hosting alone processes in place and sets the first
// parameter of a plug-in without an editor to another value and back on every resume. They also
// ask the host's sample rate and block size while they are created and keep them, so they sound
// as without the wrapper only when they hear the host's own answers there. Skipped for plug-ins
// that are not installed.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;

namespace
{
// The host's sample rate and block size.
struct Setting
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    // A host that answers the rate and block size only for the AEffect the entry returned, as
    // Ardour does (RawHost::Options::answersOnlyMarkedEffects); it plays a note first, for synths.
    bool ardourLike = false;
    // The host asks for the editor (its size, an idle) before it opens the plug-in; the calls the
    // plug-in makes then, and the delay it reports once resumed, are part of what the host hears.
    bool editorFirst = false;
};
constexpr int numFrames = 60 * 512;

using Signal = std::vector<std::vector<float>>; // two channels

// A decaying stereo tone, then silence: the reverb's tail is in the output.
Signal inputBlock(int block, int blockSize)
{
    Signal in(2, std::vector<float>((size_t)blockSize));
    for (int i = 0; i < blockSize; ++i)
    {
        const long k = (long)block * blockSize + i;
        const float gate = k < 12000 ? 1.0f : 0.0f;
        in[0][(size_t)i] = gate * 0.5f * std::sin((float)k * 0.031f);
        in[1][(size_t)i] = gate * 0.4f * std::sin((float)k * 0.017f);
    }
    return in;
}

// The same parameter writes before processing starts, in every host.
constexpr float parameterValue(int index)
{
    return 0.3f + 0.05f * (float)index;
}
constexpr int numWrittenParameters = 4;

void append(Signal& all, const Signal& block)
{
    // A plug-in with one output fills the first channel only.
    all.resize(2);
    for (size_t c = 0; c < 2; ++c)
        if (c < block.size())
            all[c].insert(all[c].end(), block[c].begin(), block[c].end());
}

float maxDifference(const Signal& a, const Signal& b)
{
    float most = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i)
            most = std::max(most, std::abs(a[c][i] - b[c][i]));
    return most;
}

// A plain host: separate input and output buffers, or the same ones (in place).
// `calls`: the plug-in's calls of the host (opcode, index, value and the kind of AEffect passed),
// one a line.
Signal runRaw(const std::string& path, bool inPlace, bool writeParameters = true, Setting setting = {},
              std::string* calls = nullptr)
{
    RawHost host;
    host.options().sampleRate = setting.sampleRate;
    host.options().blockSize = setting.blockSize;
    host.options().answersOnlyMarkedEffects = setting.ardourLike;
    const int blockSize = setting.blockSize;
    std::string error;
    if (!host.load(path, &error))
        return {};

    std::string editorAnswers;
    size_t callsBeforeOpening = 0;
    if (setting.editorFirst)
    {
        ERect* rect = nullptr;
        editorAnswers = "editor " + std::to_string(host.dispatch(effEditGetRect, 0, 0, &rect)) + " "
                        + std::to_string(host.dispatch(effEditIdle)) + "\n";
        callsBeforeOpening = host.calls().size();
    }

    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, (float)setting.sampleRate);
    host.dispatch(effSetBlockSize, 0, blockSize);
    for (int p = 0; writeParameters && p < numWrittenParameters; ++p)
        host.setParameter(p, parameterValue(p));
    host.dispatch(effMainsChanged, 0, 1);
    host.dispatch(effStartProcess);
    if (setting.editorFirst)
        editorAnswers += "delay " + std::to_string(host.effect()->initialDelay) + "\n";

    Signal all;
    for (int b = 0; b < numFrames / blockSize; ++b)
    {
        if (setting.ardourLike && b == 0)
            host.sendMidi({{0, {0x90, 60, 100}}, {blockSize / 2, {0x90, 67, 90}}});
        auto in = inputBlock(b, blockSize);
        if (!inPlace)
        {
            append(all, host.processReplacing(in, blockSize));
            continue;
        }

        float* channels[] = {in[0].data(), in[1].data()};
        host.effect()->processReplacing(host.effect(), channels, channels, blockSize);
        append(all, in);
    }
    const auto made = calls != nullptr ? host.calls() : std::vector<nelvo::test::HostCall>{};
    for (size_t i = 0; i < made.size(); ++i)
    {
        const auto& c = made[i];
        if (setting.editorFirst && i == callsBeforeOpening)
            *calls += editorAnswers;
        *calls += std::to_string(c.opcode) + " " + std::to_string(c.index) + " " + std::to_string(c.value) + " "
                  + c.effectKind + "\n";
    }
    if (calls != nullptr && setting.editorFirst && callsBeforeOpening == made.size())
        *calls += editorAnswers;
    return all;
}

} // namespace

TEST(ShellHostingParity, PluginsWithoutAnEditorSoundAsWithoutTheWrapperApartAndInPlace)
{
    std::string missing;
    for (const char* name :
         {"ZynChorus", "ZynAlienWah", "ZynPhaser", "ZynDynamicFilter", "ZynReverb", "ZynEcho", "ZynDistortion"})
    {
        SCOPED_TRACE(name);
        const std::string plugin = std::string("/usr/lib/vst/") + name + ".so";
        if (!std::filesystem::exists(plugin))
        {
            missing += " " + plugin;
            continue;
        }

        WrapperSandbox sandbox;
        Signal plainApart;
        int run = 0;
        for (const bool inPlace : {false, true})
        {
            SCOPED_TRACE(inPlace ? "in place" : "apart");
            // At the plug-in's own start-up values, and after the host set some.
            for (const bool writeParameters : {false, true})
            {
                // Fresh copies each time: these plug-ins keep state between their instances.
                const auto stem = std::string(name) + std::to_string(++run);
                const auto wrapped = runRaw(sandbox.wrap(plugin, stem), inPlace, writeParameters);
                const auto plain = runRaw(sandbox.copyIn(plugin, stem + "Direct.so"), inPlace, writeParameters);
                ASSERT_EQ(wrapped.size(), 2u);
                ASSERT_EQ(plain.size(), 2u);
                EXPECT_EQ(maxDifference(wrapped, plain), 0.0f) << (writeParameters ? "written" : "start-up values");
                if (!inPlace && !writeParameters)
                    plainApart = plain;
                // The case shows something: the plug-in itself sounds different in place.
                if (inPlace && !writeParameters)
                    EXPECT_GT(maxDifference(plain, plainApart), 1.0e-4f);
            }
        }
    }
    // What was not installed was not checked.
    if (!missing.empty())
        GTEST_SKIP() << "not installed:" << missing;
}

namespace
{
// Each installed plug-in, wrapped and plain (each from a file of its own), at each setting: both
// sound the same, the plug-in makes sound, and the host hears the plug-in's calls as from the
// plain one, after the wrapper's own entry asked the host's version. `missing` gets the plug-ins
// that are not installed.
void expectSoundsAsPlain(std::initializer_list<const char*> names, std::initializer_list<Setting> settings,
                         std::string& missing)
{
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const std::string plugin = std::string("/usr/lib/vst/") + name + ".so";
        if (!std::filesystem::exists(plugin))
        {
            missing += " " + plugin;
            continue;
        }

        WrapperSandbox sandbox;
        int run = 0;
        for (const auto& setting : settings)
        {
            SCOPED_TRACE(std::to_string(setting.sampleRate) + " Hz, " + std::to_string(setting.blockSize)
                         + " frames");
            const auto stem = std::string(name) + std::to_string(++run);
            std::string wrappedCalls, plainCalls;
            const auto wrapped = runRaw(sandbox.wrap(plugin, stem), false, false, setting, &wrappedCalls);
            const auto plain = runRaw(sandbox.copyIn(plugin, stem + "Direct.so"), false, false, setting, &plainCalls);
            ASSERT_EQ(wrapped.size(), 2u);
            ASSERT_EQ(plain.size(), 2u);
            EXPECT_EQ(maxDifference(wrapped, plain), 0.0f);
            EXPECT_EQ(wrappedCalls, "1 0 0 n\n" + plainCalls);
            const Signal silence{std::vector<float>(plain[0].size()), std::vector<float>(plain[1].size())};
            EXPECT_GT(maxDifference(plain, silence), 1.0e-3f);
        }
    }
}
} // namespace

TEST(ShellHostingParity, PluginsSoundAsWithoutTheWrapperAtTheHostsRateAndBlockSize)
{
    // Other than JUCE's own answers (44100 Hz, 512 frames).
    std::string missing;
    expectSoundsAsPlain({"ZynAlienWah", "ZynChorus", "ZynPhaser"}, {{48000.0, 512}, {44100.0, 1024}}, missing);
    // What was not installed was not checked.
    if (!missing.empty())
        GTEST_SKIP() << "not installed:" << missing;
}

// In a host that knows its plug-in only by the AEffect the entry returned (Ardour, Audacity), the
// plug-ins that ask the rate and block size at their opening and keep them sound as without the
// wrapper: they open in the host's opening and hear the host's answers there.
TEST(ShellHostingParity, PluginsSoundAsWithoutTheWrapperInAHostThatKnowsOnlyTheAEffectItGot)
{
    std::string missing;
    expectSoundsAsPlain({"ZamHeadX2-vst", "MaPitchshift-vst", "Nekobi-vst", "ZynChorus", "ZynAlienWah", "ZynPhaser",
                         "ZynDynamicFilter", "ZynReverb"},
                        {{48000.0, 512, true}, {48000.0, 1024, true}}, missing);
    if (!missing.empty())
        GTEST_SKIP() << "not installed:" << missing;
}

// A host may ask for the editor before it opens the plug-in (its size, an idle): plain, these
// plug-ins answer 0 and open only in the host's opening, where they ask the host's rate and block
// size; wrapped, the same, so they sound as plain and report the same delay.
TEST(ShellHostingParity, AnEditorAskedForBeforeTheHostsOpeningLeavesThePluginToThatOpening)
{
    std::string missing;
    expectSoundsAsPlain({"MVerb-vst", "ZamHeadX2-vst", "ZaMaximX2-vst", "MaPitchshift-vst"},
                        {{48000.0, 256, false, true}, {48000.0, 512, true, true}}, missing);
    if (!missing.empty())
        GTEST_SKIP() << "not installed:" << missing;
}
