// An instance with nothing wrapped answers every opcode as it always has: the product's own answers
// when its plug-in never started, the plug-in's last known ones when it went missing. Each case
// writes down, call after call, what the host gets back (the answer, what lands in its buffer, what
// the process call hands out) and compares the whole record.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
// One host call, how it reads what came back, and what comes back from an instance whose plug-in
// never started and from one whose plug-in went missing.
struct Call
{
    // The label that starts both the got and the expected line, so a mismatch points at its call.
    const char* name;
    // Makes the call on the host and turns what came back into text; some entries also change the
    // instance's state.
    std::function<std::string(RawHost&)> run;
    // Expected text when the instance was loaded with no plug-in path.
    const char* neverStarted;
    // Expected text once the plug-in was started one time and its file was then moved away.
    const char* missing;
};

// The buffer the host hands: marked, so that "nothing written" shows as "#".
std::string textCall(RawHost& host, int opcode, int index = 0, VstIntPtr value = 0, float opt = 0.0f,
                     const char* given = nullptr)
{
    // The buffer is zeroed and then seeded with "#" or the given text, so an untouched buffer
    // reads '#' and an emptied one reads ''; for example, effGetProgramNameIndexed 1 on a
    // never-started instance records "0 '#'", while index 0 records "1 ''".
    char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    std::strcpy(buffer, given != nullptr ? given : "#");
    // The buffer goes in as ptr, and opt is passed through for calls such as effVendorSpecific
    // that read it.
    const auto answer = host.dispatch(opcode, index, value, buffer, opt);
    // An answer of 1 with "Program 001" in the buffer becomes "1 'Program 001'".
    return std::to_string(answer) + " '" + buffer + "'";
}

// Records only the dispatcher's integer answer; any pointer argument is the caller's to inspect.
std::string answerOf(RawHost& host, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f)
{
    return std::to_string(host.dispatch(opcode, index, value, ptr, opt));
}

std::string pinCall(RawHost& host, int opcode, int index)
{
    // The pin is filled with a nonzero byte, so fields the instance leaves alone do not read as
    // zero.
    VstPinProperties pin;
    std::memset(&pin, 0x5a, sizeof(pin));
    // Writing "#" as the label marks an untouched label, the same way textCall marks its buffer.
    pin.label[0] = '#';
    pin.label[1] = 0;
    const auto answer = host.dispatch(opcode, index, 0, &pin);
    std::ostringstream s;
    s << answer;
    // The fields are printed only when the instance answers nonzero, so on a refusal the filler
    // bytes never reach the record, which is then just "0".
    if (answer != 0)
        s << " flags " << pin.flags << " type " << pin.arrangementType << " '" << pin.label << "'";
    return s.str();
}

std::string getArrangement(RawHost& host)
{
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // value carries the address of the in pointer and ptr the address of the out pointer; the
    // instance writes pointers to arrangements of its own into both.
    const auto answer = host.dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&in, &out);
    std::ostringstream s;
    s << answer;
    // Each side prints as type/numChannels, such as "in -1/0 out 1/2"; nothing is printed unless
    // both pointers were filled.
    if (answer != 0 && in != nullptr && out != nullptr)
        s << " in " << in->type << "/" << in->numChannels << " out " << out->type << "/" << out->numChannels;
    return s.str();
}

std::string setArrangement(RawHost& host, int type, int channels)
{
    // Zero-initialised, so every field apart from the type and channel count is defined.
    VstSpeakerArrangement in{}, out{};
    in.type = out.type = type;
    in.numChannels = out.numChannels = channels;
    // Both sides get the same layout; the later "effGetSpeakerArrangement after" entry shows
    // whether it was kept.
    return answerOf(host, effSetSpeakerArrangement, 0, (VstIntPtr)&in, &out);
}

std::string parameterValue(RawHost& host, int index)
{
    std::ostringstream s;
    // The default stream format prints 0.25 as "0.25" and zero as "0".
    s << host.getParameter(index);
    return s.str();
}

std::string processed(RawHost& host)
{
    // Two channels of 16 samples, each 0.5, so a plug-in that passes the signal through shows 0.5.
    const std::vector<std::vector<float>> input(2, std::vector<float>(16, 0.5f));
    const auto out = host.processReplacing(input, 16);
    std::ostringstream s;
    // Records the channel count and the first sample of each channel, with -1 for an empty
    // channel: a never-started instance gives "0 channels", a missing one "2 channels 0.5 0.5".
    s << out.size() << " channels";
    for (const auto& channel : out)
        s << " " << (channel.empty() ? -1.0f : channel.front());
    return s.str();
}

// Every opcode whose answer depends on whether a plug-in is wrapped, in an order that also shows
// what a setting call changed.
std::vector<Call> calls()
{
    // The entries share one host and run in this order, so state left by one is seen by the next:
    // after effSetProgram 1, "effGetProgram after" reads 1 from a missing plug-in but 0 from a
    // never-started one, and effSetProgram 0 sets the program back before the parameter calls.
    return {
        {"effGetEffectName", [](RawHost& h) { return textCall(h, effGetEffectName); }, "1 'Nelvotrix'",
         "1 'Nelvotrix'"},
        {"effGetProductString", [](RawHost& h) { return textCall(h, effGetProductString); },
         "1 'Nelvotrix-QZ-64-R-Release-11-1.0.1.777'", "1 'Nelvotrix-QZ-64-R-Release-11-1.0.1.777'"},
        {"effGetVendorString", [](RawHost& h) { return textCall(h, effGetVendorString); }, "1 'Vorlenk'",
         "1 'Vorlenk'"},
        {"effGetVendorVersion", [](RawHost& h) { return answerOf(h, effGetVendorVersion); }, "65536",
         "65536"},
        {"effGetPlugCategory", [](RawHost& h) { return answerOf(h, effGetPlugCategory); }, "2", "2"},
        {"effGetVstVersion", [](RawHost& h) { return answerOf(h, effGetVstVersion); }, "2400", "2400"},
        {"effCanDo receiveVstEvents",
         [](RawHost& h) { return answerOf(h, effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")); }, "-1",
         "-1"},
        {"effIdentify", [](RawHost& h) { return answerOf(h, effIdentify); }, "1316373862", "1316373862"},
        {"effKeysRequired", [](RawHost& h) { return answerOf(h, effKeysRequired); }, "1", "1"},
        {"effGetNumMidiInputChannels", [](RawHost& h) { return answerOf(h, effGetNumMidiInputChannels); },
         "0", "0"},
        {"effGetNumMidiOutputChannels", [](RawHost& h) { return answerOf(h, effGetNumMidiOutputChannels); },
         "0", "0"},
        {"effGetCurrentMidiProgram", [](RawHost& h) { return answerOf(h, effGetCurrentMidiProgram); }, "-1",
         "-1"},
        {"effSetTotalSampleToProcess",
         [](RawHost& h) { return answerOf(h, effSetTotalSampleToProcess, 0, 777); }, "777", "777"},
        {"effGetParameterProperties", [](RawHost& h) { return answerOf(h, effGetParameterProperties); }, "0",
         "0"},
        {"effGetVu", [](RawHost& h) { return answerOf(h, effGetVu); }, "0", "0"},
        {"effGetTailSize", [](RawHost& h) { return answerOf(h, effGetTailSize); }, "0", "0"},
        {"effSetBypass", [](RawHost& h) { return answerOf(h, effSetBypass, 0, 1); }, "0", "0"},
        {"effSetProcessPrecision 64", [](RawHost& h) { return answerOf(h, effSetProcessPrecision, 0, 1); },
         "1", "1"},
        {"effVendorSpecific other", [](RawHost& h) { return answerOf(h, effVendorSpecific, 1, 2); }, "0",
         "0"},
        {"effVendorSpecific parameter text",
         [](RawHost& h) { return textCall(h, effVendorSpecific, effGetParamDisplay, 0, 0.5f); }, "0 '#'",
         "0 '#'"},
        {"effGetInputProperties 0", [](RawHost& h) { return pinCall(h, effGetInputProperties, 0); }, "0",
         "1 flags 7 type 1 'Input 0'"},
        {"effGetOutputProperties 0", [](RawHost& h) { return pinCall(h, effGetOutputProperties, 0); },
         "1 flags 7 type 1 'Output 0'", "1 flags 7 type 1 'Output 0'"},
        {"effGetOutputProperties 1", [](RawHost& h) { return pinCall(h, effGetOutputProperties, 1); },
         "1 flags 5 type 1 'Output 1'", "1 flags 5 type 1 'Output 1'"},
        {"effGetSpeakerArrangement", [](RawHost& h) { return getArrangement(h); }, "1 in -1/0 out 1/2",
         "1 in 1/2 out 1/2"},
        {"effSetSpeakerArrangement mono", [](RawHost& h) { return setArrangement(h, kSpeakerArrMono, 1); },
         "0", "1"},
        {"effSetSpeakerArrangement stereo",
         [](RawHost& h) { return setArrangement(h, kSpeakerArrStereo, 2); }, "0", "1"},
        {"effGetSpeakerArrangement after", [](RawHost& h) { return getArrangement(h); }, "1 in -1/0 out 1/2",
         "1 in 1/2 out 1/2"},
        {"effGetProgram", [](RawHost& h) { return answerOf(h, effGetProgram); }, "0", "0"},
        {"effGetProgramName", [](RawHost& h) { return textCall(h, effGetProgramName); }, "0 ''",
         "0 'Program 001'"},
        {"effGetProgramNameIndexed 0", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, 0); },
         "1 ''", "1 'Program 001'"},
        {"effGetProgramNameIndexed 1", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, 1); },
         "0 '#'", "1 'Program 002'"},
        {"effGetProgramNameIndexed -1", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, -1); },
         "0 '#'", "0 '#'"},
        {"effSetProgram 1", [](RawHost& h) { return answerOf(h, effSetProgram, 0, 1); }, "0", "0"},
        {"effGetProgram after", [](RawHost& h) { return answerOf(h, effGetProgram); }, "0", "1"},
        {"effSetProgramName",
         [](RawHost& h) { return answerOf(h, effSetProgramName, 0, 0, const_cast<char*>("Renamed")); }, "0",
         "0"},
        {"effGetProgramName after", [](RawHost& h) { return textCall(h, effGetProgramName); }, "0 ''",
         "0 'Renamed'"},
        {"effSetProgram 0", [](RawHost& h) { return answerOf(h, effSetProgram, 0, 0); }, "0", "0"},
        {"effGetParamName 0", [](RawHost& h) { return textCall(h, effGetParamName, 0); }, "0 '#'",
         "0 'Gain'"},
        {"effGetParamLabel 0", [](RawHost& h) { return textCall(h, effGetParamLabel, 0); }, "0 '#'", "0 ''"},
        {"effGetParamDisplay 0", [](RawHost& h) { return textCall(h, effGetParamDisplay, 0); }, "0 '#'",
         "0 ''"},
        {"effGetParamName 99", [](RawHost& h) { return textCall(h, effGetParamName, 99); }, "0 '#'", "0 '#'"},
        {"effCanBeAutomated 0", [](RawHost& h) { return answerOf(h, effCanBeAutomated, 0); }, "0", "1"},
        {"effCanBeAutomated 99", [](RawHost& h) { return answerOf(h, effCanBeAutomated, 99); }, "0", "0"},
        {"effString2Parameter 0",
         [](RawHost& h) { return answerOf(h, effString2Parameter, 0, 0, const_cast<char*>("0.5")); }, "0",
         "0"},
        {"getParameter 0", [](RawHost& h) { return parameterValue(h, 0); }, "0", "0"},
        {"getParameter -1", [](RawHost& h) { return parameterValue(h, -1); }, "0", "0"},
        {"getParameter 99", [](RawHost& h) { return parameterValue(h, 99); }, "0", "0"},
        {"setParameter 0 0.25",
         [](RawHost& h)
         {
             // A value set on a missing plug-in reads back as 0.25, so it is remembered; a
             // never-started instance reads 0.
             h.setParameter(0, 0.25f);
             return parameterValue(h, 0);
         },
         "0", "0.25"},
        {"setParameter 99 0.25",
         [](RawHost& h)
         {
             // Index 99 lies beyond every parameter, so in both cases it reads back 0.
             h.setParameter(99, 0.25f);
             return parameterValue(h, 99);
         },
         "0", "0"},
        {"effGetParamDisplay 0 after", [](RawHost& h) { return textCall(h, effGetParamDisplay, 0); }, "0 '#'",
         "0 ''"},
        {"effGetChunk bank", [](RawHost& h) { return std::to_string(h.getChunk(false).size()); }, "0", "0"},
        {"effGetChunk program", [](RawHost& h) { return std::to_string(h.getChunk(true).size()); }, "0", "0"},
        {"effProcessEvents",
         [](RawHost& h) {
             // One MIDI event of three bytes at offset 0; the record holds what sendMidi returns.
             return std::to_string(h.sendMidi({{0, {0x90, 60, 100}}}));
         },
         "0", "0"},
        {"effSetSampleRate",
         [](RawHost& h) { return answerOf(h, effSetSampleRate, 0, 0, nullptr, 48000.0f); }, "0", "0"},
        {"effSetBlockSize", [](RawHost& h) { return answerOf(h, effSetBlockSize, 0, 64); }, "0", "0"},
        {"effMainsChanged 1", [](RawHost& h) { return answerOf(h, effMainsChanged, 0, 1); }, "0", "0"},
        {"effGetTailSize resumed", [](RawHost& h) { return answerOf(h, effGetTailSize); }, "0", "0"},
        {"effSetProcessPrecision resumed",
         [](RawHost& h) { return answerOf(h, effSetProcessPrecision, 0, 0); }, "0", "0"},
        {"processReplacing", [](RawHost& h) { return processed(h); }, "0 channels", "2 channels 0.5 0.5"},
        {"effStartProcess", [](RawHost& h) { return answerOf(h, effStartProcess); }, "0", "0"},
        {"effStopProcess", [](RawHost& h) { return answerOf(h, effStopProcess); }, "0", "0"},
        {"effMainsChanged 0", [](RawHost& h) { return answerOf(h, effMainsChanged, 0, 0); }, "0", "0"},
        {"AEffect after",
         [](RawHost& h)
         {
             // Read only after every other call has run, so the header reflects whatever those
             // calls changed.
             const auto* e = h.effect();
             std::ostringstream s;
             // The unique ID is printed in hex and switched back to decimal for the version and
             // the counts that follow.
             s << std::hex << e->uniqueID << std::dec << " v" << e->version << " programs " << e->numPrograms
               << " params " << e->numParams << " in " << e->numInputs << " out " << e->numOutputs
               << " flags " << e->flags << " delay " << e->initialDelay;
             return s.str();
         },
         "4e6c566b v100010777 programs 0 params 0 in 0 out 0 flags 1 delay 0",
         "4e667850 v1000 programs 4 params 3 in 2 out 2 flags 4113 delay 0"},
    };
}

// Runs every call in order; the record, line by line, and what was expected.
struct Record
{
    // Both strings are built in the same order with one line per call, so a failing comparison
    // shows the whole record beside the expected one.
    std::string got, expected;
};

// The member pointer picks which expected column to read, so one function serves both tests.
Record record(RawHost& host, const char* Call::*expected)
{
    Record r;
    // calls() builds a fresh list on every use, but the host is the same throughout, so state
    // carries from entry to entry.
    for (const auto& call : calls())
    {
        // A lambda that fails an assertion does not stop the loop; its line simply differs.
        r.got += std::string(call.name) + ": " + call.run(host) + "\n";
        r.expected += std::string(call.name) + ": " + (call.*expected) + "\n";
    }
    return r;
}

// What the instance asked of the host callback, opcode by opcode (1 version, 23 process level, 7
// time).
std::string hostCallsOf(const RawHost& host)
{
    std::ostringstream s;
    // The remaining callback opcodes are kept in the order the instance sent them.
    for (const auto& call : host.calls())
        if (call.opcode != audioMasterUpdateDisplay) // sent later, from the message thread
            s << call.opcode << "\n";
    return s.str();
}
} // namespace

TEST(ShellUnwrappedAnswers, ANeverStartedPluginGivesTheProductsOwnAnswers)
{
    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    // Wrapping an empty path gives a wrapper with nothing to start, so every answer must come from
    // the wrapper itself.
    ASSERT_TRUE(host.load(sandbox.wrap("", "Missing"), &error)) << error;
    // effOpen answers 0 even without a plug-in.
    ASSERT_EQ(host.dispatch(effOpen), 0);

    const auto answers = record(host, &Call::neverStarted);
    EXPECT_EQ(answers.got, answers.expected);
    // Both tests expect the same callback sequence, whichever case the instance is in.
    EXPECT_EQ(hostCallsOf(host), "1\n23\n23\n7\n");
}

TEST(ShellUnwrappedAnswers, AMissingPluginGivesItsLastKnownAnswers)
{
    WrapperSandbox sandbox;
    // The plug-in file is copied into the sandbox as Plug.so, next to the wrapper.
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    std::string error;
    {
        // A start with the plug-in: the wrapper learns what to show while it is missing.
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        // Starting with the plug-in present lets the wrapper learn the answers that the missing
        // case later expects.
        host.start();
    }
    // The file moves out of the plug-ins folder into the sandbox root, so the next load cannot
    // find it.
    std::filesystem::rename(sandbox.plugins() / "Plug.so", sandbox.root() / "Plug.so");

    RawHost host;
    // The same wrapper loads again, now without its plug-in, and still succeeds.
    ASSERT_TRUE(host.load(wrapper, &error)) << error;
    ASSERT_EQ(host.dispatch(effOpen), 0);

    // Same calls as in the never-started test, compared against the missing column.
    const auto answers = record(host, &Call::missing);
    EXPECT_EQ(answers.got, answers.expected);
    // The callback sequence matches the never-started case, even though this instance once had a
    // plug-in.
    EXPECT_EQ(hostCallsOf(host), "1\n23\n23\n7\n");
}
