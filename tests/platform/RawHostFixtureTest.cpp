// The raw host drives every fixture variant through its opcodes and checks each answer against
// the fixture's model (FixtureModel.h): names, programs, parameters, chunk round trips, MIDI in
// and out, latency, automation, the user pointer, processing and the editor.
#include "TestPictures.h"
#include "FixturePaths.h"
#include "RawHost.h"

#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

using nelvo::test::RawHost;
namespace fx = nelvo::fixture;
namespace paths = nelvo::fixture_paths;

namespace
{
// Each test instance loads the shared object of one variant and starts it before the body runs, so
// every test sees a started effect; config() is the model description that every answer is
// compared with.
class FixtureOpcodes : public ::testing::TestWithParam<paths::Variant>
{
protected:
    void SetUp() override
    {
        std::string error;
        // An assertion failure in SetUp ends the test before the body runs, and the loader's error
        // text is printed.
        ASSERT_TRUE(host.load(GetParam().path, &error)) << error;
        host.start();
    }
    const fx::Config& config() const { return GetParam().config; }
    RawHost host;
};

TEST_P(FixtureOpcodes, DescriptorMatchesTheConfiguration)
{
    const auto& c = config();
    AEffect* e = host.effect();
    // The host records which exported entry point it found; every variant must be reached through
    // this one.
    EXPECT_EQ(host.entryName(), "VSTPluginMain");
    EXPECT_EQ(e->numPrograms, c.numPrograms);
    EXPECT_EQ(e->numParams, c.numParams);
    EXPECT_EQ(e->numInputs, c.numInputs());
    EXPECT_EQ(e->numOutputs, c.numOutputs());
    EXPECT_EQ(e->uniqueID, c.uniqueId);
    EXPECT_EQ(e->version, c.version);
    EXPECT_EQ(e->initialDelay, c.latency);
    EXPECT_EQ(host.hasFlag(effFlagsHasEditor), c.editor);
    EXPECT_EQ(host.hasFlag(effFlagsCanReplacing), c.replacing);
    EXPECT_EQ(host.hasFlag(effFlagsProgramChunks), c.chunks);
    EXPECT_EQ(host.hasFlag(effFlagsIsSynth), c.synth);
    EXPECT_EQ(host.hasFlag(effFlagsCanDoubleReplacing), c.doubleReplacing);
    // A flag and its function pointer must agree in both directions, so a flag without a pointer
    // fails, and so does a pointer without a flag.
    EXPECT_EQ(e->processReplacing != nullptr, c.replacing);
    EXPECT_EQ(e->processDoubleReplacing != nullptr, c.doubleReplacing);
    // The accumulating process pointer is required in every variant, whatever the configuration
    // says.
    EXPECT_NE(e->process, nullptr);
    EXPECT_EQ(host.dispatch(effGetPlugCategory), c.category);
    // Every variant reports the same VST version, 2400.
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(host.dispatch(effGetVendorVersion), c.version);
}

TEST_P(FixtureOpcodes, Names)
{
    const auto& c = config();
    EXPECT_EQ(host.getString(effGetEffectName, 0, 64), fx::effectNameOf(c));
    EXPECT_EQ(host.getString(effGetVendorString, 0, 64), fx::vendorOf(c));
    EXPECT_EQ(host.getString(effGetProductString, 0, 64), fx::productOf(c));
    // None of the three string answers may trip the host's overflow record for the 64-byte buffers
    // it hands over.
    EXPECT_FALSE(host.overflowed());
    // Variants with name set 1 have a 40-byte effect name, which must still come back whole
    // through the 64-byte buffer.
    if (c.nameSet == 1)
        EXPECT_EQ(fx::effectNameOf(c).size(), 40u);
    if (c.nameSet == 2)
    {
        // Bytes 29 to 31 of the effect name are one UTF-8 character.
        const std::string n = fx::effectNameOf(c);
        ASSERT_GT(n.size(), 32u);
        // Masking with 0xC0 leaves 0xC0 for a UTF-8 lead byte and 0x80 for a continuation byte;
        // for example, a lead byte 0xE2 masks to 0xC0.
        EXPECT_EQ((uint8_t)n[29] & 0xC0, 0xC0);
        EXPECT_EQ((uint8_t)n[30] & 0xC0, 0x80);
        EXPECT_EQ((uint8_t)n[31] & 0xC0, 0x80);
    }
}

TEST_P(FixtureOpcodes, ProgramsAndParameters)
{
    const auto& c = config();
    for (int p = 0; p < c.numPrograms; ++p)
        EXPECT_EQ(host.programNameIndexed(p), fx::programName(c, p)) << p;
    // Asking for the name of the index one past the last program is answered with 0.
    EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, c.numPrograms, 0, nullptr), 0);
    EXPECT_EQ(host.getProgram(), 0);
    // The step samples about five programs. With 12 programs the step is 2, which visits 0, 2, 4,
    // 6, 8 and 10; with no programs the loop runs once, with p = 0.
    for (int p = 0; p < std::max(1, c.numPrograms); p += std::max(1, c.numPrograms / 5))
    {
        host.setProgram(p);
        // Without programs, setProgram must leave the current program at 0.
        EXPECT_EQ(host.getProgram(), c.numPrograms > 0 ? p : 0);
        if (c.numPrograms > 0)
            EXPECT_EQ(host.programName(), fx::programName(c, p));
        for (int j = 0; j < c.numParams; ++j)
        {
            // Default values depend on both the program and the parameter index; a variant without
            // programs uses the defaults of program 0.
            EXPECT_EQ(host.getParameter(j), fx::defaultParamValue(c.numPrograms > 0 ? p : 0, j))
                << p << " " << j;
            EXPECT_EQ(host.paramName(j), fx::paramName(j));
            EXPECT_EQ(host.paramLabel(j), fx::paramLabel(j));
            // The display text is built from the value just read back, so it checks the plugin's
            // formatting, not a fixed table.
            EXPECT_EQ(host.paramDisplay(j), fx::paramDisplay(host.getParameter(j)));
        }
    }
    if (c.numPrograms > 0)
    {
        host.setProgram(0);
        char name[] = "Renamed";
        host.dispatch(effSetProgramName, 0, 0, name);
        EXPECT_EQ(host.programName(), "Renamed");
        EXPECT_EQ(host.programNameIndexed(0), "Renamed");
    }
    if (c.numParams > 0)
    {
        host.setParameter(0, 0.25f);
        EXPECT_EQ(host.getParameter(0), 0.25f);
        // The display uses three decimals, so 0.25 becomes "0.250".
        EXPECT_EQ(host.paramDisplay(0), "0.250");
        char text[] = "0.75";
        // The text is parsed into parameter 0, and the opcode answers 1 when the parse succeeds.
        EXPECT_EQ(host.dispatch(effString2Parameter, 0, 0, text), 1);
        EXPECT_EQ(host.getParameter(0), 0.75f);
    }
    EXPECT_FALSE(host.overflowed());
}

TEST_P(FixtureOpcodes, ChunkRoundTrip)
{
    const auto& c = config();
    // The answer starts at -1 so that a call that never writes it cannot pass as 0.
    VstIntPtr answer = -1;
    auto bank = host.getChunk(false, &answer);
    // Variants without chunks, or with empty chunks, answer 0 with no data and refuse even a
    // 4-byte setChunk.
    if (!c.chunks || c.chunkEmpty)
    {
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(bank.empty());
        EXPECT_EQ(host.setChunk({1, 2, 3, 4}, false), 0);
        return;
    }
    // The model's default state must serialise to exactly the bytes the plugin reports, for both
    // the bank chunk and the program chunk.
    fx::State s = fx::defaultState(c);
    EXPECT_EQ(bank, fx::bankChunk(c, s));
    EXPECT_EQ(host.getChunk(true), fx::programChunk(c, s));

    // Change everything, then restore the saved bank: all comes back.
    const int last = c.numPrograms - 1;
    for (int p = 0; p < c.numPrograms; ++p)
    {
        host.setProgram(p);
        char name[] = "Changed";
        host.dispatch(effSetProgramName, 0, 0, name);
        for (int j = 0; j < c.numParams; ++j)
            host.setParameter(j, 0.125f);
    }
    EXPECT_NE(host.getChunk(false), bank);
    // Loading the saved bank answers 1, gives back identical bank bytes and leaves the current
    // program at 0.
    EXPECT_EQ(host.setChunk(bank, false), 1);
    EXPECT_EQ(host.getChunk(false), bank);
    EXPECT_EQ(host.getProgram(), 0);
    // The restore also brought back the names of programs other than the current one.
    host.setProgram(last);
    EXPECT_EQ(host.programName(), fx::programName(c, last));

    // Program chunk: into another program.
    host.setProgram(0);
    auto program0 = host.getChunk(true);
    // The chunk of program 0 is loaded into program 1, so program 1 takes program 0's name and
    // default parameters.
    host.setProgram(1);
    EXPECT_EQ(host.setChunk(program0, true), 1);
    EXPECT_EQ(host.programName(), fx::programName(c, 0));
    for (int j = 0; j < c.numParams; ++j)
        EXPECT_EQ(host.getParameter(j), fx::defaultParamValue(0, j));

    // Garbage and truncated chunks are refused and change nothing.
    const auto before = host.getChunk(false);
    // A chunk with a foreign header is refused, and so is the bank cut to its first 30 bytes.
    EXPECT_EQ(host.setChunk({'x', 'y', 'z', 0, 1, 2, 3, 4, 5, 6, 7, 8}, false), 0);
    EXPECT_EQ(host.setChunk(std::vector<uint8_t>(bank.begin(), bank.begin() + 30), false), 0);
    // Program and bank chunks are not interchangeable: each one offered as the other kind is
    // refused.
    EXPECT_EQ(host.setChunk(program0, false), 0);
    EXPECT_EQ(host.setChunk(bank, true), 0);
    // None of the four refused calls changed the bank.
    EXPECT_EQ(host.getChunk(false), before);
}

TEST_P(FixtureOpcodes, LongProgramNameKeepsItsFirst24Bytes)
{
    const auto& c = config();
    if (c.numPrograms == 0)
        GTEST_SKIP() << "no programs";
    // A 30-character name is set and only its first 24 bytes are kept; the stored program chunk
    // must carry the shortened name as well.
    char name[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    host.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(host.programName(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    if (c.chunks && !c.chunkEmpty)
    {
        const auto program = host.getChunk(true);
        fx::State s = fx::defaultState(c);
        // The model parses the plugin's own program chunk, which proves the name was shortened
        // before it was serialised.
        ASSERT_TRUE(fx::applyChunk(c, s, program.data(), program.size(), true));
        EXPECT_EQ(s.programs[0].name, "ABCDEFGHIJKLMNOPQRSTUVWX");
        host.setProgram(1);
        EXPECT_EQ(host.setChunk(program, true), 1);
        EXPECT_EQ(host.programName(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    }
}

TEST_P(FixtureOpcodes, CanDoAnswers)
{
    const auto& c = config();
    // Every query, including an unknown one, is compared with the model's answer.
    for (const char* text : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent",
                             "bypass", "offline", "2in2out", "0in2out", "receiveVstTimeInfo", "noSuchThing"})
        EXPECT_EQ(host.canDo(text), fx::canDoAnswer(c, text)) << text;
    // If the extra can-do list of the configuration names receiveVstMidiEvent, a positive answer
    // is not expected, even when the variant takes MIDI.
    EXPECT_EQ(host.canDo("receiveVstMidiEvent") > 0,
              (c.midiIn || c.synth) && std::strstr(c.extraCanDo, "receiveVstMidiEvent") == nullptr);
    EXPECT_EQ(host.canDo("sendVstMidiEvent") > 0, c.midiOut);
    // Resuming told the host about MIDI input (audioMasterWantMidi) exactly when it takes MIDI.
    EXPECT_EQ(host.wantsMidi(), c.midiIn || c.synth);
}

TEST_P(FixtureOpcodes, ProcessingMatchesTheModel)
{
    const auto& c = config();
    const fx::State s = fx::defaultState(c);
    const float gain = fx::gainOf(c, s);
    const int frames = 300;
    // Both inputs hold 300 frames. Channel 0 is a sine scaled by 0.8; channel 1 is a staircase
    // that repeats every 11 frames, so frame 0 is (0 - 5) / 8 = -0.625 and frame 10 is 0.625.
    std::vector<std::vector<float>> in(2, std::vector<float>(frames));
    for (int i = 0; i < frames; ++i)
    {
        in[0][(size_t)i] = (float)std::sin(0.05 * i) * 0.8f;
        in[1][(size_t)i] = (float)((i % 11) - 5) / 8.0f;
    }
    if (c.synth)
    {
        // Note 69 on at frame 10, note 76 on at 100, note 69 off at 200; gain parameter 0.
        fx::Synth model;
        // The model must run at the same sample rate as the plugin for its samples to match
        // exactly.
        model.sampleRate = 44100.0;
        // The plugin accepting the batch of events is answered with 1.
        ASSERT_EQ(host.sendMidi({{10, {0x90, 69, 100}}, {100, {0x90, 76, 64}}, {200, {0x80, 69, 0}}}), 1);
        auto out = host.processReplacing({}, frames);
        ASSERT_EQ(out.size(), 2u);
        const uint8_t on69[] = {0x90, 69, 100}, on76[] = {0x90, 76, 64}, off69[] = {0x80, 69, 0};
        double energy = 0.0;
        for (int i = 0; i < frames; ++i)
        {
            // Each event is applied to the model before the sample of its own deltaFrames frame,
            // which makes sample-accurate timing part of the exact comparison.
            if (i == 10)
                model.midi(on69);
            if (i == 100)
                model.midi(on76);
            if (i == 200)
                model.midi(off69);
            const float expected = fx::Synth::sample<float>(gain, model.next());
            ASSERT_EQ(out[0][(size_t)i], expected) << i;
            ASSERT_EQ(out[1][(size_t)i], expected) << i;
            energy += (double)expected * expected;
        }
        // The summed energy shows that the notes actually sounded, so a silent plugin cannot match
        // a silent model.
        EXPECT_GT(energy, 0.1);
        // Frame 5 comes before the first note-on at frame 10, so it must be silent.
        EXPECT_EQ(out[0][5], 0.0f);
        return;
    }
    // Every process call made below increments this count, and at the end it must equal the number
    // of calls the plugin counted itself.
    int processCalls = 0;
    if (c.replacing)
    {
        ++processCalls;
        auto out = host.processReplacing(in, frames);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(out[(size_t)ch][(size_t)i], fx::effectSample(in[(size_t)ch][(size_t)i], gain, ch));
    }
    {
        // The accumulating process adds to what the output holds.
        std::vector<std::vector<float>> initial(2, std::vector<float>(frames, 0.5f));
        // The accumulating call runs in every variant, because the descriptor test requires its
        // pointer.
        ++processCalls;
        auto out = host.processAccumulating(in, frames, &initial);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(out[(size_t)ch][(size_t)i],
                          0.5f + fx::effectSample(in[(size_t)ch][(size_t)i], gain, ch));
    }
    if (c.doubleReplacing)
    {
        std::vector<std::vector<double>> din(2, std::vector<double>(frames));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                din[(size_t)ch][(size_t)i] = in[(size_t)ch][(size_t)i];
        ++processCalls;
        auto out = host.processDoubleReplacing(din, frames);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(out[(size_t)ch][(size_t)i],
                          fx::effectSampleDouble(din[(size_t)ch][(size_t)i], gain, ch));
    }
    // The output follows the gain parameter.
    if (c.numParams > 0 && c.replacing)
    {
        // With parameter 0 at 0, the expected output is only the offset of each channel, whatever
        // the input.
        host.setParameter(0, 0.0f);
        ++processCalls;
        auto out = host.processReplacing(in, 4);
        EXPECT_EQ(out[0][0], fx::channelOffset(0));
        EXPECT_EQ(out[1][3], fx::channelOffset(1));
    }
    // The vendor opcode reports how many process calls the plugin received.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorProcessCount), processCalls);
}

TEST_P(FixtureOpcodes, MidiInAndOut)
{
    const auto& c = config();
    const bool takesMidi = c.midiIn || c.synth;
    // The three events are deliberately out of deltaFrames order (3, 7, 1), and the plugin returns
    // them sorted.
    const VstIntPtr sent = host.sendMidi({{3, {0x90, 60, 100}}, {7, {0xB0, 7, 99}}, {1, {0x80, 62, 0}}});
    EXPECT_EQ(sent, takesMidi ? 1 : 0);
    // The plugin's own count of received events, which is 3 only for variants that take MIDI.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorMidiCount), takesMidi ? 3 : 0);
    // Two blocks with no audio input, so the plugin emits one marker for each block.
    host.process({}, 64);
    host.process({}, 64);
    const auto out = host.midiOut();
    if (!c.midiOut)
    {
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(host.count(audioMasterProcessEvents), 0);
        return;
    }
    // Block 1: marker, then the echoes in deltaFrames order; block 2: the marker alone.
    ASSERT_EQ(out.size(), 5u);
    // Copies the first three data bytes so they can be compared with std::array values.
    auto bytes = [](const nelvo::test::MidiEvent& m) {
        return std::array<uint8_t, 3>{m.data[0], m.data[1], m.data[2]};
    };
    EXPECT_EQ(bytes(out[0]), fx::blockMarker(1).data);
    EXPECT_EQ(out[0].batch, 0);
    // The expected echoes show the note events raised by 12 (62 becomes 74, 60 becomes 72), while
    // the controller comes back unchanged.
    EXPECT_EQ(out[1].deltaFrames, 1);
    EXPECT_EQ(bytes(out[1]), (std::array<uint8_t, 3>{0x80, 74, 0}));
    EXPECT_EQ(out[2].deltaFrames, 3);
    EXPECT_EQ(bytes(out[2]), (std::array<uint8_t, 3>{0x90, 72, 100}));
    EXPECT_EQ(out[3].deltaFrames, 7);
    EXPECT_EQ(bytes(out[3]), (std::array<uint8_t, 3>{0xB0, 7, 99}));
    EXPECT_EQ(bytes(out[4]), fx::blockMarker(2).data);
    EXPECT_EQ(out[4].batch, 1);
    // Every MIDI event the plugin sends to the host must arrive inside a process call.
    for (const auto& call : host.calls(audioMasterProcessEvents))
        EXPECT_TRUE(call.duringProcess);
}

TEST_P(FixtureOpcodes, LatencyChangeIsAnnounced)
{
    // Clears the earlier records so that the count below sees only this latency change.
    host.clearRecords();
    // The dispatch answer is the host's own answer to audioMasterIOChanged: 1 by default, and 0
    // below once ioChangedAnswer is set to 0.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorSetLatency, 1234), 1);
    EXPECT_EQ(host.effect()->initialDelay, 1234);
    ASSERT_EQ(host.count(audioMasterIOChanged), 1);
    host.options().ioChangedAnswer = 0;
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorSetLatency, 0), 0);
    // The delay changes even when the host answers 0.
    EXPECT_EQ(host.effect()->initialDelay, 0);
}

TEST_P(FixtureOpcodes, AutomationAndTimeReachTheHost)
{
    const auto& c = config();
    if (c.numParams > 0)
    {
        host.clearRecords();
        // The plugin announces parameter 0 to the host with the float value 0.375 and takes that
        // value itself.
        EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorAutomate, 0, nullptr, 0.375f), 1);
        const auto calls = host.calls();
        // Exactly three callbacks are expected, bracketed by begin edit and end edit with nothing
        // in between.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[1].index, 0);
        EXPECT_EQ(calls[1].opt, 0.375f);
        EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
        EXPECT_EQ(host.getParameter(0), 0.375f);
    }
    host.options().tempo = 133.5;
    // The plugin answers 1 when the host gave it time information; it reports the last tempo times
    // 1000, so 133.5 becomes 133500.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorAskTime, 0), 1);
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorLastTempo), 133500);
    host.options().provideTime = false;
    // Once the host stops providing time information, the same request is answered with 0.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorAskTime, 0), 0);
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorUpdateDisplay), 1);
}

TEST_P(FixtureOpcodes, UserPointer)
{
    const auto& c = config();
    void* user = host.effect()->user;
    // The user kinds split as follows: 0 is a null pointer, 4 points to unreadable memory, 5 has
    // exactly six readable bytes, and every other kind matches the model's record with at least 64
    // readable bytes.
    if (c.userKind == 0)
    {
        EXPECT_EQ(user, nullptr);
        return;
    }
    ASSERT_NE(user, nullptr);
    // Whether the kernel can read n bytes at p (write to a pipe fails with EFAULT if not).
    auto readable = [](const void* p, size_t n)
    {
        int fds[2];
        // If no pipe can be made, the test reports the memory as unreadable.
        if (pipe(fds) != 0)
            return false;
        // Writing returns -1 on unreadable memory, so only a complete write counts as readable.
        const bool ok = write(fds[1], p, n) == (ssize_t)n;
        close(fds[0]);
        close(fds[1]);
        return ok;
    };
    if (c.userKind == 4)
    {
        // Only the first byte is probed, because the pointer itself must not be readable.
        EXPECT_FALSE(readable(user, 1));
        return;
    }
    if (c.userKind == 5)
    {
        ASSERT_TRUE(readable(user, 6));
        EXPECT_EQ(std::memcmp(user, "Nelvo\0", 6), 0);
        // The byte right after the six-byte record must already be unreadable.
        EXPECT_FALSE(readable(static_cast<const char*>(user) + 6, 1));
        return;
    }
    const auto expected = fx::userRecord(c.userKind);
    EXPECT_EQ(std::memcmp(user, expected.data(), expected.size()), 0);
    // Only kinds 1 and 2 begin with this six-byte record.
    const bool isNelvo = std::memcmp(user, "Nelvo\0", 6) == 0;
    EXPECT_EQ(isNelvo, c.userKind == 1 || c.userKind == 2);
    EXPECT_TRUE(readable(user, 64));
}

TEST_P(FixtureOpcodes, EditorRectangle)
{
    const auto& c = config();
    ERect* rect = nullptr;
    // The plugin writes a pointer to its rectangle into rect and answers 1 only when it has an
    // editor.
    const VstIntPtr answer = host.dispatch(effEditGetRect, 0, 0, &rect);
    if (!c.editor)
    {
        EXPECT_EQ(answer, 0);
        return;
    }
    ASSERT_EQ(answer, 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, c.editorWidth);
    EXPECT_EQ(rect->bottom, c.editorHeight);
}

// Opens the editor in a window of ours (an X display is needed: xvfb-run) and reads back the
// colours: left half pure red, right half pure blue.
TEST_P(FixtureOpcodes, EditorPaintsKnownColours)
{
    const auto& c = config();
    if (!c.editor)
        GTEST_SKIP() << "no editor";
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no DISPLAY";
    uint32_t left = 0, right = 0;
    std::string error;
    ASSERT_TRUE(nelvo::test::probeEditorColours(
        host, c.editorWidth, c.editorHeight, fx::kEditorLeftColour, fx::kEditorRightColour, left, right,
        error, nelvo::test::picturePath(std::string("editor_") + GetParam().name + ".ppm")))
        << error;
    EXPECT_EQ(left, fx::kEditorLeftColour);
    EXPECT_EQ(right, fx::kEditorRightColour);
}

TEST_P(FixtureOpcodes, SpeakerArrangementAndPins)
{
    const auto& c = config();
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // The input arrangement pointer is passed as the value argument and the output one as the
    // pointer argument; the plugin fills in both.
    ASSERT_EQ(host.dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&in, &out), 1);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->numChannels, c.numInputs());
    EXPECT_EQ(out->numChannels, 2);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    VstPinProperties pin{};
    EXPECT_EQ(host.dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Fixture Out 1");
    // Index 2 is beyond the two output pins, so it is answered with 0.
    EXPECT_EQ(host.dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    // Synth variants have no input pin to describe.
    EXPECT_EQ(host.dispatch(effGetInputProperties, 0, 0, &pin), c.synth ? 0 : 1);
}

// One instance is made for each variant in kAll, and the variant's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureOpcodes, ::testing::ValuesIn(paths::kAll),
                         [](const ::testing::TestParamInfo<paths::Variant>& info)
                         { return std::string(info.param.name); });

// ---- The raw host itself ---------------------------------------------------------------------
TEST(RawHost, VersionZeroMakesTheFixtureRefuse)
{
    // With the host answering audioMasterVersion with 0, the fixture's entry returns no effect,
    // and load reports this.
    RawHost host;
    host.options().version = 0;
    std::string error;
    EXPECT_FALSE(host.load(paths::fixture_effect_params, &error));
    EXPECT_NE(error.find("returned no AEffect"), std::string::npos) << error;
    EXPECT_FALSE(host.loaded());
    // The version is asked exactly once, and the recorded answer is the 0 the host gave.
    ASSERT_EQ(host.calls(audioMasterVersion).size(), 1u);
    EXPECT_EQ(host.calls(audioMasterVersion)[0].answer, 0);
}

TEST(RawHost, MissingFileSaysWhy)
{
    RawHost host;
    std::string error;
    EXPECT_FALSE(host.load("/nonexistent/plugin.so", &error));
    EXPECT_NE(error.find("dlopen failed"), std::string::npos) << error;
}

TEST(RawHost, TwoInstancesOfOneFileAreIndependent)
{
    // Two loads of the same file must not share parameter state or callback records.
    RawHost a, b;
    ASSERT_TRUE(a.load(paths::fixture_effect_params));
    ASSERT_TRUE(b.load(paths::fixture_effect_params));
    a.setParameter(0, 0.0f);
    // Parameter 0 of b still holds the default of program 0 after a changed it.
    EXPECT_EQ(b.getParameter(0), fx::defaultParamValue(0, 0));
    a.dispatch(effVendorSpecific, fx::kVendorSetLatency, 5);
    EXPECT_EQ(a.count(audioMasterIOChanged), 1);
    EXPECT_EQ(b.count(audioMasterIOChanged), 0);
}

TEST(RawHost, HookAnswersFirst)
{
    RawHost host;
    // The hook runs before the default answers; returning nullopt leaves an opcode to the default
    // handling.
    host.options().hook = [](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
    {
        if (opcode == audioMasterIOChanged)
            return 42;
        return std::nullopt;
    };
    ASSERT_TRUE(host.load(paths::fixture_latency));
    // The plugin passes the host's answer to audioMasterIOChanged back as its dispatch answer, so
    // the hook's 42 shows up here.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fx::kVendorSetLatency, 9), 42);
}

TEST(RawHost, DebianPluginLoadsWhenInstalled)
{
    const char* path = "/usr/lib/vst/MVerb-vst.so";
    // Skipped unless the system-installed plugin exists at this path.
    if (access(path, F_OK) != 0)
        GTEST_SKIP() << path << " is not installed";
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(path, &error)) << error;
    host.start();
    EXPECT_EQ(host.getString(effGetEffectName), "MVerb");
    // Two channels of 512 frames, each held at 0.25.
    auto out = host.process({std::vector<float>(512, 0.25f), std::vector<float>(512, 0.25f)}, 512);
    EXPECT_EQ(out.size(), 2u);
}

} // namespace
