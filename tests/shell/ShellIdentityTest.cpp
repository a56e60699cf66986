// What a host sees of the wrapper at opcode level: the wrapped plug-in's AEffect and identity,
// the opcodes the shell answers differently from a plain JUCE plug-in, and the fallback identity
// when nothing is wrapped.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

namespace
{
// The first bytes of a UTF-8 text that fit in limit - 1 bytes, never ending inside a character.
std::string cutUtf8(const std::string& text, size_t limit)
{
    // Starting at limit - 1 leaves a byte for the terminator: with limit 30, at most 29 bytes of
    // the text are kept.
    size_t n = std::min(text.size(), limit - 1);
    // Byte n is the first byte dropped. While it is a continuation byte (10xxxxxx), its character
    // began earlier and would be split, so n moves back. For example, with a two-byte character at
    // bytes 28 and 29 and n = 29, n becomes 28 and the whole character is dropped. When the text
    // already fits, n equals its size and nothing is trimmed.
    while (n > 0 && n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// Loads one plug-in file twice, directly and through a wrapper copy, so answers can be compared
// side by side. The sandbox is declared first, so it is built before both hosts and destroyed
// after them.
struct LoadedPair
{
    WrapperSandbox sandbox;
    RawHost direct, wrapped;

    // The loads use EXPECT rather than ASSERT, so construction goes on after a failed load. Tests
    // that need the wrapped instance check loaded() themselves.
    explicit LoadedPair(const char* pluginPath, const std::string& stem = "Plug")
    {
        std::string error;
        EXPECT_TRUE(direct.load(pluginPath, &error)) << error;
        EXPECT_TRUE(wrapped.load(sandbox.wrap(pluginPath, stem), &error)) << error;
    }
};

class ShellIdentity : public ::testing::TestWithParam<fp::Variant>
{
};

// Runs while the suite is instantiated, so a name missing from kAll throws before any test runs.
fp::Variant variant(const std::string& name)
{
    for (const auto& v : fp::kAll)
        if (name == v.name)
            return v;

    throw std::runtime_error("no fixture variant " + name);
}

} // namespace

TEST_P(ShellIdentity, AEffectAndAnswersAreTheWrappedPluginsOwn)
{
    const auto& v = GetParam();
    LoadedPair p(v.path);
    ASSERT_TRUE(p.wrapped.loaded());
    AEffect* d = p.direct.effect();
    AEffect* w = p.wrapped.effect();

    EXPECT_EQ(w->magic, kEffectMagic);
    EXPECT_EQ(w->numPrograms, d->numPrograms);
    EXPECT_EQ(w->numParams, d->numParams);
    EXPECT_EQ(w->numInputs, d->numInputs);
    EXPECT_EQ(w->numOutputs, d->numOutputs);
    // The wrapper always sets the editor flag on top of whatever flags the wrapped plug-in has.
    EXPECT_EQ(w->flags, d->flags | effFlagsHasEditor);
    EXPECT_EQ(w->uniqueID, d->uniqueID);
    EXPECT_EQ(w->version, d->version);
    EXPECT_EQ(w->initialDelay, d->initialDelay);
    // The wrapper gives hosts its own instance object, not the wrapped plug-in's.
    EXPECT_NE(w->object, d->object);

    // The deprecated accumulating call gets the replacing callback only when the wrapped plug-in
    // cannot replace.
    if ((d->flags & effFlagsCanReplacing) != 0)
        EXPECT_EQ(w->process, nullptr);
    else
        EXPECT_NE(w->process, nullptr);

    const auto effectName = fx::effectNameOf(v.config);
    // The 32-byte buffer holds at most 31 characters. The name is cut to 29 bytes (cutUtf8 with
    // 30), and the two-byte suffix brings it to 31. The product string is cut to 61 bytes plus the
    // suffix, making 63 in 64. The vendor string has no suffix, so it keeps up to 63 bytes.
    EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32), cutUtf8(effectName, 30) + "Vo");
    EXPECT_EQ(p.wrapped.getString(effGetProductString, 0, 64), cutUtf8(effectName, 62) + "Vo");
    EXPECT_EQ(p.wrapped.getString(effGetVendorString, 0, 64), cutUtf8(fx::vendorOf(v.config), 64));
    // Checks that none of the three string answers above went past the buffer sizes passed to
    // getString.
    EXPECT_FALSE(p.wrapped.overflowed());

    // Only the low 32 bits of each category answer are compared.
    EXPECT_EQ((int32_t)p.wrapped.dispatch(effGetPlugCategory),
              (int32_t)p.direct.dispatch(effGetPlugCategory));
    EXPECT_EQ(p.wrapped.dispatch(effGetVstVersion), p.direct.dispatch(effGetVstVersion));
    EXPECT_EQ(p.wrapped.dispatch(effGetNumMidiInputChannels), p.direct.dispatch(effGetNumMidiInputChannels));
    EXPECT_EQ(p.wrapped.dispatch(effGetNumMidiOutputChannels),
              p.direct.dispatch(effGetNumMidiOutputChannels));

    // The last text is one no plug-in knows, so the unknown-text answer must pass through as well.
    for (const char* text :
         {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
          "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass", "MPE", "no such thing"})
        EXPECT_EQ(p.wrapped.canDo(text), p.direct.canDo(text)) << text;
    EXPECT_EQ(p.wrapped.dispatch(effGetCurrentMidiProgram), p.direct.dispatch(effGetCurrentMidiProgram));
    // Both instances get the same sample total, 4321, so their replies can be compared.
    EXPECT_EQ(p.wrapped.dispatch(effSetTotalSampleToProcess, 0, 4321),
              p.direct.dispatch(effSetTotalSampleToProcess, 0, 4321));

    // The answers that are the shell's own.
    EXPECT_EQ(p.wrapped.dispatch(effGetVendorVersion), 65536);
    EXPECT_EQ(p.wrapped.dispatch(effKeysRequired), 1);
    // CCONST packs the four characters into one 32-bit value, which the shell returns as its
    // identity.
    EXPECT_EQ(p.wrapped.dispatch(effIdentify), (VstIntPtr)CCONST('N', 'v', 'E', 'f'));
}

// Each instance is named after its variant, so a failure reports which fixture it came from.
INSTANTIATE_TEST_SUITE_P(Fixtures, ShellIdentity,
                         ::testing::Values(variant("fixture_effect_params"), variant("fixture_effect_chunk"),
                                           variant("fixture_synth_midi"), variant("fixture_effect_midi"),
                                           variant("fixture_no_replacing"), variant("fixture_names_long"),
                                           variant("fixture_names_utf8"), variant("fixture_category11"),
                                           variant("fixture_latency")),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellNames, LongAndMultiByteNamesAreCutOnCharacterBoundariesBeforeTheWholeSuffix)
{
    struct Case
    {
        const char* path;
        const fx::Config& config;
    };

    for (const Case& c : {Case{fp::fixture_names_long, fp::config::fixture_names_long::kConfig},
                          Case{fp::fixture_names_utf8, fp::config::fixture_names_utf8::kConfig}})
    {
        LoadedPair p(c.path);
        const auto full = fx::effectNameOf(c.config) + "Vo";
        const auto name = p.wrapped.getString(effGetEffectName, 0, 32);

        // 31 is the 32-byte buffer less the terminator.
        EXPECT_LE(name.size(), 31u) << c.path;
        EXPECT_EQ(name, cutUtf8(fx::effectNameOf(c.config), 30) + "Vo") << c.path;
        EXPECT_EQ(p.wrapped.getString(effGetProductString, 0, 64), full) << c.path;
        EXPECT_FALSE(p.wrapped.overflowed());
    }
}

// Indices are checked on both sides of the valid range: -1, n, and a far one, 1 << 20.
TEST(ShellParameters, IndicesOutsideTheWrappedParametersReadZeroAndWriteNothing)
{
    LoadedPair p(fp::fixture_effect_params);
    const int n = p.wrapped.numParams();
    ASSERT_GT(n, 0);

    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(p.wrapped.getParameter(i), p.direct.getParameter(i)) << i;

    p.wrapped.setParameter(1, 0.25f);
    EXPECT_FLOAT_EQ(p.wrapped.getParameter(1), 0.25f);

    p.wrapped.setParameter(-1, 0.75f);
    p.wrapped.setParameter(n, 0.75f);
    EXPECT_FLOAT_EQ(p.wrapped.getParameter(-1), 0.0f);
    EXPECT_FLOAT_EQ(p.wrapped.getParameter(n), 0.0f);
    EXPECT_FLOAT_EQ(p.wrapped.getParameter(1 << 20), 0.0f);

    // Names and texts come through the shell's parameter list.
    EXPECT_EQ(p.wrapped.paramName(0), p.direct.paramName(0));
    // The direct instance is set to the same value as the wrapped one, so both display texts
    // describe 0.25.
    p.direct.setParameter(1, 0.25f);
    EXPECT_EQ(p.wrapped.paramDisplay(1), p.direct.paramDisplay(1));
}

TEST(ShellPrograms, ProgramsAndNamesPassThrough)
{
    LoadedPair p(fp::fixture_effect_params);
    // The test below relies on this fixture having exactly four programs.
    ASSERT_EQ(p.wrapped.numPrograms(), 4);

    p.wrapped.setProgram(2);
    EXPECT_EQ(p.wrapped.getProgram(), 2);
    // Index 2 carries the name "Program 003".
    EXPECT_EQ(p.wrapped.programName(), "Program 003");

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.wrapped.programNameIndexed(i), p.direct.programNameIndexed(i)) << i;

    std::string newName = "Renamed";
    // The string keeps the buffer alive for the call, and the new name goes to the current
    // program, index 2.
    p.wrapped.dispatch(effSetProgramName, 0, 0, newName.data());
    EXPECT_EQ(p.wrapped.programName(), "Renamed");
    EXPECT_EQ(p.wrapped.programNameIndexed(2), "Renamed");

    // A program index outside the list changes nothing.
    p.wrapped.setProgram(9);
    // Setting program 9, outside 0–3, is ignored, so the current program stays at 2.
    EXPECT_EQ(p.wrapped.getProgram(), 2);
}

TEST(ShellMidi, EventsReachOnlyAPluginThatTakesMidi)
{
    // Each entry is a frame offset and the MIDI bytes: a note-on for note 60 at frame 0, and its
    // note-off at frame 10.
    std::vector<nelvo::test::MidiIn> notes{{0, {0x90, 60, 100}}, {10, {0x80, 60, 0}}};

    {
        LoadedPair p(fp::fixture_effect_params);
        p.wrapped.start();
        // The effect-only fixture answers 0 to the events and the MIDI fixture answers 1. MIDI is
        // handed on only when the wrapped plug-in takes it.
        EXPECT_EQ(p.wrapped.sendMidi(notes), 0);
    }
    {
        LoadedPair p(fp::fixture_effect_midi);
        p.wrapped.start();
        EXPECT_EQ(p.wrapped.sendMidi(notes), 1);
        EXPECT_TRUE(p.wrapped.wantsMidi());
    }
}

// An empty plug-in path under a wrapper name gives a shell with nothing to wrap.
TEST(ShellFallback, NothingWrappedGivesTheProductsOwnIdentity)
{
    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    // A correctly named wrapper whose plug-in is missing.
    ASSERT_TRUE(host.load(sandbox.wrap("", "MissingSynth"), &error)) << error;
    AEffect* e = host.effect();

    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->uniqueID, CCONST('N', 'l', 'V', 'k'));
    EXPECT_EQ(e->version, 100010777);
    EXPECT_EQ(e->numPrograms, 0);
    EXPECT_EQ(e->numParams, 0);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 0);
    EXPECT_EQ(e->flags, effFlagsHasEditor);
    EXPECT_NE(e->process, nullptr);
    ASSERT_NE(e->user, nullptr);
    // The user pointer leads to the bytes "Nelvo" followed by a zero byte.
    EXPECT_EQ(std::memcmp(e->user, "Nelvo\0", 6), 0);

    EXPECT_EQ(host.getString(effGetEffectName, 0, 32), "Nelvotrix");
    EXPECT_EQ(host.getString(effGetProductString, 0, 64), "Nelvotrix-QZ-64-R-Release-11-1.0.1.777");
    EXPECT_EQ(host.getString(effGetVendorString, 0, 64), "Vorlenk");
    EXPECT_EQ(host.dispatch(effGetPlugCategory), 2);
    EXPECT_EQ(host.canDo("receiveVstEvents"), -1);
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(host.dispatch(effGetNumMidiInputChannels), 0);
    EXPECT_EQ(host.dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(host.getProgram(), 0);
    EXPECT_FLOAT_EQ(host.getParameter(0), 0.0f);
    // With nothing wrapped, the chunk is empty.
    EXPECT_EQ(host.getChunk(false).size(), 0u);

    host.start();
    // No input channels and 64 frames are passed. With zero outputs declared, no output channels
    // come back.
    auto out = host.processReplacing({}, 64);
    EXPECT_TRUE(out.empty());
}
