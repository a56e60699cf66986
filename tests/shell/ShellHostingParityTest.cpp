// Why Debian's ZynReverb sounds different through the wrapper than in a plain VST host: JUCE's
// VST hosting always processes in place (the same buffers for input and output), and ZynReverb's
// output depends on that. Any JUCE-based host gives the same result as the wrapper; a plain host
// gives the same result as soon as it processes in place too. Skipped when the plug-in is not
// installed.
#include "JuceHost.h"
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using nelvo::test::JuceHost;
using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;

namespace
{
constexpr const char* zynReverb = "/usr/lib/vst/ZynReverb.so";
constexpr int blockSize = 512;
constexpr int numBlocks = 60;

using Signal = std::vector<std::vector<float>>; // two channels

// A decaying stereo tone, then silence: the reverb's tail is in the output.
Signal inputBlock(int block)
{
    Signal in(2, std::vector<float>(blockSize));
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
    all.resize(2);
    for (size_t c = 0; c < 2; ++c)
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
Signal runRaw(const std::string& path, bool inPlace, bool writeParameters = true)
{
    RawHost host;
    std::string error;
    if (!host.load(path, &error))
        return {};

    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host.dispatch(effSetBlockSize, 0, blockSize);
    for (int p = 0; writeParameters && p < numWrittenParameters; ++p)
        host.setParameter(p, parameterValue(p));
    host.dispatch(effMainsChanged, 0, 1);
    host.dispatch(effStartProcess);

    Signal all;
    for (int b = 0; b < numBlocks; ++b)
    {
        auto in = inputBlock(b);
        if (!inPlace)
        {
            append(all, host.processReplacing(in, blockSize));
            continue;
        }

        float* channels[] = {in[0].data(), in[1].data()};
        host.effect()->processReplacing(host.effect(), channels, channels, blockSize);
        append(all, in);
    }
    return all;
}

Signal runJuce(const std::string& path)
{
    JuceHost host;
    juce::String error;
    auto instance = host.load(path, error, 44100.0, blockSize);
    if (instance == nullptr)
        return {};

    auto& params = instance->getParameters();
    for (int p = 0; p < numWrittenParameters && p < params.size(); ++p)
        params[p]->setValue(parameterValue(p));
    instance->prepareToPlay(44100.0, blockSize);

    Signal all;
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        auto in = inputBlock(b);
        float* channels[] = {in[0].data(), in[1].data()};
        juce::AudioBuffer<float> buffer(channels, 2, blockSize);
        instance->processBlock(buffer, midi);
        append(all, in);
    }
    instance->releaseResources();
    instance.reset();
    return all;
}
} // namespace

TEST(ShellHostingParity, ZynReverbDependsOnInPlaceProcessingAsJuceHostsIt)
{
    if (!std::filesystem::exists(zynReverb))
        GTEST_SKIP() << "zynaddsubfx-vst is not installed";

    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(zynReverb, "ZynReverb");
    const auto direct = sandbox.copyIn(zynReverb, "ZynReverbDirect.so");

    const auto wrapped = runRaw(wrapper, false);
    const auto separate = runRaw(direct, false);
    const auto inPlace = runRaw(direct, true);
    const auto juceHosted = runJuce(direct);
    ASSERT_EQ(wrapped.size(), 2u);
    ASSERT_EQ(separate.size(), 2u);
    ASSERT_EQ(inPlace.size(), 2u);
    ASSERT_EQ(juceHosted.size(), 2u);

    // The wrapper is exactly what JUCE's hosting gives, and that is exactly a plain host that
    // processes in place.
    EXPECT_EQ(maxDifference(wrapped, juceHosted), 0.0f);
    EXPECT_EQ(maxDifference(juceHosted, inPlace), 0.0f);

    // The plug-in itself answers differently when its input and output buffers are separate.
    EXPECT_GT(maxDifference(separate, inPlace), 1.0e-4f);
}

// Plug-ins without an editor of their own sound through the wrapper exactly as in a plain host
// that processes in place: resuming the wrapper sends them only the host's calls (JUCE's hosting
// would set their first parameter to another value and back on every resume).
TEST(ShellHostingParity, PluginsWithoutAnEditorSoundAsWithoutTheWrapper)
{
    for (const char* name : {"ZynChorus", "ZynAlienWah", "ZynPhaser", "ZynDynamicFilter"})
    {
        SCOPED_TRACE(name);
        const std::string plugin = std::string("/usr/lib/vst/") + name + ".so";
        if (!std::filesystem::exists(plugin))
            continue;

        WrapperSandbox sandbox;
        // At the plug-in's own start-up values.
        const auto wrapped = runRaw(sandbox.wrap(plugin, name), false, false);
        const auto plain = runRaw(sandbox.copyIn(plugin, std::string(name) + "Direct.so"), true, false);
        ASSERT_EQ(wrapped.size(), 2u);
        ASSERT_EQ(plain.size(), 2u);
        const auto difference = maxDifference(wrapped, plain);
        std::cout << name << ": largest difference to the plain plug-in " << difference << std::endl;
        EXPECT_EQ(difference, 0.0f);
    }
}
