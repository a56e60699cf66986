// The wrapper stands in for the plug-in: one host drives the plain plug-in and the wrapped one the
// same way, the recording fixture writes down every call it receives, and the two records must be
// the same, phase by phase; the plug-in's reports reach the host as from the plain plug-in.
//
// What cannot be the same, and is checked as such here: in the host's effOpen, right after the
// plug-in's own opening, the wrapper asks it about itself (its name, vendor, category, VST version,
// canDo answers, pins, which parameters can be automated, its programs). The host that answers only
// the AEffect it got back from the entry (as Ardour) hears the plug-in's calls as from the plain one.
// Editor use differs too (ShellEditorTest.cpp): questions only besides opening and closing.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixtureModel.h>
#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using nelvo::test::HostCall;
using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;

namespace
{
// A text one of the fixture's exports gives (it answers the whole length).
std::string fixtureText(int (*read)(char*, int))
{
    if (read == nullptr)
        return "(not exported)";
    std::string text((size_t)read(nullptr, 0) + 1, '\0');
    read(text.data(), (int)text.size());
    return text.c_str();
}

// The recording fixture's exports, from one loaded copy of it (kept loaded while the test runs, so
// that the record outlives the host's effClose and dlclose).
class Recorder
{
public:
    explicit Recorder(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        recordText = reinterpret_cast<int (*)(char*, int)>(dlsym(handle, "nelvoFixtureRecord"));
        clearRecord = reinterpret_cast<void (*)()>(dlsym(handle, "nelvoFixtureRecordClear"));
        hostCall = reinterpret_cast<intptr_t (*)(int, int, intptr_t, float)>(dlsym(handle, "nelvoFixtureHostCall"));
        setDelay = reinterpret_cast<int (*)(int, int)>(dlsym(handle, "nelvoFixtureSetDelay"));
        hostCallInProcess =
            reinterpret_cast<void (*)(int, int, intptr_t, float)>(dlsym(handle, "nelvoFixtureHostCallInProcess"));
        setChannels = reinterpret_cast<int (*)(int, int)>(dlsym(handle, "nelvoFixtureSetChannels"));
        hostCallInOpen = reinterpret_cast<void (*)(int)>(dlsym(handle, "nelvoFixtureHostCallInOpen"));
        setProgramsAndParams =
            reinterpret_cast<int (*)(int, int)>(dlsym(handle, "nelvoFixtureSetProgramsAndParams"));
        folderText = reinterpret_cast<int (*)(char*, int)>(dlsym(handle, "nelvoFixtureFolderAtEntry"));
        heardText = reinterpret_cast<int (*)(char*, int)>(dlsym(handle, "nelvoFixtureHeard"));
        hostCallWithoutEffect = reinterpret_cast<intptr_t (*)(int, int, intptr_t, float)>(
            dlsym(handle, "nelvoFixtureHostCallWithoutEffect"));
        hostCallInClose = reinterpret_cast<void (*)(int)>(dlsym(handle, "nelvoFixtureHostCallInClose"));
    }
    ~Recorder()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool ready() const
    {
        return recordText != nullptr && clearRecord != nullptr && hostCall != nullptr && setDelay != nullptr
               && hostCallInProcess != nullptr && setChannels != nullptr && hostCallInOpen != nullptr
               && setProgramsAndParams != nullptr && folderText != nullptr
               && hostCallWithoutEffect != nullptr && hostCallInClose != nullptr;
    }

    // The working folder the plug-in's entry saw when it was last called.
    std::string folderAtEntry() const { return fixtureText(folderText); }

    // What a fixture that asks the host heard (FIXTURE_ASKS_HOST).
    std::string heard() const { return fixtureText(heardText); }

    // The record since it was last cleared, one call per entry; then cleared.
    std::vector<std::string> take()
    {
        const auto text = fixtureText(recordText);
        clearRecord();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    intptr_t (*hostCall)(int, int, intptr_t, float) = nullptr;
    intptr_t (*hostCallWithoutEffect)(int, int, intptr_t, float) = nullptr;
    int (*setDelay)(int, int) = nullptr;
    void (*hostCallInProcess)(int, int, intptr_t, float) = nullptr;
    int (*setChannels)(int, int) = nullptr;
    void (*hostCallInOpen)(int) = nullptr;
    void (*hostCallInClose)(int) = nullptr;
    int (*setProgramsAndParams)(int, int) = nullptr;

private:
    void* handle = nullptr;
    int (*recordText)(char*, int) = nullptr;
    void (*clearRecord)() = nullptr;
    int (*folderText)(char*, int) = nullptr;
    int (*heardText)(char*, int) = nullptr;
};

bool isOpcode(const std::string& line, int opcode)
{
    return line.rfind("dispatch " + std::to_string(opcode) + " ", 0) == 0;
}

int countOpcode(const std::vector<std::string>& lines, int opcode)
{
    int n = 0;
    for (const auto& line : lines)
        n += isOpcode(line, opcode) ? 1 : 0;
    return n;
}

// What JUCE's hosting sends on its own and a host never asked for: settings, program changes,
// parameter writes, power.
bool isSetting(const std::string& line)
{
    for (const int opcode : std::initializer_list<int>{effSetProgram, effSetSampleRate, effSetBlockSize, effMainsChanged, effConnectInput,
                             effConnectOutput, effSetSpeakerArrangement, effSetProcessPrecision, effStartProcess,
                             effStopProcess, effSetBypass, effSetChunk, effSetProgramName, effIdentify})
        if (isOpcode(line, opcode))
            return true;
    return line.rfind("setParameter", 0) == 0;
}

// The plain plug-in and the wrapped one, each in the same kind of host, each with its recorder.
struct RecordedPair
{
    WrapperSandbox sandbox;
    std::string wrappedCopy;
    std::unique_ptr<Recorder> plainRecorder, wrappedRecorder;
    RawHost plain, wrapped;
    std::vector<std::string> wrappedLoadRecord;

    // beforeLoad: set-up of each recorder before its plug-in is created; options: both hosts'.
    explicit RecordedPair(const std::string& fixture, const std::function<void(Recorder&)>& beforeLoad = {},
                          const RawHost::Options& options = {})
        : plain(options),
          wrapped(options)
    {
        const auto wrapperPath = sandbox.wrap(fixture, "Rec");
        wrappedCopy = (sandbox.plugins() / "Rec.so").string();
        plainRecorder = std::make_unique<Recorder>(fixture);
        wrappedRecorder = std::make_unique<Recorder>(wrappedCopy);
        EXPECT_TRUE(plainRecorder->ready());
        EXPECT_TRUE(wrappedRecorder->ready());
        plainRecorder->take();
        wrappedRecorder->take();
        if (beforeLoad)
        {
            beforeLoad(*plainRecorder);
            beforeLoad(*wrappedRecorder);
        }

        std::string error;
        EXPECT_TRUE(plain.load(fixture, &error)) << error;
        EXPECT_TRUE(wrapped.load(wrapperPath, &error)) << error;
        EXPECT_TRUE(plainRecorder->take().empty());
        wrappedLoadRecord = wrappedRecorder->take();
    }

    void open()
    {
        for (auto* host : {&plain, &wrapped})
        {
            host->dispatch(effOpen);
            host->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
            host->dispatch(effSetBlockSize, 0, 256);
        }
    }
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

// One phase: the same calls on both hosts, the answers the host sees as text.
struct Phase
{
    const char* name;
    std::function<std::string(RawHost&)> calls;
};

std::string answers(std::initializer_list<long long> values)
{
    std::string text;
    for (const auto v : values)
        text += std::to_string(v) + " ";
    return text;
}

const Phase kPhases[] = {
    {"resume",
     [](RawHost& h) { return answers({h.dispatch(effMainsChanged, 0, 1), h.dispatch(effStartProcess)}); }},
    {"programs",
     [](RawHost& h)
     {
         h.setProgram(2);
         h.setProgram(2);
         h.setProgram(7); // out of range: the plug-in decides
         std::string seen = std::to_string(h.getProgram()) + " '" + h.programName() + "' ";
         char name[] = " Swp Name ";
         h.dispatch(effSetProgramName, 0, 0, name);
         seen += "'" + h.programName() + "' ";
         for (int i = -1; i <= 4; ++i)
             seen += std::to_string(h.dispatch(effGetProgramNameIndexed, i, 0, nullptr)) + ":'"
                     + h.programNameIndexed(i) + "' ";
         return seen;
     }},
    {"parameters",
     [](RawHost& h)
     {
         h.setParameter(0, 0.25f);
         h.setParameter(0, 0.25f); // the same value again
         h.setParameter(2, 0.75f);
         char text[] = "0.5";
         const auto taken = h.dispatch(effString2Parameter, 1, 0, text);
         return answers({taken}) + std::to_string(h.getParameter(0)) + " " + std::to_string(h.getParameter(1)) + " "
                + h.paramDisplay(2) + " " + h.paramName(0) + " " + h.paramLabel(0);
     }},
    {"audio",
     [](RawHost& h)
     {
         // Input and output buffers apart, then the same buffers for both (in place), in single
         // and double precision: the plug-in gets the host's own buffers, as they are handed.
         std::string seen;
         const auto lastSamples = [&seen](const auto& channels)
         {
             for (const auto& channel : channels)
                 seen += std::to_string(channel.back()) + " ";
         };
         const auto channels = (size_t)std::max(h.effect()->numInputs, h.effect()->numOutputs);
         const std::vector<std::vector<float>> signal(channels, std::vector<float>(64, 0.25f));
         lastSamples(h.processReplacing(signal, 64));
         lastSamples(h.processDoubleReplacing({channels, std::vector<double>(64, 0.25)}, 64));
         auto buffers = signal;
         std::vector<float*> pointers;
         for (auto& channel : buffers)
             pointers.push_back(channel.data());
         h.effect()->processReplacing(h.effect(), pointers.data(), pointers.data(), 64);
         lastSamples(buffers);
         return seen;
     }},
    {"bypass",
     [](RawHost& h) { return answers({h.dispatch(effSetBypass, 0, 1), h.dispatch(effSetBypass, 0, 0)}); }},
    {"state",
     [](RawHost& h)
     {
         const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8};
         return answers({h.setChunk(bytes, false), h.setChunk(bytes, true), h.dispatch(effGetTailSize)});
     }},
    {"midi",
     [](RawHost& h)
     {
         // A note, then a block without any.
         const auto taken = h.sendMidi({{3, {0x90, 60, 100}}});
         h.process({}, 64);
         h.process({}, 64);
         return answers({taken});
     }},
    {"other calls",
     [](RawHost& h)
     {
         // The host's calls that concern the plug-in itself rather than its editor, each with its
         // answer.
         struct Call
         {
             int opcode, index;
             VstIntPtr value;
             float opt;
             bool text; // ptr: a text buffer, else null
         };
         const Call calls[] = {
             {effGetNumProgramCategories, 0, 0, 0, false}, {effCopyProgram, 1, 0, 0, false},
             {effConnectInput, 0, 1, 0, false},             {effConnectOutput, 1, 0, 0, false},
             {effSetBlockSizeAndSampleRate, 0, 256, 48000.0f, false},
             {effGetErrorText, 0, 0, 0, true},              {effIdle, 0, 0, 0, false},
             {effVendorSpecific, 0x54657374, 5, 0.5f, false},
             {effVendorSpecific, effGetParamDisplay, 0, 0.25f, true},
             {effSetEditKnobMode, 0, 2, 0, false},          {effGetMidiProgramName, 0, 0, 0, false},
             {effGetCurrentMidiProgram, 0, 0, 0, false},     {effGetMidiProgramCategory, 0, 0, 0, false},
             {effHasMidiProgramsChanged, 0, 0, 0, false},   {effGetMidiKeyName, 0, 0, 0, false},
             {effBeginSetProgram, 0, 0, 0, false},          {effSetProgram, 0, 1, 0, false},
             {effEndSetProgram, 0, 0, 0, false},            {effSetTotalSampleToProcess, 0, 4321, 0, false},
             {effSetPanLaw, 0, 1, 0.7071f, false},          {effBeginLoadBank, 0, 0, 0, false},
             {effBeginLoadProgram, 0, 0, 0, false},         {effOfflineNotify, 0, 0, 0, false},
             {effOfflinePrepare, 0, 0, 0, false},           {effOfflineRun, 0, 0, 0, false},
             {effProcessVarIo, 0, 0, 0, false},             {effGetVu, 0, 0, 0, false},
             {effGetCurrentPosition, 0, 0, 0, false},       {effGetDestinationBuffer, 0, 0, 0, false},
             {effShellGetNextPlugin, 0, 0, 0, true},
         };
         std::string seen;
         for (const auto& c : calls)
         {
             char text[256] = {};
             seen += std::to_string(c.opcode) + ":"
                     + std::to_string(h.dispatch(c.opcode, c.index, c.value, c.text ? text : nullptr, c.opt)) + "'"
                     + text + "' ";
         }
         return seen;
     }},
    {"suspend",
     [](RawHost& h) { return answers({h.dispatch(effStopProcess), h.dispatch(effMainsChanged, 0, 0)}); }},
};

// The host calls as text: opcode, index, value, opt, the asked text, and the host's answer.
std::string hostCallsText(const std::vector<HostCall>& calls)
{
    std::string s;
    for (const auto& c : calls)
        s += std::to_string(c.opcode) + " " + std::to_string(c.index) + " " + std::to_string(c.value) + " "
             + std::to_string(c.opt) + " '" + c.text + "' effect " + c.effectKind + " -> "
             + std::to_string(c.answer) + "\n";
    return s;
}

constexpr const char* kSpacedName = " Spaced Name ";
constexpr const char* kSpacedVendor = " Spaced Vendor ";
} // namespace

// The wrapper's entry runs the plug-in's entry and nothing else: the plug-in hears nothing before
// the host's first call, as without the wrapper.
TEST(ShellCallRecord, LoadingRunsOnlyThePluginsEntry)
{
    for (const char* fixture : {NELVO_SHELL_FIXTURE_RECORDER, NELVO_SHELL_FIXTURE_RECORDER_UNINDEXED})
    {
        SCOPED_TRACE(fixture);
        RecordedPair p(fixture);
        EXPECT_EQ(joined(p.wrappedLoadRecord), "");
    }
}

// What a host asks before it opens the plug-in (some ask its VST version, category or canDo answers,
// some read its name or state first) reaches the plug-in as the host asks it, with its answers, and
// does not open it.
TEST(ShellCallRecord, QuestionsBeforeTheHostOpensThePluginReachItAsPlain)
{
    for (const char* fixture : {NELVO_SHELL_FIXTURE_RECORDER, NELVO_SHELL_FIXTURE_RECORDER_CHUNK_UNINDEXED})
    {
        SCOPED_TRACE(fixture);
        RecordedPair p(fixture);
        const auto ask = [](RawHost& h)
        {
            return answers({h.dispatch(effGetVstVersion), h.dispatch(effGetPlugCategory),
                            h.canDo("receiveVstMidiEvent"), h.dispatch(effGetProgram),
                            h.dispatch(effGetNumMidiInputChannels), (long long)(h.getParameter(1) * 1000.0f),
                            (long long)h.getChunk(false).size()})
                   + h.getString(effGetVendorString, 0, 64) + " " + h.paramName(0);
        };
        const auto plain = ask(p.plain);
        EXPECT_EQ(ask(p.wrapped), plain);
        const auto plainRecord = p.plainRecorder->take();
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(plainRecord));
        EXPECT_EQ(countOpcode(plainRecord, effOpen), 0);
        EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 64), p.plain.getString(effGetEffectName, 0, 64) + "Vo");
    }
}

// Opening: the plug-in opens in the host's effOpen and hears the host's settings as plain. Besides,
// the wrapper asks it about itself then (its name, vendor, category, VST version, canDo answers,
// pins, which parameters can be automated, its programs): questions only.
std::vector<std::string> opensAndSettings(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& line) { return !isOpcode(line, effOpen) && !isSetting(line); });
    return lines;
}

// Each phase, from opening to closing: the plug-in receives exactly the host's calls, and the host
// sees the plug-in's answers.
TEST(ShellCallRecord, EveryPhaseReachesThePluginAsFromTheHost)
{
    for (const char* fixture :
         {NELVO_SHELL_FIXTURE_RECORDER, NELVO_SHELL_FIXTURE_RECORDER_UNINDEXED, NELVO_SHELL_FIXTURE_RECORDER_SYNTH})
    {
        SCOPED_TRACE(fixture);
        RecordedPair p(fixture);

        p.open();
        const auto plainOpen = p.plainRecorder->take();
        const auto wrappedOpen = p.wrappedRecorder->take();
        EXPECT_EQ(countOpcode(plainOpen, effOpen), 1);
        ASSERT_FALSE(wrappedOpen.empty());
        EXPECT_TRUE(isOpcode(wrappedOpen.front(), effOpen)) << joined(wrappedOpen);
        EXPECT_EQ(joined(opensAndSettings(wrappedOpen)), joined(plainOpen));

        p.plainRecorder->take();
        p.wrappedRecorder->take();
        for (const auto& phase : kPhases)
        {
            SCOPED_TRACE(phase.name);
            p.plain.clearRecords();
            p.wrapped.clearRecords();
            const auto plainAnswers = phase.calls(p.plain);
            const auto wrappedAnswers = phase.calls(p.wrapped);
            EXPECT_EQ(wrappedAnswers, plainAnswers);
            EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(p.plainRecorder->take()));
            // And the host hears only what the plug-in tells it.
            EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));
        }

        // Names: the plug-in is asked as the host asks; the wrapper shows its name untrimmed, with
        // "Vo" after it, and its vendor as it is.
        const auto plainName = p.plain.getString(effGetEffectName, 0, 64);
        const auto plainVendor = p.plain.getString(effGetVendorString, 0, 64);
        p.plain.getString(effGetProductString, 0, 64);
        EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 64), plainName + "Vo");
        EXPECT_EQ(p.wrapped.getString(effGetVendorString, 0, 64), plainVendor);
        EXPECT_EQ(p.wrapped.getString(effGetProductString, 0, 64), plainName + "Vo");
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(p.plainRecorder->take()));

        // Closing: effClose and nothing else.
        p.plain.unload();
        p.wrapped.unload();
        const auto plainClose = p.plainRecorder->take();
        EXPECT_EQ(countOpcode(plainClose, effClose), 1);
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(plainClose));
    }
}

// The plug-in's names with their spaces: the wrapper shows them as they are.
TEST(ShellCallRecord, NamesKeepTheirSpaces)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
    p.open();
    EXPECT_EQ(p.plain.getString(effGetEffectName, 0, 64), kSpacedName);
    EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32), std::string(kSpacedName) + "Vo");
    EXPECT_EQ(p.wrapped.getString(effGetVendorString, 0, 64), kSpacedVendor);
}

// Every report the plug-in makes reaches the host at once, as from the plain plug-in: the same
// calls with the same arguments and answers, in the same order, and the delay the host reads
// while it hears of a new one is the new one.
TEST(ShellCallRecord, ThePluginsReportsReachTheHostAsMade)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
    std::vector<int> plainDelays, wrappedDelays;
    const auto watchDelay = [](RawHost& host, std::vector<int>& delays)
    {
        host.options().hook = [&host, &delays](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
        {
            if (opcode == audioMasterIOChanged)
                delays.push_back(host.effect()->initialDelay);
            return std::nullopt;
        };
    };
    watchDelay(p.plain, plainDelays);
    watchDelay(p.wrapped, wrappedDelays);
    p.open();
    p.plain.dispatch(effMainsChanged, 0, 1);
    p.wrapped.dispatch(effMainsChanged, 0, 1);
    p.plain.clearRecords();
    p.wrapped.clearRecords();

    struct Report
    {
        int opcode, index;
        intptr_t value;
        float opt;
    };
    const Report reports[] = {
        {audioMasterBeginEdit, 1, 0, 0.0f}, {audioMasterAutomate, 1, 0, 0.3125f}, {audioMasterEndEdit, 1, 0, 0.0f},
        {audioMasterAutomate, 2, 0, 0.75f}, {audioMasterUpdateDisplay, 0, 0, 0.0f}, {audioMasterWantMidi, 0, 1, 0.0f},
        {audioMasterIOChanged, 0, 0, 0.0f}, {audioMasterGetSampleRate, 0, 0, 0.0f}, {audioMasterNeedIdle, 0, 0, 0.0f},
        {audioMasterIdle, 0, 0, 0.0f},
    };
    for (auto* recorder : {p.plainRecorder.get(), p.wrappedRecorder.get()})
    {
        recorder->setDelay(77, 0);
        for (const auto& r : reports)
            recorder->hostCall(r.opcode, r.index, r.value, r.opt);
    }

    EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));
    EXPECT_EQ(wrappedDelays, plainDelays);
    EXPECT_EQ(plainDelays, std::vector<int>{77});
}

// The process's working folder is the host's while the wrapper creates the plug-in, as while the
// host creates the plain one (the host's other threads may be using it), and stays so.
TEST(ShellCallRecord, TheWorkingFolderStaysTheHostsWhileThePluginIsCreated)
{
    const auto folder = std::filesystem::current_path().string();
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
    EXPECT_EQ(std::filesystem::current_path().string(), folder);
    EXPECT_EQ(p.plainRecorder->folderAtEntry(), folder);
    EXPECT_EQ(p.wrappedRecorder->folderAtEntry(), folder);
    EXPECT_NE(std::filesystem::path(p.wrappedCopy).parent_path().string(), folder);
}

// A plug-in that asks to be idled while it opens is heard by the host at its own opening, as the
// plain plug-in is, and not before; JUCE never idles it from a thread of its own beside the host's
// calls.
TEST(ShellCallRecord, AWishToBeIdledMadeWhileOpeningReachesTheHostAtItsOpening)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER, [](Recorder& r) { r.hostCallInOpen(audioMasterNeedIdle); });
    const auto needIdle = [](const RawHost& host)
    {
        auto calls = host.calls();
        std::erase_if(calls, [](const HostCall& c) { return c.opcode != audioMasterNeedIdle; });
        return calls;
    };
    EXPECT_TRUE(needIdle(p.wrapped).empty()) << "heard before the host opened the plug-in";
    p.open();
    EXPECT_EQ(needIdle(p.plain).size(), 1u);
    EXPECT_EQ(hostCallsText(needIdle(p.wrapped)), hostCallsText(needIdle(p.plain)));
}

// What the plug-in asks while it closes reaches the host with the AEffect the host knows, as from
// the plain plug-in, whether or not the host opened it: a host that answers only that AEffect
// (as Ardour) answers it.
TEST(ShellCallRecord, WhatThePluginAsksWhileItClosesReachesTheHostAsPlain)
{
    RawHost::Options options;
    options.answersOnlyMarkedEffects = true;
    options.sampleRate = 48000.0;
    for (const bool opened : {true, false})
    {
        SCOPED_TRACE(opened ? "opened" : "never opened");
        RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER, [](Recorder& r) { r.hostCallInClose(audioMasterGetSampleRate); },
                       options);
        if (opened)
            p.open();
        p.plain.unload();
        p.wrapped.unload();
        const auto plainCalls = hostCallsText(p.plain.calls(audioMasterGetSampleRate));
        EXPECT_EQ(plainCalls, "16 0 0 0.000000 '' effect k -> 48000\n");
        EXPECT_EQ(hostCallsText(p.wrapped.calls(audioMasterGetSampleRate)), plainCalls);
    }
}

// A window size the plug-in asks for while it opens (no editor is open) reaches the host, with
// the host's answer, as from the plain plug-in.
TEST(ShellCallRecord, AWindowSizeAskedForWhileOpeningReachesTheHost)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER, [](Recorder& r) { r.hostCallInOpen(audioMasterSizeWindow); });
    p.open();
    EXPECT_EQ(p.plain.calls(audioMasterSizeWindow).size(), 1u) << "the plain plug-in asks for it";
    EXPECT_EQ(hostCallsText(p.wrapped.calls(audioMasterSizeWindow)), hostCallsText(p.plain.calls(audioMasterSizeWindow)));
}

// A plug-in asks its host about the host while it is created (at its entry and at effOpen) and
// keeps what it hears: its sample rate, block size, the host's names. Wrapped, it hears the host's
// own answers there, and is given the host's rate and block size first, as it is plain.
TEST(ShellCallRecord, WhileThePluginIsCreatedItHearsTheHostsAnswersAndIsGivenTheHostsRateAndBlockSize)
{
    // A host unlike JUCE's own answers (44100 Hz, 512 frames, "Juce VST Host").
    RawHost::Options options;
    options.sampleRate = 48000.0;
    options.blockSize = 1024;
    options.product = "Other Host";
    options.vendor = "Other Vendor";
    options.vendorVersion = 4321;
    options.currentId = 0x4F746872;

    RecordedPair p(NELVO_SHELL_FIXTURE_ASKS_HOST, {}, options);
    p.plain.start();
    p.wrapped.start();

    const auto heard = p.plainRecorder->heard();
    EXPECT_NE(heard.find("open version=2400 sr=48000 bs=1024 product=Other Host vendor=Other Vendor "
                         "vendorVersion=4321 level=1 currentId=1333028978"),
              std::string::npos)
        << heard;
    EXPECT_EQ(p.wrappedRecorder->heard(), heard);
}

// A host that knows its plug-in only by the AEffect the entry returned (Ardour, Audacity: they mark
// it, then send effOpen) answers the rate and block size only for that AEffect. The plug-in asks at
// its entry (with no AEffect, or with its own before returning it, whatever its reserved words
// hold) and at its opening (with its own): wrapped, the host hears the same calls in the same order
// with the same kinds of AEffect, and the plug-in hears the same answers.
TEST(ShellCallRecord, AHostThatKnowsOnlyTheAEffectItGotHearsThePluginsCallsAsPlain)
{
    for (const char* fixture : {NELVO_SHELL_FIXTURE_ASKS_HOST, NELVO_SHELL_FIXTURE_ASKS_HOST_OWN_EFFECT})
    {
        SCOPED_TRACE(fixture);
        RawHost::Options options;
        options.answersOnlyMarkedEffects = true;
        options.sampleRate = 48000.0;
        options.blockSize = 1024;
        RecordedPair p(fixture, {}, options);
        p.plain.start();
        p.wrapped.start();

        const auto heard = p.plainRecorder->heard();
        EXPECT_NE(heard.find("open version=2400 sr=48000 bs=1024"), std::string::npos) << heard;
        EXPECT_NE(heard.find("entry version=2400 sr=0 bs=0"), std::string::npos) << heard;
        EXPECT_EQ(p.wrappedRecorder->heard(), heard);
        // The wrapper's own entry asks the host's version first, as every entry does.
        const auto version = hostCallsText(p.wrapped.calls(audioMasterVersion)).substr(0, 35);
        EXPECT_EQ(version, "1 0 0 0.000000 '' effect n -> 2400\n");
        EXPECT_EQ(hostCallsText(p.wrapped.calls()), version + hostCallsText(p.plain.calls()));
    }
}

// Every call the plug-in makes reaches the host, whatever AEffect it passes and on whatever thread
// it calls, after its opening as well as before: the host's answers, not the wrapper's.
TEST(ShellCallRecord, EveryCallOfThePluginReachesTheHostWithAnyAEffectOnAnyThread)
{
    RawHost::Options options;
    options.sampleRate = 47123.0;
    options.blockSize = 777;
    options.vendor = "HostVendorX";
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER, {}, options);
    p.plain.start();
    p.wrapped.start();

    const auto calls = [](Recorder& recorder)
    {
        std::string answers;
        for (const int opcode : {audioMasterVersion, audioMasterGetSampleRate, audioMasterGetBlockSize,
                                 audioMasterGetVendorString, audioMasterGetCurrentProcessLevel})
        {
            answers += std::to_string(recorder.hostCall(opcode, 0, 0, 0.0f)) + " ";
            answers += std::to_string(recorder.hostCallWithoutEffect(opcode, 0, 0, 0.0f)) + " ";
        }
        return answers;
    };
    for (const bool otherThread : {false, true})
    {
        SCOPED_TRACE(otherThread ? "another thread" : "the host's thread");
        p.plain.clearRecords();
        p.wrapped.clearRecords();
        std::string plainAnswers, wrappedAnswers;
        if (otherThread)
        {
            std::thread([&] { plainAnswers = calls(*p.plainRecorder); }).join();
            std::thread([&] { wrappedAnswers = calls(*p.wrappedRecorder); }).join();
        }
        else
        {
            plainAnswers = calls(*p.plainRecorder);
            wrappedAnswers = calls(*p.wrappedRecorder);
        }
        EXPECT_EQ(wrappedAnswers, plainAnswers);
        EXPECT_EQ(plainAnswers.rfind("2400 2400 47123 47123 777 777 ", 0), 0u) << plainAnswers;
        EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));
        EXPECT_EQ(p.wrapped.calls().size(), 10u);
    }
}

// Reports the plug-in makes from inside its process call reach the host there and then, as made:
// the same call with the same arguments and answer, MIDI output with every field of its events,
// and the new delay readable while the host hears of it.
TEST(ShellCallRecord, ReportsFromInsideTheProcessCallReachTheHostThereAsMade)
{
    struct Report
    {
        const char* name;
        int opcode, index;
        intptr_t value;
        float opt;
    };
    const Report reports[] = {
        {"MIDI output", audioMasterProcessEvents, 0, 0, 0.0f},
        {"new delay", audioMasterIOChanged, 0, 0, 0.0f},
        {"automation", audioMasterAutomate, 1, 0, 0.625f},
        {"display", audioMasterUpdateDisplay, 0, 0, 0.0f},
    };
    for (const auto& report : reports)
    {
        SCOPED_TRACE(report.name);
        RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
        const auto heard = [](RawHost& host, Recorder& recorder)
        {
            std::string text;
            host.options().hook = [&host, &text](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
            {
                if (opcode == audioMasterIOChanged)
                    text += "delay " + std::to_string(host.effect()->initialDelay) + "; ";
                return std::nullopt;
            };
            host.start();
            host.clearRecords();
            recorder.setDelay(480, 1);
            host.processReplacing({}, 64);
            for (const auto& call : host.calls())
                text += std::to_string(call.opcode) + " " + std::to_string(call.index) + " "
                        + std::to_string(call.value) + " " + std::to_string(call.opt) + " -> "
                        + std::to_string(call.answer) + (call.duringProcess ? " in the process call; " : "; ");
            for (const auto& e : host.midiOut())
            {
                text += "event " + std::to_string(e.type) + " at " + std::to_string(e.deltaFrames) + " flags "
                        + std::to_string(e.flags) + ":";
                for (const int v : e.data)
                    text += " " + std::to_string(v);
                for (const int v : e.noteDetails)
                    text += " " + std::to_string(v);
                text += "; ";
            }
            host.options().hook = nullptr;
            return text;
        };
        p.plainRecorder->hostCallInProcess(report.opcode, report.index, report.value, report.opt);
        const auto plain = heard(p.plain, *p.plainRecorder);
        p.wrappedRecorder->hostCallInProcess(report.opcode, report.index, report.value, report.opt);
        EXPECT_EQ(heard(p.wrapped, *p.wrappedRecorder), plain);
        EXPECT_NE(plain.find(std::to_string(report.opcode) + " "), std::string::npos) << plain;
    }
}

// A plug-in may change its channel counts while suspended; the host goes on handing the wrapper
// the channels it read from it. The plug-in then reads no input the host did not hand, and every
// output the host handed is written (no stale block reaches the speakers).
TEST(ShellCallRecord, APluginWithOtherChannelCountsThanTheHostHandsReadsNoMoreAndLeavesNoOutputUnwritten)
{
    struct Case
    {
        const char* name;
        int inputs, outputs;
    };
    constexpr int frames = 64;
    constexpr float unwritten = -12345.0f;
    for (const Case& c : {Case{"more inputs", 4, 2}, Case{"fewer outputs", 2, 1}})
    {
        SCOPED_TRACE(c.name);
        RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
        auto& host = p.wrapped;
        ASSERT_EQ(host.numInputs(), 2);
        ASSERT_EQ(host.numOutputs(), 2);
        host.start();
        const std::vector<std::vector<float>> signal(2, std::vector<float>(frames, 0.25f));
        const auto before = host.processReplacing(signal, frames);
        host.stop();
        ASSERT_EQ(p.wrappedRecorder->setChannels(c.inputs, c.outputs), 1);
        host.dispatch(effMainsChanged, 0, 1);
        host.dispatch(effStartProcess);

        // The host's two inputs, and after them memory the host never handed as input.
        auto in = signal;
        std::vector<float> beyond(frames, 100.0f);
        std::vector<std::vector<float>> out(2, std::vector<float>(frames, unwritten));
        float* ins[] = {in[0].data(), in[1].data(), beyond.data(), beyond.data()};
        float* outs[] = {out[0].data(), out[1].data()};
        host.effect()->processReplacing(host.effect(), ins, outs, frames);

        EXPECT_EQ(out[0], before[0]);
        EXPECT_EQ(std::count(out[1].begin(), out[1].end(), unwritten), 0);
        host.dispatch(effStopProcess);
        host.dispatch(effMainsChanged, 0, 0);
    }
}

// A delay the plug-in sets in a process call without telling anybody: the host reads the new one
// from the wrapper as from the plug-in.
TEST(ShellCallRecord, TheDelayIsThePluginsWheneverTheHostLooks)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
    p.plain.start();
    p.wrapped.start();
    EXPECT_EQ(p.wrapped.effect()->initialDelay, p.plain.effect()->initialDelay);

    for (auto* recorder : {p.plainRecorder.get(), p.wrappedRecorder.get()})
    {
        recorder->setDelay(480, 1);
        (recorder == p.plainRecorder.get() ? p.plain : p.wrapped).processReplacing({}, 64);
    }
    EXPECT_EQ(p.plain.effect()->initialDelay, 480);
    EXPECT_EQ(p.wrapped.effect()->initialDelay, 480);

    // Set between two calls: the next call of the host shows it.
    p.plainRecorder->setDelay(96, 0);
    p.wrappedRecorder->setDelay(96, 0);
    p.plain.getProgram();
    p.wrapped.getProgram();
    EXPECT_EQ(p.wrapped.effect()->initialDelay, p.plain.effect()->initialDelay);
}

// The host's speaker arrangement reaches the plug-in, which takes it or refuses it; the host gets
// its answer, reads its arrangement and channel counts from the wrapper as from the plug-in, and
// hears the same audio on every channel.
TEST(ShellCallRecord, TheHostsSpeakerArrangementReachesThePluginWithItsAnswer)
{
    struct Case
    {
        const char* name;
        const char* fixture;
        int type, channels;
    };
    const Case cases[] = {
        {"4 to 4 on a plug-in that takes it", NELVO_SHELL_FIXTURE_RECORDER_ARRANGEMENTS, kSpeakerArr40Music, 4},
        {"mono on a stereo plug-in that refuses it", NELVO_SHELL_FIXTURE_RECORDER, kSpeakerArrMono, 1},
        {"stereo on a stereo plug-in", NELVO_SHELL_FIXTURE_RECORDER, kSpeakerArrStereo, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordedPair p(c.fixture);
        p.open();
        p.plainRecorder->take();
        p.wrappedRecorder->take();

        const auto seen = [&c](RawHost& h)
        {
            VstSpeakerArrangement in{}, out{};
            for (auto* a : {&in, &out})
            {
                a->type = c.type;
                a->numChannels = c.channels;
                for (int i = 0; i < c.channels; ++i)
                    a->speakers[i].type = c.channels == 1 ? kSpeakerM : kSpeakerL + i;
            }
            std::string text = "set " + std::to_string(h.dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&in, &out));
            text += " channels " + std::to_string(h.numInputs()) + "/" + std::to_string(h.numOutputs());
            VstSpeakerArrangement *gotIn = nullptr, *gotOut = nullptr;
            text += " get " + std::to_string(h.dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&gotIn, &gotOut));
            for (const auto* a : {gotIn, gotOut})
                if (a != nullptr)
                    text += " " + std::to_string(a->type) + "/" + std::to_string(a->numChannels);

            // Every input channel its own signal: each output shows what reached it.
            h.dispatch(effMainsChanged, 0, 1);
            std::vector<std::vector<float>> signal;
            for (int ch = 0; ch < h.numInputs(); ++ch)
                signal.emplace_back(64, 0.125f * (float)(ch + 1));
            for (const auto& channel : h.processReplacing(signal, 64))
                text += " " + std::to_string(channel.front()) + "," + std::to_string(channel.back());
            h.dispatch(effMainsChanged, 0, 0);
            return text;
        };
        const auto plain = seen(p.plain);
        EXPECT_EQ(seen(p.wrapped), plain);
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(p.plainRecorder->take()));
        std::cout << c.name << ": " << plain << "\n";
    }
}

// Channels that change while the plug-in is resumed: the host sets another arrangement, or the
// plug-in takes other counts and tells the host. The buffers were made at the resume for fewer;
// the host then hands the new counts. Every output it hands is written, no channel past what was
// handed or prepared is read or written (the sanitizer build sees any), and where the host hands
// every buffer the plug-in processes them as without the wrapper. A host that hands no buffer for
// one output (a plain plug-in may well write through it) gets silence until the next resume.
TEST(ShellCallRecord, ChannelsChangedWhileResumedAreNeverMoreThanTheBuffersHoldAndEveryOutputIsWritten)
{
    enum class Change
    {
        hostSetsArrangement,
        pluginReports
    };
    struct Case
    {
        const char* name;
        Change change;
        bool oneOutputMissing;
    };
    const Case cases[] = {
        {"the host sets 4 to 4", Change::hostSetsArrangement, false},
        {"the host sets 4 to 4 and hands no buffer for an output", Change::hostSetsArrangement, true},
        {"the plug-in reports 4 to 4", Change::pluginReports, false},
        {"the plug-in reports 4 to 4 and the host hands no buffer for an output", Change::pluginReports, true},
    };
    constexpr int frames = 64;
    constexpr float unwritten = -12345.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER_ARRANGEMENTS);
        p.open();
        const auto seen = [&](RawHost& h, Recorder& recorder)
        {
            h.dispatch(effMainsChanged, 0, 1);
            h.dispatch(effStartProcess);
            h.processReplacing({}, frames);

            if (c.change == Change::hostSetsArrangement)
            {
                VstSpeakerArrangement in{}, out{};
                for (auto* a : {&in, &out})
                {
                    a->type = kSpeakerArr40Music;
                    a->numChannels = 4;
                    for (int i = 0; i < 4; ++i)
                        a->speakers[i].type = kSpeakerL + i;
                }
                EXPECT_EQ(h.dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&in, &out), 1);
            }
            else
            {
                EXPECT_EQ(recorder.setChannels(4, 4), 1);
                recorder.hostCall(audioMasterIOChanged, 0, 0, 0.0f);
            }
            EXPECT_EQ(h.numInputs(), 4);
            EXPECT_EQ(h.numOutputs(), 4);

            // Every input its own signal; every output starts unwritten.
            std::string text;
            const auto block = [&](auto sample)
            {
                using Sample = decltype(sample);
                std::vector<std::vector<Sample>> in, out;
                std::vector<Sample*> ins, outs;
                for (int ch = 0; ch < 4; ++ch)
                {
                    in.emplace_back(frames, (Sample)(0.125 * (ch + 1)));
                    out.emplace_back(frames, (Sample)unwritten);
                }
                for (int ch = 0; ch < 4; ++ch)
                {
                    ins.push_back(in[(size_t)ch].data());
                    outs.push_back(c.oneOutputMissing && ch == 1 ? nullptr : out[(size_t)ch].data());
                }
                if constexpr (sizeof(Sample) == sizeof(double))
                    h.effect()->processDoubleReplacing(h.effect(), ins.data(), outs.data(), frames);
                else
                    h.effect()->processReplacing(h.effect(), ins.data(), outs.data(), frames);
                for (int ch = 0; ch < 4; ++ch)
                {
                    if (outs[(size_t)ch] == nullptr)
                        continue;
                    const auto& o = out[(size_t)ch];
                    EXPECT_EQ(std::count(o.begin(), o.end(), (Sample)unwritten), 0) << "output " << ch;
                    text += " " + std::to_string(o.front()) + "," + std::to_string(o.back());
                }
            };
            block(0.0f);
            block(0.0);
            h.dispatch(effStopProcess);
            h.dispatch(effMainsChanged, 0, 0);
            return text;
        };
        const auto wrapped = seen(p.wrapped, *p.wrappedRecorder);
        if (!c.oneOutputMissing)
            EXPECT_EQ(wrapped, seen(p.plain, *p.plainRecorder));
    }
}

// The host's event lists reach the plug-in as sent: every field of every event, in the host's
// order (here out of time order), each list in a call of its own at the point where the host made
// it (two lists for one block), and the host gets the plug-in's answer. A plug-in that does not
// ask for MIDI gets them too, as without the wrapper.
TEST(ShellCallRecord, TheHostsEventListsReachThePluginAsSent)
{
    struct Case
    {
        const char* name;
        const char* fixture;
    };
    for (const Case& c : {Case{"synth", NELVO_SHELL_FIXTURE_RECORDER_SYNTH},
                          Case{"effect that does not ask for MIDI", NELVO_SHELL_FIXTURE_RECORDER}})
    {
        SCOPED_TRACE(c.name);
        RecordedPair p(c.fixture);
        p.open();
        const auto seen = [](RawHost& h)
        {
            h.dispatch(effMainsChanged, 0, 1);
            const auto note = [](int delta, int status, int key, int flags)
            {
                VstMidiEvent e{};
                e.type = kVstMidiType;
                e.byteSize = sizeof(VstMidiEvent);
                e.deltaFrames = delta;
                e.flags = flags;
                e.noteLength = 40 + delta;
                e.noteOffset = 3;
                e.midiData[0] = (char)status;
                e.midiData[1] = (char)key;
                e.midiData[2] = 90;
                e.detune = -17;
                e.noteOffVelocity = 64;
                return e;
            };
            VstMidiEvent first[] = {note(0, 0x90, 60, 1 /* realtime */), note(300, 0x80, 60, 0),
                                    note(3, 0x90, 64, 1 /* realtime */), note(10, 0x80, 64, 0)};
            VstMidiEvent second[] = {note(20, 0x90, 67, 0)};
            std::string text;
            for (auto& list : {std::span<VstMidiEvent>(first), std::span<VstMidiEvent>(second)})
            {
                std::vector<char> bytes(sizeof(VstEvents) + list.size() * sizeof(VstEvent*));
                auto* events = reinterpret_cast<VstEvents*>(bytes.data());
                events->numEvents = (VstInt32)list.size();
                for (size_t i = 0; i < list.size(); ++i)
                    events->events[i] = reinterpret_cast<VstEvent*>(&list[i]);
                text += std::to_string(h.dispatch(effProcessEvents, 0, 0, events)) + " ";
            }
            for (const auto& channel : h.processReplacing({}, 512))
                text += std::to_string(channel[100]) + "," + std::to_string(channel.back()) + " ";
            h.dispatch(effMainsChanged, 0, 0);
            return text;
        };
        p.plainRecorder->take();
        p.wrappedRecorder->take();
        const auto plain = seen(p.plain);
        EXPECT_EQ(seen(p.wrapped), plain);
        const auto plainRecord = p.plainRecorder->take();
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(plainRecord));
        EXPECT_EQ(countOpcode(plainRecord, effProcessEvents), 2);
    }
}

// A plug-in that changes its counts and then reports it: while the host handles the report it reads
// from the wrapper the counts the plug-in has, as from the plain plug-in.
TEST(ShellCallRecord, TheHostReadsEveryCountThePluginHasWhenItReportsANewOne)
{
    struct Case
    {
        const char* name;
        int inputs, outputs, programs, params, delay;
    };
    const Case cases[] = {
        {"inputs", 3, 2, 4, 3, 0},
        {"outputs and delay", 2, 1, 4, 3, 64},
        {"programs and parameters", 2, 2, 1, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
        p.open();
        const auto heard = [&c](RawHost& host, Recorder& recorder)
        {
            std::string text;
            host.options().hook = [&host, &text](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
            {
                if (opcode == audioMasterIOChanged)
                {
                    const auto* e = host.effect();
                    text += "in " + std::to_string(e->numInputs) + " out " + std::to_string(e->numOutputs)
                            + " programs " + std::to_string(e->numPrograms) + " params "
                            + std::to_string(e->numParams) + " delay " + std::to_string(e->initialDelay) + " flags "
                            + std::to_string(e->flags & ~effFlagsHasEditor) + "; ";
                }
                return std::nullopt;
            };
            recorder.setChannels(c.inputs, c.outputs);
            recorder.setProgramsAndParams(c.programs, c.params);
            recorder.setDelay(c.delay, 0);
            recorder.hostCall(audioMasterIOChanged, 0, 0, 0.0f);
            host.options().hook = nullptr;
            return text;
        };
        const auto plain = heard(p.plain, *p.plainRecorder);
        EXPECT_EQ(heard(p.wrapped, *p.wrappedRecorder), plain);
        EXPECT_FALSE(plain.empty());
    }
}

// A host may do anything before it opens the plug-in (resume and process, change programs,
// parameters and state, send MIDI): a plain plug-in answers it all itself, and so does the wrapped
// one, hearing exactly the host's calls. The host's opening then opens it, and closing closes it.
TEST(ShellCallRecord, EveryPhaseBeforeTheHostOpensThePluginReachesItAsPlain)
{
    for (const char* fixture : {NELVO_SHELL_FIXTURE_RECORDER, NELVO_SHELL_FIXTURE_RECORDER_CHUNK_UNINDEXED,
                                NELVO_SHELL_FIXTURE_RECORDER_SYNTH})
    {
        SCOPED_TRACE(fixture);
        RecordedPair p(fixture);
        for (const auto& phase : kPhases)
        {
            SCOPED_TRACE(phase.name);
            p.plain.clearRecords();
            p.wrapped.clearRecords();
            const auto plainAnswers = phase.calls(p.plain);
            EXPECT_EQ(phase.calls(p.wrapped), plainAnswers);
            EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(p.plainRecorder->take()));
            EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));
        }

        p.plain.dispatch(effOpen);
        p.wrapped.dispatch(effOpen);
        EXPECT_EQ(joined(opensAndSettings(p.wrappedRecorder->take())), joined(p.plainRecorder->take()));
        p.plain.unload();
        p.wrapped.unload();
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(p.plainRecorder->take()));
    }
}

// A host that opens the plug-in again: the plain plug-in hears every effOpen, and so does the
// wrapped one after its first.
TEST(ShellCallRecord, TheHostsSecondOpeningReachesThePlugin)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_RECORDER);
    p.open();
    p.plainRecorder->take();
    p.wrappedRecorder->take();
    EXPECT_EQ(p.wrapped.dispatch(effOpen), p.plain.dispatch(effOpen));
    const auto plainRecord = p.plainRecorder->take();
    EXPECT_EQ(countOpcode(plainRecord, effOpen), 1);
    EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(plainRecord));
}

// A plug-in that shows itself as a copy of this product only once it is open is refused at the
// host's opening: it is closed there, and from then on nothing reaches it (no block, no forwarded
// call, no second effOpen, no second effClose); the wrapper answers as with nothing wrapped.
TEST(ShellCallRecord, APluginRefusedAtItsOpeningHearsNothingAfterItIsClosed)
{
    RecordedPair p(NELVO_SHELL_FIXTURE_USER_AT_OPEN);
    p.wrapped.dispatch(effOpen);
    const auto opening = p.wrappedRecorder->take();
    ASSERT_FALSE(opening.empty());
    EXPECT_TRUE(isOpcode(opening.front(), effOpen)) << joined(opening);
    EXPECT_TRUE(isOpcode(opening.back(), effClose)) << joined(opening);
    EXPECT_EQ(countOpcode(opening, effClose), 1) << joined(opening);
    EXPECT_NE(p.sandbox.logText("RecVo").find("is a Nelvotrix VST. It is not allowed to wrap a Nelvotrix VST."),
              std::string::npos)
        << p.sandbox.logText("RecVo");

    for (const auto& phase : kPhases)
    {
        SCOPED_TRACE(phase.name);
        phase.calls(p.wrapped);
    }
    p.wrapped.getParameter(0);
    p.wrapped.setParameter(0, 0.5f);
    p.wrapped.getChunk(false);
    EXPECT_EQ(p.wrapped.dispatch(effOpen), 0);
    EXPECT_EQ(p.wrapped.canDo("receiveVstEvents"), -1);
    p.wrapped.unload();
    EXPECT_EQ(joined(p.wrappedRecorder->take()), "");
}

// A host may ask for the editor before it opens the plug-in: before the host's opening the editor
// is the plug-in's own, so the plug-in hears these calls as sent and the host gets its answers (a
// size from a plug-in that gives one then, 0 from one that has no editor); nothing opens the
// plug-in but the host's effOpen, whose calls it hears as plain.
TEST(ShellCallRecord, AnEditorAskedForBeforeTheHostOpensThePluginIsThePluginsOwnAndOpensNothing)
{
    for (const char* fixture : {NELVO_SHELL_FIXTURE_RECORDER, NELVO_SHELL_FIXTURE_RECORDER_EDITOR})
    {
        SCOPED_TRACE(fixture);
        RecordedPair p(fixture);
        // The wrapper's entry asked the host's version: the rest is the plug-in's.
        p.plain.clearRecords();
        p.wrapped.clearRecords();
        const auto askEditor = [](RawHost& h)
        {
            ERect* rect = nullptr;
            std::string seen = answers({h.dispatch(effEditGetRect, 0, 0, &rect)});
            if (rect != nullptr)
                seen += answers({rect->top, rect->left, rect->bottom, rect->right});
            return seen + answers({h.dispatch(effEditIdle), h.dispatch(effEditTop), h.dispatch(effEditSleep),
                                   h.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f)});
        };
        const auto plainAnswers = askEditor(p.plain);
        EXPECT_EQ(askEditor(p.wrapped), plainAnswers);
        const auto plainRecord = p.plainRecorder->take();
        EXPECT_EQ(joined(p.wrappedRecorder->take()), joined(plainRecord));
        EXPECT_EQ(countOpcode(plainRecord, effOpen), 0);
        EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));

        p.plain.clearRecords();
        p.wrapped.clearRecords();
        p.open();
        const auto plainOpen = p.plainRecorder->take();
        const auto wrappedOpen = p.wrappedRecorder->take();
        ASSERT_FALSE(wrappedOpen.empty());
        EXPECT_TRUE(isOpcode(wrappedOpen.front(), effOpen)) << joined(wrappedOpen);
        EXPECT_EQ(joined(opensAndSettings(wrappedOpen)), joined(plainOpen));
        EXPECT_EQ(hostCallsText(p.wrapped.calls()), hostCallsText(p.plain.calls()));
    }
}
