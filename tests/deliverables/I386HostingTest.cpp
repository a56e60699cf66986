// The 32-bit plug-in in a 32-bit host: it wraps the i386 build of the fixture plug-in and a real
// i386 plug-in from Debian's archive, mirrors their identity, gives their audio sample for sample
// (MIDI events and chunks crossing the 32-bit ABI on the way) and keeps their state.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

// Pointers are 4 bytes only in a 32-bit build, so building this file any other way fails at
// compile time.
static_assert(sizeof(void*) == 4, "these tests host the i386 build");

namespace
{
// The plug-in loaded directly and, in a sandbox, through a wrapper copied beside it.
struct Pair
{
    // sandbox is declared first, so it exists before the constructor body calls wrap and is
    // destroyed only after both hosts.
    WrapperSandbox sandbox;
    RawHost direct, wrapped;

    // stem and suffix go to wrap; the sandbox log is later found under stem plus suffix, for
    // example "PlugVo" or "MVerb-vstVo32".
    explicit Pair(const std::string& plugin, const std::string& stem = "Plug",
                  const std::string& suffix = "Vo")
    {
        std::string error;
        EXPECT_TRUE(direct.load(plugin, &error)) << error;
        EXPECT_TRUE(wrapped.load(sandbox.wrap(plugin, stem, suffix), &error)) << error;
    }
};

template <typename Sample>
std::vector<std::vector<Sample>> noise(int channels, int frames, unsigned seed)
{
    // Seeded per block, so every run feeds the same samples in [-0.5, 0.5).
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    std::vector<std::vector<Sample>> in((size_t)channels, std::vector<Sample>((size_t)frames));
    for (auto& channel : in)
        for (auto& s : channel)
            s = (Sample)dist(rng);
    return in;
}

// The same blocks and parameter changes through both; the outputs must be identical.
template <typename Sample>
void expectSameAudio(Pair& p, int frames, int blocks)
{
    ASSERT_TRUE(p.direct.loaded() && p.wrapped.loaded());

    // Both hosts are switched to 64-bit processing before start, so neither runs a block at the
    // other precision.
    if constexpr (std::is_same_v<Sample, double>)
        for (RawHost* h : {&p.direct, &p.wrapped})
            h->dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64);

    // The block size is set before start so both instances are prepared for exactly the frames
    // each block passes.
    p.direct.options().blockSize = p.wrapped.options().blockSize = frames;
    p.direct.start();
    p.wrapped.start();
    bool sound = false;

    for (int block = 0; block < blocks; ++block)
    {
        // Blocks 1, 4, 7 and so on change one parameter on both hosts; block 4 sets index 4 %
        // numParams to (4*37)%100/100 = 0.48.
        if (p.direct.numParams() > 0 && block % 3 == 1)
        {
            const int index = block % p.direct.numParams();
            const float value = (float)((block * 37) % 100) / 100.0f;
            p.direct.setParameter(index, value);
            p.wrapped.setParameter(index, value);
        }

        // One input buffer is made per block and passed to both hosts, so any difference comes
        // from the wrapper.
        const auto in = noise<Sample>(p.direct.numInputs(), frames, (unsigned)block);
        std::vector<std::vector<Sample>> w, d;
        if constexpr (std::is_same_v<Sample, double>)
        {
            w = p.wrapped.processDoubleReplacing(in, frames);
            d = p.direct.processDoubleReplacing(in, frames);
        }
        else
        {
            w = p.wrapped.processReplacing(in, frames);
            d = p.direct.processReplacing(in, frames);
        }

        // Exact vector equality: no tolerance, the wrapper must give sample for sample the same
        // output.
        ASSERT_EQ(w, d) << "block " << block;
        // Two silent outputs would also compare equal, so at least one non-zero sample is
        // required.
        for (const auto& channel : d)
            for (const Sample s : channel)
                sound = sound || s != 0;
    }

    EXPECT_TRUE(sound) << "the plug-in gave only silence";
}
} // namespace

TEST(I386Fixture, WrapperMirrorsTheWrappedIdentity)
{
    for (const fp::Variant& v : fp::kAll)
    {
        const std::string name = v.name;
        // Only these three fixture variants are compared here; the others are skipped.
        if (name != "fixture_effect_params" && name != "fixture_synth_midi" && name != "fixture_effect_chunk")
            continue;

        SCOPED_TRACE(name);
        Pair p(v.path);
        ASSERT_TRUE(p.wrapped.loaded());
        AEffect* d = p.direct.effect();
        AEffect* w = p.wrapped.effect();

        EXPECT_EQ(w->magic, kEffectMagic);
        EXPECT_EQ(w->numPrograms, d->numPrograms);
        EXPECT_EQ(w->numParams, d->numParams);
        EXPECT_EQ(w->numInputs, d->numInputs);
        EXPECT_EQ(w->numOutputs, d->numOutputs);
        // The wrapper reports every flag of the wrapped plug-in and adds effFlagsHasEditor.
        EXPECT_EQ(w->flags, d->flags | effFlagsHasEditor);
        EXPECT_EQ(w->uniqueID, d->uniqueID);
        EXPECT_EQ(w->version, d->version);
        EXPECT_EQ(w->initialDelay, d->initialDelay);
        EXPECT_NE(w->processReplacing, nullptr);
        EXPECT_EQ(w->processDoubleReplacing != nullptr, d->processDoubleReplacing != nullptr);

        // The effect name gains the default suffix "Vo"; the vendor string passes through
        // unchanged.
        EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32), fx::effectNameOf(v.config) + "Vo");
        EXPECT_EQ(p.wrapped.getString(effGetVendorString, 0, 64), fx::vendorOf(v.config));
        EXPECT_EQ((int32_t)p.wrapped.dispatch(effGetPlugCategory),
                  (int32_t)p.direct.dispatch(effGetPlugCategory));
        EXPECT_EQ(p.wrapped.canDo("receiveVstEvents"), p.direct.canDo("receiveVstEvents"));
        EXPECT_EQ(p.wrapped.dispatch(effIdentify), (VstIntPtr)CCONST('N', 'v', 'E', 'f'));
        for (int i = 0; i < d->numParams; ++i)
            EXPECT_EQ(p.wrapped.paramName(i), p.direct.paramName(i));
        EXPECT_EQ(p.wrapped.programNameIndexed(1), p.direct.programNameIndexed(1));

        // A tab-delimited Error field anywhere in the wrapper's log fails the test and prints the
        // log.
        EXPECT_EQ(p.sandbox.logText("PlugVo").find("\tError\t"), std::string::npos)
            << p.sandbox.logText("PlugVo");
    }
}

TEST(I386Fixture, AudioIsSampleIdenticalInFloatAndDouble)
{
    {
        Pair p(fp::fixture_effect_params);
        expectSameAudio<float>(p, 256, 9);
    }
    {
        Pair p(fp::fixture_effect_params);
        // 100 frames checks a block size that is not a power of two, at double precision.
        expectSameAudio<double>(p, 100, 6);
    }
}

TEST(I386Fixture, MidiReachesTheSynthAndItsMidiReachesTheHost)
{
    Pair p(fp::fixture_synth_midi, "Synth");
    p.direct.start();
    p.wrapped.start();

    // Three blocks: two note-ons, a block with no events, then a note-off and a controller, all at
    // offsets inside the 256-frame block.
    const std::vector<std::vector<nelvo::test::MidiIn>> perBlock{
        {{0, {0x90, 60, 100}}, {100, {0x90, 64, 90}}},
        {},
        {{3, {0x80, 60, 0}}, {200, {0xB0, 7, 64}}},
    };

    for (const auto& events : perBlock)
    {
        // The empty block sends nothing but is still processed, so events cannot leak into a later
        // block.
        if (!events.empty())
            EXPECT_EQ(p.wrapped.sendMidi(events), p.direct.sendMidi(events));
        ASSERT_EQ(p.wrapped.processReplacing({}, 256), p.direct.processReplacing({}, 256));
    }

    const auto d = p.direct.midiOut();
    const auto w = p.wrapped.midiOut();
    // Without MIDI from the direct plug-in, equal empty lists would prove nothing.
    ASSERT_FALSE(d.empty());
    ASSERT_EQ(w.size(), d.size());
    for (size_t i = 0; i < d.size(); ++i)
    {
        EXPECT_EQ(w[i].deltaFrames, d[i].deltaFrames) << i;
        EXPECT_EQ(w[i].data, d[i].data) << i;
    }
}

TEST(I386Fixture, StateRoundTrip)
{
    Pair p(fp::fixture_effect_chunk);
    // Both instances get the same program and parameter values before their chunks are compared.
    for (RawHost* h : {&p.direct, &p.wrapped})
    {
        h->setProgram(2);
        h->setParameter(0, 0.125f);
        h->setParameter(2, 0.875f);
    }

    VstIntPtr answer = 0;
    // answer receives the dispatcher's return value, which must be the chunk size.
    const auto bank = p.wrapped.getChunk(false, &answer);
    EXPECT_EQ((size_t)answer, bank.size());
    EXPECT_EQ(bank, p.direct.getChunk(false));
    EXPECT_EQ(p.wrapped.getChunk(true), p.direct.getChunk(true));

    // A fresh wrapped instance restores the saved bank; a program chunk lands in one program.
    Pair q(fp::fixture_effect_chunk);
    q.wrapped.setChunk(bank, false);
    EXPECT_EQ(q.wrapped.getChunk(false), bank);
    EXPECT_EQ(q.wrapped.getProgram(), 2);
    EXPECT_FLOAT_EQ(q.wrapped.getParameter(2), 0.875f);

    // Taken while p is at program 2 with parameter 0 at 0.125, so loading it into program 0 of q
    // must bring that value over.
    const auto program = p.wrapped.getChunk(true);
    q.wrapped.setProgram(0);
    q.wrapped.setChunk(program, true);
    EXPECT_FLOAT_EQ(q.wrapped.getParameter(0), 0.125f);
}

TEST(I386Debian, MVerbIsWrappedAndProcessed)
{
    const std::string mverb = NELVO_I386_MVERB;
    // Fails with the path when the archive plug-in is absent, instead of a load error later.
    ASSERT_TRUE(std::filesystem::exists(mverb)) << mverb;

    // The 32-bit plug-in also takes the suffix "Vo32".
    Pair p(mverb, "MVerb-vst", "Vo32");
    ASSERT_TRUE(p.wrapped.loaded());
    EXPECT_EQ(p.wrapped.effect()->uniqueID, p.direct.effect()->uniqueID);
    EXPECT_EQ(p.wrapped.numParams(), p.direct.numParams());
    EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32),
              p.direct.getString(effGetEffectName, 0, 32) + "Vo");
    // The wrapper log must name the wrapped file and hold no error entry.
    const auto log = p.sandbox.logText("MVerb-vstVo32");
    EXPECT_NE(log.find("The wrapped VST plugin file is '"), std::string::npos) << log;
    EXPECT_EQ(log.find("\tError\t"), std::string::npos) << log;

    // Larger blocks than the fixture tests, processed in float only.
    expectSameAudio<float>(p, 512, 12);
}
