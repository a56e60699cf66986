// Audio, MIDI and parameter automation through the wrapper give exactly what the wrapped plug-in
// gives when a host loads it directly.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
// A third-party plug-in; the tests that use it skip when the file is absent.
constexpr const char* mverbPath = "/usr/lib/vst/MVerb-vst.so";

// Per-channel buffers of uniform noise in [-0.5, 0.5) from a fixed seed, so the direct and the
// wrapped plug-in get identical input for the same seed.
template <typename Sample>
std::vector<std::vector<Sample>> noise(int channels, int frames, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    std::vector<std::vector<Sample>> in((size_t)channels, std::vector<Sample>((size_t)frames));
    for (auto& ch : in)
        for (auto& s : ch)
            s = (Sample)dist(rng);
    return in;
}

// Selects the process call used for each block: processReplacing, processDoubleReplacing, or the
// accumulating process call.
enum class Form
{
    floatReplacing,
    doubleReplacing,
    accumulating
};

// Loads the plug-in directly and through the wrapper, runs the same blocks with the same
// parameter changes through both and expects identical output, sample for sample.
void expectSameAudio(const char* plugin, Form form, int frames = 256, int blocks = 12)
{
    WrapperSandbox sandbox;
    RawHost direct, wrapped;
    std::string error;
    ASSERT_TRUE(direct.load(plugin, &error)) << error;
    // wrap returns the path the wrapped host loads, named after the plug-in file's stem.
    ASSERT_TRUE(wrapped.load(sandbox.wrap(plugin, std::filesystem::path(plugin).stem().string()), &error))
        << error;

    // Both hosts announce the same block size before start, so both plug-ins are prepared alike.
    direct.options().blockSize = wrapped.options().blockSize = frames;

    if (form == Form::doubleReplacing)
    {
        // Both plug-ins are asked for double precision before start.
        direct.dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64);
        wrapped.dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64);
    }

    direct.start();
    wrapped.start();

    // The parameter count comes from the direct load and drives the changes sent to both hosts.
    const int numParams = direct.numParams();

    for (int block = 0; block < blocks; ++block)
    {
        // Every third block from block 1 (1, 4, 7, 10) changes one parameter on both sides. With 3
        // parameters, block 4 sets parameter 4 % 3 = 1 to (4 * 37 % 100) / 100 = 0.48.
        if (numParams > 0 && block % 3 == 1)
        {
            const int index = block % numParams;
            const float value = (float)((block * 37) % 100) / 100.0f;
            direct.setParameter(index, value);
            wrapped.setParameter(index, value);
            // The wrapper must report back the value the plug-in now holds.
            ASSERT_FLOAT_EQ(wrapped.getParameter(index), direct.getParameter(index));
        }

        if (form == Form::doubleReplacing)
        {
            // The seed is the block number, so blocks differ from each other while each block is
            // identical for both hosts.
            const auto in = noise<double>(direct.numInputs(), frames, (unsigned)block);
            // An ASSERT failing inside this helper ends only the helper, but the calling test is
            // still marked failed.
            ASSERT_EQ(wrapped.processDoubleReplacing(in, frames), direct.processDoubleReplacing(in, frames))
                << block;
        }
        else if (form == Form::accumulating)
        {
            const auto in = noise<float>(direct.numInputs(), frames, (unsigned)block);
            ASSERT_EQ(wrapped.processAccumulating(in, frames), direct.processAccumulating(in, frames))
                << block;
        }
        else
        {
            const auto in = noise<float>(direct.numInputs(), frames, (unsigned)block);
            ASSERT_EQ(wrapped.processReplacing(in, frames), direct.processReplacing(in, frames)) << block;
        }
    }
}
} // namespace

TEST(ShellAudio, FixtureFloat)
{
    expectSameAudio(fp::fixture_effect_params, Form::floatReplacing);
}
TEST(ShellAudio, FixtureDouble)
{
    expectSameAudio(fp::fixture_effect_params, Form::doubleReplacing);
}
TEST(ShellAudio, FixtureWithoutReplacingThroughTheOldCall)
{
    // This fixture has no replacing call, so both hosts go through the accumulating call.
    expectSameAudio(fp::fixture_no_replacing, Form::accumulating);
}
TEST(ShellAudio, FixtureOddBlockSize)
{
    // 77 frames is not a power of two, and 5 blocks still include two parameter changes, at blocks
    // 1 and 4.
    expectSameAudio(fp::fixture_effect_params, Form::floatReplacing, 77, 5);
}

// Blocks whose buffers cannot reach the plug-in as handed (an accumulating plug-in, no buffer or one
// buffer twice for the outputs) give what the plug-in gives directly, also when the host breaks
// the block size it announced: the wrapper writes no further than its buffers hold (the
// sanitizer build sees it) and a long block sounds as one (the plug-ins' output keeps part of the
// sample before, so a frame processed twice, skipped or out of order would sound). The
// accumulating call adds to what the host's outputs hold, its mix or, in place, the inputs.
TEST(ShellAudio, BlocksTheHostsBuffersCannotCarryAsHandedSoundAsWithoutTheWrapper)
{
    // How the host hands over its outputs: separate buffers, no second buffer, both outputs in one
    // buffer, buffers already holding a mix (with or without a second buffer), or the input
    // buffers themselves.
    enum class Outputs
    {
        apart,
        secondMissing,
        bothInOne,
        holdingAMix,
        holdingAMixSecondMissing,
        inPlace
    };
    struct Case
    {
        const char* name;
        const char* plugin;
        bool accumulating;
        Outputs outputs;
    };
    // Accumulating cases use the accumulating fixture with the process call; the others use
    // processReplacing.
    const Case cases[] = {
        {"only accumulates", NELVO_SHELL_FIXTURE_MEMORY_ACCUMULATING, true, Outputs::apart},
        {"only accumulates, into the host's mix", NELVO_SHELL_FIXTURE_MEMORY_ACCUMULATING, true,
         Outputs::holdingAMix},
        {"only accumulates, in place", NELVO_SHELL_FIXTURE_MEMORY_ACCUMULATING, true, Outputs::inPlace},
        {"only accumulates, into the host's mix, no buffer for the second output",
         NELVO_SHELL_FIXTURE_MEMORY_ACCUMULATING, true, Outputs::holdingAMixSecondMissing},
        {"no buffer for the second output", NELVO_SHELL_FIXTURE_MEMORY, false, Outputs::secondMissing},
        {"one buffer for both outputs", NELVO_SHELL_FIXTURE_MEMORY, false, Outputs::bothInOne},
    };
    // The block size both hosts announce before start.
    constexpr int announced = 64;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WrapperSandbox sandbox;
        RawHost direct, wrapped;
        ASSERT_TRUE(direct.load(c.plugin));
        ASSERT_TRUE(wrapped.load(sandbox.wrap(c.plugin, "Plug")));
        direct.options().blockSize = wrapped.options().blockSize = announced;
        direct.start();
        wrapped.start();

        // The announced size, then blocks of more than twice and many times that size.
        for (const int frames : {announced, 3 * announced + 5, 40 * announced})
        {
            // The frame counts are 64, 3 * 64 + 5 = 197 and 40 * 64 = 2560, and the trace names
            // the one that failed.
            SCOPED_TRACE(frames);
            const auto run = [&](RawHost& h)
            {
                // Seeded with the frame count, so both hosts get the same input for a given size.
                // The mix uses seed frames + 1, so it differs from the input.
                auto in = noise<float>(2, frames, (unsigned)frames);
                const bool mix =
                    c.outputs == Outputs::holdingAMix || c.outputs == Outputs::holdingAMixSecondMissing;
                auto out = mix ? noise<float>(2, frames, (unsigned)frames + 1)
                               : std::vector<std::vector<float>>(2, std::vector<float>((size_t)frames, 0.0f));
                float* ins[] = {in[0].data(), in[1].data()};
                float* outs[] = {out[0].data(), out[1].data()};
                // In place, the outputs point at the inputs, so the result is read back from in.
                if (c.outputs == Outputs::inPlace)
                {
                    outs[0] = ins[0];
                    outs[1] = ins[1];
                }
                if (c.outputs == Outputs::secondMissing || c.outputs == Outputs::holdingAMixSecondMissing)
                    outs[1] = nullptr;
                if (c.outputs == Outputs::bothInOne)
                    outs[1] = outs[0];
                auto* e = h.effect();
                // The process calls go to the AEffect directly, so the odd buffer layouts built
                // here reach it exactly as they are.
                if (c.accumulating)
                    e->process(e, ins, outs, frames);
                else
                    e->processReplacing(e, ins, outs, frames);
                if (c.outputs == Outputs::inPlace)
                    return in;
                return out;
            };
            // Each run builds fresh buffers, so the two calls are independent and are compared as
            // whole vectors.
            EXPECT_EQ(run(wrapped), run(direct));
        }
    }
}

TEST(ShellAudio, MVerbFloat)
{
    if (!std::filesystem::exists(mverbPath))
        GTEST_SKIP() << mverbPath << " is not installed";

    expectSameAudio(mverbPath, Form::floatReplacing, 512, 20);
}

TEST(ShellAudio, MVerbDoubleWhenOffered)
{
    if (!std::filesystem::exists(mverbPath))
        GTEST_SKIP() << mverbPath << " is not installed";

    RawHost probe;
    ASSERT_TRUE(probe.load(mverbPath));
    // Double precision is tested only when the plug-in sets effFlagsCanDoubleReplacing.
    if (!probe.hasFlag(effFlagsCanDoubleReplacing))
        GTEST_SKIP() << "MVerb has no double-precision processing";

    // The probe is unloaded before expectSameAudio loads the plug-in twice more.
    probe.unload();
    expectSameAudio(mverbPath, Form::doubleReplacing, 512, 10);
}

TEST(ShellMidi, SynthGetsTheNotesAndItsMidiReachesTheHost)
{
    WrapperSandbox sandbox;
    RawHost direct, wrapped;
    std::string error;
    ASSERT_TRUE(direct.load(fp::fixture_synth_midi, &error)) << error;
    ASSERT_TRUE(wrapped.load(sandbox.wrap(fp::fixture_synth_midi, "Synth"), &error)) << error;
    direct.start();
    wrapped.start();
    EXPECT_TRUE(wrapped.wantsMidi());

    // Events per block as a delta frame plus MIDI bytes. The first block has notes on 60 and 64;
    // the third has note off 60 and controller 7 set to 64. The empty blocks only process.
    const std::vector<std::vector<nelvo::test::MidiIn>> perBlock{
        {{0, {0x90, 60, 100}}, {100, {0x90, 64, 90}}},
        {},
        {{3, {0x80, 60, 0}}, {200, {0xB0, 7, 64}}},
        {},
    };

    for (const auto& events : perBlock)
    {
        if (!events.empty())
            EXPECT_EQ(wrapped.sendMidi(events), direct.sendMidi(events));

        // There are no inputs, so the synth's output comes from the notes alone.
        const auto w = wrapped.processReplacing({}, 256);
        const auto d = direct.processReplacing({}, 256);
        ASSERT_EQ(w, d);
    }

    const auto dOut = direct.midiOut();
    const auto wOut = wrapped.midiOut();
    // A non-empty direct output shows the fixture does send MIDI, so the comparison below checks
    // something.
    ASSERT_FALSE(dOut.empty());
    ASSERT_EQ(wOut.size(), dOut.size());

    for (size_t i = 0; i < dOut.size(); ++i)
    {
        EXPECT_EQ(wOut[i].type, dOut[i].type) << i;
        EXPECT_EQ(wOut[i].deltaFrames, dOut[i].deltaFrames) << i;
        EXPECT_EQ(wOut[i].data, dOut[i].data) << i;
    }
}

TEST(ShellLatency, TheWrappedPluginsLatencyReachesTheHost)
{
    WrapperSandbox sandbox;
    RawHost wrapped;
    std::string error;
    ASSERT_TRUE(wrapped.load(sandbox.wrap(fp::fixture_latency, "Late"), &error)) << error;
    // initialDelay is checked right after load, before any resume.
    EXPECT_EQ(wrapped.effect()->initialDelay, 256);

    // Resuming sets the delay to the processor's latency, which follows the wrapped plug-in.
    wrapped.start();
    EXPECT_EQ(wrapped.effect()->initialDelay, 256);
}

// Bypass is the plug-in's: it hears the request and answers it; one that cannot bypass (answer 0)
// goes on processing, for the host to bypass it, exactly as without the wrapper.
TEST(ShellBypass, TheRequestAndTheAnswerAreThePluginsOwn)
{
    WrapperSandbox sandbox;
    RawHost wrapped, plain;
    std::string error;
    ASSERT_TRUE(wrapped.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error)) << error;
    ASSERT_TRUE(plain.load(fp::fixture_effect_params, &error)) << error;
    wrapped.start();
    plain.start();

    const auto in = noise<float>(2, 128, 7);
    // Bypass on, then off; in both cases the plug-in's answer must come through unchanged.
    for (const VstIntPtr bypass : {1, 0})
    {
        EXPECT_EQ(wrapped.dispatch(effSetBypass, 0, bypass), plain.dispatch(effSetBypass, 0, bypass));
        const auto out = wrapped.processReplacing(in, 128);
        EXPECT_EQ(out, plain.processReplacing(in, 128));
        // The output differs from the input even with bypass requested, so the plug-in keeps
        // processing and the wrapper does not pass the signal through by itself.
        EXPECT_NE(out, in);
    }
}

TEST(ShellSpeakers, OnlyMonoAndStereoLayoutsAreAccepted)
{
    WrapperSandbox sandbox;
    RawHost wrapped;
    std::string error;
    ASSERT_TRUE(wrapped.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error)) << error;

    const auto arrangement = [](int type, int channels)
    {
        VstSpeakerArrangement a{};
        a.type = type;
        a.numChannels = channels;
        return a;
    };

    auto stereoIn = arrangement(kSpeakerArrStereo, 2), stereoOut = arrangement(kSpeakerArrStereo, 2);
    // Stereo in and stereo out is accepted.
    EXPECT_EQ(wrapped.dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&stereoIn, &stereoOut), 1);

    auto monoIn = arrangement(kSpeakerArrMono, 1);
    // A mono input is refused.
    EXPECT_EQ(wrapped.dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&monoIn, &stereoOut), 0);

    auto inconsistent = arrangement(kSpeakerArrStereo, 3);
    // A stereo type claiming 3 channels is refused as inconsistent.
    EXPECT_EQ(wrapped.dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&inconsistent, &stereoOut), 0);

    // The get call fills in these pointers. After the refusals, the stereo layout accepted earlier
    // is still the one reported.
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    ASSERT_EQ(wrapped.dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&in, &out), 1);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->numChannels, 2);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
}
