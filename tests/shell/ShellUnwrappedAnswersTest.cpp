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
// One host call and how it reads what came back.
struct Call
{
    const char* name;
    std::function<std::string(RawHost&)> run;
};

// The buffer the host hands: marked, so that "nothing written" shows as "#".
std::string textCall(RawHost& host, int opcode, int index = 0, VstIntPtr value = 0, float opt = 0.0f,
                     const char* given = nullptr)
{
    char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    std::strcpy(buffer, given != nullptr ? given : "#");
    const auto answer = host.dispatch(opcode, index, value, buffer, opt);
    return std::to_string(answer) + " '" + buffer + "'";
}

std::string answerOf(RawHost& host, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f)
{
    return std::to_string(host.dispatch(opcode, index, value, ptr, opt));
}

std::string pinCall(RawHost& host, int opcode, int index)
{
    VstPinProperties pin;
    std::memset(&pin, 0x5a, sizeof(pin));
    pin.label[0] = '#';
    pin.label[1] = 0;
    const auto answer = host.dispatch(opcode, index, 0, &pin);
    std::ostringstream s;
    s << answer;
    if (answer != 0)
        s << " flags " << pin.flags << " type " << pin.arrangementType << " '" << pin.label << "'";
    return s.str();
}

std::string getArrangement(RawHost& host)
{
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    const auto answer = host.dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&in, &out);
    std::ostringstream s;
    s << answer;
    if (answer != 0 && in != nullptr && out != nullptr)
        s << " in " << in->type << "/" << in->numChannels << " out " << out->type << "/" << out->numChannels;
    return s.str();
}

std::string setArrangement(RawHost& host, int type, int channels)
{
    VstSpeakerArrangement in{}, out{};
    in.type = out.type = type;
    in.numChannels = out.numChannels = channels;
    return answerOf(host, effSetSpeakerArrangement, 0, (VstIntPtr)&in, &out);
}

std::string parameterValue(RawHost& host, int index)
{
    std::ostringstream s;
    s << host.getParameter(index);
    return s.str();
}

std::string processed(RawHost& host)
{
    const std::vector<std::vector<float>> input(2, std::vector<float>(16, 0.5f));
    const auto out = host.processReplacing(input, 16);
    std::ostringstream s;
    s << out.size() << " channels";
    for (const auto& channel : out)
        s << " " << (channel.empty() ? -1.0f : channel.front());
    return s.str();
}

// Every opcode whose answer depends on whether a plug-in is wrapped, in an order that also shows
// what a setting call changed.
std::vector<Call> calls()
{
    return {
        {"effGetEffectName", [](RawHost& h) { return textCall(h, effGetEffectName); }},
        {"effGetProductString", [](RawHost& h) { return textCall(h, effGetProductString); }},
        {"effGetVendorString", [](RawHost& h) { return textCall(h, effGetVendorString); }},
        {"effGetVendorVersion", [](RawHost& h) { return answerOf(h, effGetVendorVersion); }},
        {"effGetPlugCategory", [](RawHost& h) { return answerOf(h, effGetPlugCategory); }},
        {"effGetVstVersion", [](RawHost& h) { return answerOf(h, effGetVstVersion); }},
        {"effCanDo receiveVstEvents",
         [](RawHost& h) { return answerOf(h, effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")); }},
        {"effIdentify", [](RawHost& h) { return answerOf(h, effIdentify); }},
        {"effKeysRequired", [](RawHost& h) { return answerOf(h, effKeysRequired); }},
        {"effGetNumMidiInputChannels", [](RawHost& h) { return answerOf(h, effGetNumMidiInputChannels); }},
        {"effGetNumMidiOutputChannels", [](RawHost& h) { return answerOf(h, effGetNumMidiOutputChannels); }},
        {"effGetCurrentMidiProgram", [](RawHost& h) { return answerOf(h, effGetCurrentMidiProgram); }},
        {"effSetTotalSampleToProcess", [](RawHost& h) { return answerOf(h, effSetTotalSampleToProcess, 0, 777); }},
        {"effGetParameterProperties", [](RawHost& h) { return answerOf(h, effGetParameterProperties); }},
        {"effGetVu", [](RawHost& h) { return answerOf(h, effGetVu); }},
        {"effGetTailSize", [](RawHost& h) { return answerOf(h, effGetTailSize); }},
        {"effSetBypass", [](RawHost& h) { return answerOf(h, effSetBypass, 0, 1); }},
        {"effSetProcessPrecision 64", [](RawHost& h) { return answerOf(h, effSetProcessPrecision, 0, 1); }},
        {"effVendorSpecific other", [](RawHost& h) { return answerOf(h, effVendorSpecific, 1, 2); }},
        {"effVendorSpecific parameter text",
         [](RawHost& h) { return textCall(h, effVendorSpecific, effGetParamDisplay, 0, 0.5f); }},
        {"effGetInputProperties 0", [](RawHost& h) { return pinCall(h, effGetInputProperties, 0); }},
        {"effGetOutputProperties 0", [](RawHost& h) { return pinCall(h, effGetOutputProperties, 0); }},
        {"effGetOutputProperties 1", [](RawHost& h) { return pinCall(h, effGetOutputProperties, 1); }},
        {"effGetSpeakerArrangement", [](RawHost& h) { return getArrangement(h); }},
        {"effSetSpeakerArrangement mono", [](RawHost& h) { return setArrangement(h, kSpeakerArrMono, 1); }},
        {"effSetSpeakerArrangement stereo", [](RawHost& h) { return setArrangement(h, kSpeakerArrStereo, 2); }},
        {"effGetSpeakerArrangement after", [](RawHost& h) { return getArrangement(h); }},
        {"effGetProgram", [](RawHost& h) { return answerOf(h, effGetProgram); }},
        {"effGetProgramName", [](RawHost& h) { return textCall(h, effGetProgramName); }},
        {"effGetProgramNameIndexed 0", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, 0); }},
        {"effGetProgramNameIndexed 1", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, 1); }},
        {"effGetProgramNameIndexed -1", [](RawHost& h) { return textCall(h, effGetProgramNameIndexed, -1); }},
        {"effSetProgram 1", [](RawHost& h) { return answerOf(h, effSetProgram, 0, 1); }},
        {"effGetProgram after", [](RawHost& h) { return answerOf(h, effGetProgram); }},
        {"effSetProgramName",
         [](RawHost& h) { return answerOf(h, effSetProgramName, 0, 0, const_cast<char*>("Renamed")); }},
        {"effGetProgramName after", [](RawHost& h) { return textCall(h, effGetProgramName); }},
        {"effSetProgram 0", [](RawHost& h) { return answerOf(h, effSetProgram, 0, 0); }},
        {"effGetParamName 0", [](RawHost& h) { return textCall(h, effGetParamName, 0); }},
        {"effGetParamLabel 0", [](RawHost& h) { return textCall(h, effGetParamLabel, 0); }},
        {"effGetParamDisplay 0", [](RawHost& h) { return textCall(h, effGetParamDisplay, 0); }},
        {"effGetParamName 99", [](RawHost& h) { return textCall(h, effGetParamName, 99); }},
        {"effCanBeAutomated 0", [](RawHost& h) { return answerOf(h, effCanBeAutomated, 0); }},
        {"effCanBeAutomated 99", [](RawHost& h) { return answerOf(h, effCanBeAutomated, 99); }},
        {"effString2Parameter 0",
         [](RawHost& h) { return answerOf(h, effString2Parameter, 0, 0, const_cast<char*>("0.5")); }},
        {"getParameter 0", [](RawHost& h) { return parameterValue(h, 0); }},
        {"getParameter -1", [](RawHost& h) { return parameterValue(h, -1); }},
        {"getParameter 99", [](RawHost& h) { return parameterValue(h, 99); }},
        {"setParameter 0 0.25",
         [](RawHost& h)
         {
             h.setParameter(0, 0.25f);
             return parameterValue(h, 0);
         }},
        {"setParameter 99 0.25",
         [](RawHost& h)
         {
             h.setParameter(99, 0.25f);
             return parameterValue(h, 99);
         }},
        {"effGetParamDisplay 0 after", [](RawHost& h) { return textCall(h, effGetParamDisplay, 0); }},
        {"effGetChunk bank", [](RawHost& h) { return std::to_string(h.getChunk(false).size()); }},
        {"effGetChunk program", [](RawHost& h) { return std::to_string(h.getChunk(true).size()); }},
        {"effProcessEvents", [](RawHost& h) { return std::to_string(h.sendMidi({{0, {0x90, 60, 100}}})); }},
        {"effSetSampleRate", [](RawHost& h) { return answerOf(h, effSetSampleRate, 0, 0, nullptr, 48000.0f); }},
        {"effSetBlockSize", [](RawHost& h) { return answerOf(h, effSetBlockSize, 0, 64); }},
        {"effMainsChanged 1", [](RawHost& h) { return answerOf(h, effMainsChanged, 0, 1); }},
        {"effGetTailSize resumed", [](RawHost& h) { return answerOf(h, effGetTailSize); }},
        {"effSetProcessPrecision resumed", [](RawHost& h) { return answerOf(h, effSetProcessPrecision, 0, 0); }},
        {"processReplacing", [](RawHost& h) { return processed(h); }},
        {"effStartProcess", [](RawHost& h) { return answerOf(h, effStartProcess); }},
        {"effStopProcess", [](RawHost& h) { return answerOf(h, effStopProcess); }},
        {"effMainsChanged 0", [](RawHost& h) { return answerOf(h, effMainsChanged, 0, 0); }},
        {"AEffect after",
         [](RawHost& h)
         {
             const auto* e = h.effect();
             std::ostringstream s;
             s << std::hex << e->uniqueID << std::dec << " v" << e->version << " programs " << e->numPrograms
               << " params " << e->numParams << " in " << e->numInputs << " out " << e->numOutputs << " flags "
               << e->flags << " delay " << e->initialDelay;
             return s.str();
         }},
    };
}

std::string record(RawHost& host)
{
    std::ostringstream s;
    for (const auto& call : calls())
        s << call.name << ": " << call.run(host) << "\n";
    return s.str();
}

// What the instance asked of the host callback, opcode by opcode (1 version, 23 process level, 7
// time).
std::string hostCallsOf(const RawHost& host)
{
    std::ostringstream s;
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
    ASSERT_TRUE(host.load(sandbox.wrap("", "Missing"), &error)) << error;
    ASSERT_EQ(host.dispatch(effOpen), 0);

    EXPECT_EQ(record(host), R"(effGetEffectName: 1 'Nelvotrix'
effGetProductString: 1 'Nelvotrix-QZ-64-R-Release-11-1.0.1.777'
effGetVendorString: 1 'Vorlenk'
effGetVendorVersion: 65536
effGetPlugCategory: 2
effGetVstVersion: 2400
effCanDo receiveVstEvents: -1
effIdentify: 1316373862
effKeysRequired: 1
effGetNumMidiInputChannels: 0
effGetNumMidiOutputChannels: 0
effGetCurrentMidiProgram: -1
effSetTotalSampleToProcess: 777
effGetParameterProperties: 0
effGetVu: 0
effGetTailSize: 0
effSetBypass: 0
effSetProcessPrecision 64: 1
effVendorSpecific other: 0
effVendorSpecific parameter text: 0 '#'
effGetInputProperties 0: 0
effGetOutputProperties 0: 1 flags 7 type 1 'Output 0'
effGetOutputProperties 1: 1 flags 5 type 1 'Output 1'
effGetSpeakerArrangement: 1 in -1/0 out 1/2
effSetSpeakerArrangement mono: 0
effSetSpeakerArrangement stereo: 0
effGetSpeakerArrangement after: 1 in -1/0 out 1/2
effGetProgram: 0
effGetProgramName: 0 ''
effGetProgramNameIndexed 0: 1 ''
effGetProgramNameIndexed 1: 0 '#'
effGetProgramNameIndexed -1: 0 '#'
effSetProgram 1: 0
effGetProgram after: 0
effSetProgramName: 0
effGetProgramName after: 0 ''
effSetProgram 0: 0
effGetParamName 0: 0 '#'
effGetParamLabel 0: 0 '#'
effGetParamDisplay 0: 0 '#'
effGetParamName 99: 0 '#'
effCanBeAutomated 0: 0
effCanBeAutomated 99: 0
effString2Parameter 0: 0
getParameter 0: 0
getParameter -1: 0
getParameter 99: 0
setParameter 0 0.25: 0
setParameter 99 0.25: 0
effGetParamDisplay 0 after: 0 '#'
effGetChunk bank: 0
effGetChunk program: 0
effProcessEvents: 0
effSetSampleRate: 0
effSetBlockSize: 0
effMainsChanged 1: 0
effGetTailSize resumed: 0
effSetProcessPrecision resumed: 0
processReplacing: 0 channels
effStartProcess: 0
effStopProcess: 0
effMainsChanged 0: 0
AEffect after: 4e6c566b v100010777 programs 0 params 0 in 0 out 0 flags 1 delay 0
)");
    EXPECT_EQ(hostCallsOf(host), "1\n23\n23\n7\n");
}

TEST(ShellUnwrappedAnswers, AMissingPluginGivesItsLastKnownAnswers)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    std::string error;
    {
        // A start with the plug-in: the wrapper learns what to show while it is missing.
        RawHost host;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
    }
    std::filesystem::rename(sandbox.plugins() / "Plug.so", sandbox.root() / "Plug.so");

    RawHost host;
    ASSERT_TRUE(host.load(wrapper, &error)) << error;
    ASSERT_EQ(host.dispatch(effOpen), 0);

    EXPECT_EQ(record(host), R"(effGetEffectName: 1 'Nelvotrix'
effGetProductString: 1 'Nelvotrix-QZ-64-R-Release-11-1.0.1.777'
effGetVendorString: 1 'Vorlenk'
effGetVendorVersion: 65536
effGetPlugCategory: 2
effGetVstVersion: 2400
effCanDo receiveVstEvents: -1
effIdentify: 1316373862
effKeysRequired: 1
effGetNumMidiInputChannels: 0
effGetNumMidiOutputChannels: 0
effGetCurrentMidiProgram: -1
effSetTotalSampleToProcess: 777
effGetParameterProperties: 0
effGetVu: 0
effGetTailSize: 0
effSetBypass: 0
effSetProcessPrecision 64: 1
effVendorSpecific other: 0
effVendorSpecific parameter text: 0 '#'
effGetInputProperties 0: 1 flags 7 type 1 'Input 0'
effGetOutputProperties 0: 1 flags 7 type 1 'Output 0'
effGetOutputProperties 1: 1 flags 5 type 1 'Output 1'
effGetSpeakerArrangement: 1 in 1/2 out 1/2
effSetSpeakerArrangement mono: 1
effSetSpeakerArrangement stereo: 1
effGetSpeakerArrangement after: 1 in 1/2 out 1/2
effGetProgram: 0
effGetProgramName: 0 'Program 001'
effGetProgramNameIndexed 0: 1 'Program 001'
effGetProgramNameIndexed 1: 1 'Program 002'
effGetProgramNameIndexed -1: 0 '#'
effSetProgram 1: 0
effGetProgram after: 1
effSetProgramName: 0
effGetProgramName after: 0 'Renamed'
effSetProgram 0: 0
effGetParamName 0: 0 'Gain'
effGetParamLabel 0: 0 ''
effGetParamDisplay 0: 0 ''
effGetParamName 99: 0 '#'
effCanBeAutomated 0: 1
effCanBeAutomated 99: 0
effString2Parameter 0: 0
getParameter 0: 0
getParameter -1: 0
getParameter 99: 0
setParameter 0 0.25: 0.25
setParameter 99 0.25: 0
effGetParamDisplay 0 after: 0 ''
effGetChunk bank: 0
effGetChunk program: 0
effProcessEvents: 0
effSetSampleRate: 0
effSetBlockSize: 0
effMainsChanged 1: 0
effGetTailSize resumed: 0
effSetProcessPrecision resumed: 0
processReplacing: 2 channels 0.5 0.5
effStartProcess: 0
effStopProcess: 0
effMainsChanged 0: 0
AEffect after: 4e667850 v1000 programs 4 params 3 in 2 out 2 flags 4113 delay 0
)");
    EXPECT_EQ(hostCallsOf(host), "1\n23\n23\n7\n");
}
