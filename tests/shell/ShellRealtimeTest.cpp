// The audio thread of the wrapper neither allocates nor locks: this test binary counts the allocations
// that the wrapper's own code makes on a thread while that thread is marked as processing
// (malloc and its relatives are replaced here and forward to glibc's own functions; the first
// caller outside the C and C++ runtimes decides whose allocation it is, so those of the wrapped
// plug-in do not count). The host callback allocates nothing either. Mutex locks are counted the
// same way.
#include "HostWindow.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);
    // glibc's own lock, under its older name.
    int realMutexLock(pthread_mutex_t*);
    __asm__(".symver realMutexLock,__pthread_mutex_lock@GLIBC_2.2.5");
}

namespace
{
thread_local bool tCounting = false;
std::atomic<int> gAllocations{0};
std::atomic<int> gLocks{0};
const void* gCountedModule = nullptr; // load address of the module whose allocations count

const void* moduleOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

void noteCall(std::atomic<int>& counter)
{
    if (!tCounting)
        return;

    tCounting = false;
    void* frames[16];
    const int count = backtrace(frames, 16);
    const void* self = moduleOf((const void*)&noteCall);
    const void* cxx = moduleOf((const void*)static_cast<void* (*)(size_t)>(&::operator new));

    for (int i = 1; i < count; ++i)
    {
        const void* module = moduleOf(frames[i]);
        if (module == self || module == cxx)
            continue;
        if (module == gCountedModule)
            ++counter;
        break;
    }

    tCounting = true;
}

void noteAllocation()
{
    noteCall(gAllocations);
}
} // namespace

extern "C"
{
    void* malloc(size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc(p, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign(alignment, size);
        return *result != nullptr ? 0 : 12;
    }

    void free(void* p)
    {
        __libc_free(p);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        noteCall(gLocks);
        return realMutexLock(mutex);
    }
}

namespace
{
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

std::atomic<int> gEventsSent{0};

VstIntPtr VSTCALLBACK quietHost(AEffect*, int opcode, int, VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case audioMasterVersion: return 2400;
        case audioMasterGetSampleRate: return 44100;
        case audioMasterGetBlockSize: return 256;
        case audioMasterProcessEvents:
            if (ptr != nullptr)
                gEventsSent += static_cast<VstEvents*>(ptr)->numEvents;
            return 1;
        default: return 0;
    }
}

struct Counts
{
    int allocations = 0, locks = 0;
};

// Makes the call with counting on; returns the allocations and locks it made.
template <typename Call>
Counts countsIn(Call&& call)
{
    gAllocations = 0;
    gLocks = 0;
    tCounting = true;
    call();
    tCounting = false;
    return {gAllocations.load(), gLocks.load()};
}

// Processes one block with counting on.
Counts countsInBlock(AEffect* e, int frames)
{
    static std::vector<float> left(4096), right(4096), inLeft(4096), inRight(4096);
    float* outs[] = {left.data(), right.data()};
    float* ins[] = {inLeft.data(), inRight.data()};
    return countsIn([&] { e->processReplacing(e, ins, outs, frames); });
}

// Whether a lock of the wrapper's module is counted: effGetChunk takes the shell's state lock.
bool lockCounterWorks(AEffect* e)
{
    void* chunk = nullptr;
    gLocks = 0;
    tCounting = true;
    e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0.0f);
    tCounting = false;
    return gLocks.load() > 0;
}

int allocationsInBlock(AEffect* e, int frames)
{
    return countsInBlock(e, frames).allocations;
}

// A plug-in's AEffect in this process, from the entry of its own file, opened and set up.
AEffect* openPlugin(void*& library, const std::string& path)
{
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* e = entry != nullptr ? entry(quietHost) : nullptr;
    if (e == nullptr)
        return nullptr;
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, effSetBlockSize, 0, 256, nullptr, 0.0f);
    return e;
}

// The built plug-in's AEffect, opened and set up; the allocations and locks of its module are the
// ones counted.
AEffect* openWrapper(void*& library, const std::string& path)
{
    AEffect* e = openPlugin(library, path);
    if (e == nullptr)
        return nullptr;
    gCountedModule = moduleOf(reinterpret_cast<const void*>(e->dispatcher));
    void* frames[4];
    backtrace(frames, 4); // its first call loads what it needs
    return e;
}

// Ends processing and closes the shell (and its editor, when one is open), as a host does.
void stopAndClose(AEffect* e)
{
    e->dispatcher(e, effStopProcess, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

void sendNote(AEffect* e, unsigned char note)
{
    VstMidiEvent m{};
    m.type = kVstMidiType;
    m.byteSize = sizeof(VstMidiEvent);
    m.midiData[0] = (char)0x90;
    m.midiData[1] = (char)note;
    m.midiData[2] = 100;
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&m), nullptr}};
    e->dispatcher(e, effProcessEvents, 0, 0, &list, 0.0f);
}
} // namespace

TEST(ShellRealtime, TheFirstBlockThatSendsMidiAfterEachResumeDoesNotAllocate)
{
    WrapperSandbox sandbox;
    const auto path = sandbox.wrap(fp::fixture_synth_midi, "Synth");
    void* library = nullptr;
    AEffect* e = openWrapper(library, path);
    ASSERT_NE(e, nullptr);

    // The counter works: an allocation of the wrapper's module while counting is seen.
    char name[64] = {};
    const auto before = gAllocations.load();
    tCounting = true;
    e->dispatcher(e, effGetEffectName, 0, 0, name, 0.0f); // joins two juce::Strings
    tCounting = false;
    ASSERT_GT(gAllocations.load(), before) << "the allocation counter is not in use";

    // The plug-in's MIDI reaches the host from inside its process call: no block allocates, the
    // first after each resume neither.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("resume " + std::to_string(round));
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);

        const int sentBefore = gEventsSent.load();
        sendNote(e, (unsigned char)(60 + round));
        const int allocations = allocationsInBlock(e, 256);
        EXPECT_GT(gEventsSent.load(), sentBefore) << "the block sent no MIDI to the host";

        EXPECT_EQ(allocations, 0);

        e->dispatcher(e, effStopProcess, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    }

    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
}

// Every report a plug-in can make from inside its process call, and every host call that can come
// on the audio thread, with an editor open and without: the wrapper takes no lock and makes no
// allocation of its own (an open editor hears of them later, from the message thread).
TEST(ShellRealtime, NoReportOrAudioThreadCallLocksOrAllocatesWithOrWithoutAnEditor)
{
    WrapperSandbox sandbox;
    const auto path = sandbox.wrap(NELVO_SHELL_FIXTURE_RECORDER_SYNTH, "Rec");
    void* library = nullptr;
    AEffect* e = openWrapper(library, path);
    ASSERT_NE(e, nullptr);
    void* plugin = dlopen((sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    auto reportInNextProcess =
        reinterpret_cast<void (*)(int, int, intptr_t, float)>(dlsym(plugin, "nelvoFixtureHostCallInProcess"));
    ASSERT_NE(reportInNextProcess, nullptr);

    const int reports[] = {audioMasterAutomate,
                           audioMasterBeginEdit,
                           audioMasterEndEdit,
                           audioMasterUpdateDisplay,
                           audioMasterIOChanged,
                           audioMasterProcessEvents,
                           audioMasterWantMidi,
                           audioMasterNeedIdle,
                           audioMasterIdle,
                           audioMasterSizeWindow,
                           audioMasterGetTime,
                           audioMasterGetSampleRate,
                           audioMasterGetBlockSize,
                           audioMasterGetCurrentProcessLevel,
                           audioMasterGetInputLatency,
                           audioMasterGetOutputLatency,
                           audioMasterGetAutomationState,
                           audioMasterVersion,
                           audioMasterCurrentId,
                           audioMasterGetVendorVersion,
                           audioMasterVendorSpecific};

    struct HostCall
    {
        const char* name;
        void (*call)(AEffect*);
    };
    static std::vector<float> left(256), right(256);
    static std::vector<double> leftDouble(256), rightDouble(256);
    const HostCall hostCalls[] = {
        {"processReplacing",
         [](AEffect* e)
         {
             float* channels[] = {left.data(), right.data()};
             e->processReplacing(e, channels, channels, 256);
         }},
        {"processDoubleReplacing",
         [](AEffect* e)
         {
             double* channels[] = {leftDouble.data(), rightDouble.data()};
             e->processDoubleReplacing(e, channels, channels, 256);
         }},
        {"setParameter", [](AEffect* e) { e->setParameter(e, 1, 0.375f); }},
        {"getParameter", [](AEffect* e) { e->getParameter(e, 1); }},
        {"effProcessEvents", [](AEffect* e) { sendNote(e, 64); }},
        {"effSetBypass", [](AEffect* e) { e->dispatcher(e, effSetBypass, 0, 0, nullptr, 0.0f); }},
        {"effStartProcess", [](AEffect* e) { e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f); }},
        {"effStopProcess", [](AEffect* e) { e->dispatcher(e, effStopProcess, 0, 0, nullptr, 0.0f); }},
        {"effSetTotalSampleToProcess",
         [](AEffect* e) { e->dispatcher(e, effSetTotalSampleToProcess, 0, 256, nullptr, 0.0f); }},
        {"effGetCurrentMidiProgram",
         [](AEffect* e) { e->dispatcher(e, effGetCurrentMidiProgram, 0, 0, nullptr, 0.0f); }},
    };

    ASSERT_TRUE(lockCounterWorks(e)) << "the lock counter is not in use";
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);
    countsInBlock(e, 256); // the first block after resuming

    for (const bool editorOpen : {false, true})
    {
        SCOPED_TRACE(editorOpen ? "editor open" : "no editor");
        if (editorOpen)
        {
            // The editor is made for its size, on this thread, the host's GUI thread.
            ERect* rect = nullptr;
            ASSERT_NE(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f), 0) << "no editor";
        }

        // The host's audio thread.
        std::thread audio(
            [&]
            {
                for (const int report : reports)
                {
                    SCOPED_TRACE("report " + std::to_string(report));
                    reportInNextProcess(report, 1, report == audioMasterSizeWindow ? 80 : 0, 0.5f);
                    const auto counts = countsInBlock(e, 256);
                    EXPECT_EQ(counts.locks, 0);
                    EXPECT_EQ(counts.allocations, 0);
                }

                for (const auto& c : hostCalls)
                {
                    SCOPED_TRACE(c.name);
                    const auto counts = countsIn([&] { c.call(e); });
                    EXPECT_EQ(counts.locks, 0);
                    EXPECT_EQ(counts.allocations, 0);
                }
            });
        audio.join();
    }

    stopAndClose(e);
    dlclose(plugin);
    dlclose(library);
}

// Every way a host's block reaches the wrapped plug-in, with an editor open (effEditOpen into a
// host window) and without: a plug-in that only accumulates, no buffer or one buffer twice for the
// outputs, a plug-in whose channel counts are not those the host hands, a block longer than the
// size the host announced. The wrapper takes no lock and makes no allocation of its own in any.
TEST(ShellRealtime, EveryWayABlockReachesThePluginTakesNoLockAndMakesNoAllocation)
{
    enum class Outputs
    {
        apart,
        secondMissing,
        bothInOne
    };
    struct Case
    {
        const char* name;
        const char* plugin;
        Outputs outputs;
        int frames;
        bool inDouble = false;
        int pluginInputs = -1, pluginOutputs = -1; // counts the plug-in takes while resumed
        bool accumulatingCall = false;             // the host's old call, which adds
    };
    const Case cases[] = {
        {"the plug-in only accumulates", fp::fixture_no_replacing, Outputs::apart, 256},
        {"no buffer for the second output", NELVO_SHELL_FIXTURE_RECORDER, Outputs::secondMissing, 256},
        {"no buffer for the second output, double", NELVO_SHELL_FIXTURE_RECORDER, Outputs::secondMissing, 256,
         true},
        {"one buffer for both outputs", NELVO_SHELL_FIXTURE_RECORDER, Outputs::bothInOne, 256},
        {"the plug-in has one input and one output", NELVO_SHELL_FIXTURE_RECORDER, Outputs::apart, 256, false,
         1, 1},
        {"the plug-in has four inputs", NELVO_SHELL_FIXTURE_RECORDER, Outputs::apart, 256, false, 4, 2},
        {"a block four times the announced size, no buffer for the second output",
         NELVO_SHELL_FIXTURE_RECORDER, Outputs::secondMissing, 1024},
        {"a block four times the announced size, the plug-in only accumulates", fp::fixture_no_replacing,
         Outputs::apart, 1024},
        {"the accumulating call, no buffer for the second output, a block four times the announced size",
         fp::fixture_no_replacing, Outputs::secondMissing, 1024, false, -1, -1, true},
    };

    nelvo::test::HostWindow window(400, 300);
    ASSERT_TRUE(window.valid()) << "no X display";

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WrapperSandbox sandbox;
        void* library = nullptr;
        AEffect* e = openWrapper(library, sandbox.wrap(c.plugin, "Plug"));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(lockCounterWorks(e)) << "the lock counter is not in use";
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);

        void* plugin = dlopen((sandbox.plugins() / "Plug.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        ASSERT_NE(plugin, nullptr);
        if (c.pluginInputs >= 0)
        {
            auto setChannels = reinterpret_cast<int (*)(int, int)>(dlsym(plugin, "nelvoFixtureSetChannels"));
            ASSERT_NE(setChannels, nullptr);
            ASSERT_EQ(setChannels(c.pluginInputs, c.pluginOutputs), 1);
        }

        const auto block = [&c, e]
        {
            static std::vector<double> buffers(4 * 4096);
            const auto run = [&](auto* data)
            {
                using Sample = std::remove_pointer_t<decltype(data)>;
                Sample* ins[] = {data, data + 4096};
                Sample* outs[] = {data + 2 * 4096, data + 3 * 4096};
                if (c.outputs == Outputs::secondMissing)
                    outs[1] = nullptr;
                if (c.outputs == Outputs::bothInOne)
                    outs[1] = outs[0];
                if constexpr (sizeof(Sample) == sizeof(double))
                    e->processDoubleReplacing(e, ins, outs, c.frames);
                else if (c.accumulatingCall)
                    e->process(e, ins, outs, c.frames);
                else
                    e->processReplacing(e, ins, outs, c.frames);
            };
            if (c.inDouble)
                run(buffers.data());
            else
                run(reinterpret_cast<float*>(buffers.data()));
        };

        for (const bool editorOpen : {false, true})
        {
            SCOPED_TRACE(editorOpen ? "editor open" : "no editor");
            if (editorOpen)
            {
                // As a host opens it, on this thread, the host's GUI thread.
                ERect* rect = nullptr;
                e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f);
                ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, window.handle(), 0.0f), 1);
                e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
            }

            // The host's audio thread; the first block after the change too.
            std::thread audio(
                [&]
                {
                    SCOPED_TRACE(std::string(c.name) + (editorOpen ? ", editor open" : ", no editor"));
                    for (int round = 0; round < 3; ++round)
                    {
                        SCOPED_TRACE(round);
                        const auto counts = countsIn(block);
                        EXPECT_EQ(counts.locks, 0);
                        EXPECT_EQ(counts.allocations, 0);
                    }
                });
            audio.join();
        }

        stopAndClose(e);
        dlclose(plugin);
        dlclose(library);
    }
}

// A plug-in that went missing after it once started: the shell keeps its channels and passes the
// host's inputs through. Its blocks take no lock and make no allocation either, however the host
// hands its buffers and whatever their size.
TEST(ShellRealtime, BlocksWhileThePluginIsMissingTakeNoLockAndMakeNoAllocation)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    {
        void* library = nullptr;
        AEffect* e = openWrapper(library, wrapper);
        ASSERT_NE(e, nullptr);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        dlclose(library);
    }
    std::filesystem::remove(sandbox.plugins() / "Plug.so");

    void* library = nullptr;
    AEffect* e = openWrapper(library, wrapper);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->numOutputs, 2);
    ASSERT_TRUE(lockCounterWorks(e)) << "the lock counter is not in use";
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);

    struct Case
    {
        const char* name;
        int frames;
        bool secondMissing, bothInOne;
    };
    const Case cases[] = {
        {"outputs apart", 256, false, false},
        {"no buffer for the second output", 256, true, false},
        {"one buffer for both outputs", 256, false, true},
        {"a block four times the announced size, no buffer for the second output", 1024, true, false},
    };
    std::thread audio(
        [&]
        {
            static std::vector<float> buffers(4 * 4096);
            for (const auto& c : cases)
                for (int round = 0; round < 3; ++round)
                {
                    SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
                    for (size_t i = 0; i < buffers.size(); ++i)
                        buffers[i] = i < 2 * 4096 ? (float)(i % 97) / 97.0f : -1.0f;
                    float* ins[] = {buffers.data(), buffers.data() + 4096};
                    float* outs[] = {buffers.data() + 2 * 4096, buffers.data() + 3 * 4096};
                    if (c.secondMissing)
                        outs[1] = nullptr;
                    if (c.bothInOne)
                        outs[1] = outs[0];
                    const auto counts = countsIn([&] { e->processReplacing(e, ins, outs, c.frames); });
                    EXPECT_EQ(counts.locks, 0);
                    EXPECT_EQ(counts.allocations, 0);
                    const int passed = c.bothInOne ? 1 : 0; // the later of two outputs in one buffer
                    EXPECT_TRUE(std::equal(outs[0], outs[0] + c.frames, ins[passed]));
                }
        });
    audio.join();

    stopAndClose(e);
    dlclose(library);
}

// Plug-ins report from inside their process call (Debian's LSP limiters a new delay, its samplers
// their MIDI output): the wrapper hands such a report to the host without a lock or an allocation
// of its own.
TEST(ShellRealtime, AReportFromInsideTheProcessCallAddsNoLockAndNoAllocation)
{
    WrapperSandbox sandbox;
    const auto path = sandbox.wrap(NELVO_SHELL_FIXTURE_RECORDER, "Rec");
    void* library = nullptr;
    AEffect* e = openWrapper(library, path);
    ASSERT_NE(e, nullptr);
    void* plugin = dlopen((sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    auto reportInNextProcess =
        reinterpret_cast<void (*)(int, int, intptr_t, float)>(dlsym(plugin, "nelvoFixtureHostCallInProcess"));
    ASSERT_NE(reportInNextProcess, nullptr);
    auto setDelay = reinterpret_cast<int (*)(int, int)>(dlsym(plugin, "nelvoFixtureSetDelay"));
    ASSERT_NE(setDelay, nullptr);

    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);
    countsInBlock(e, 256); // the first block after resuming

    for (const int report : std::initializer_list<int>{audioMasterProcessEvents, audioMasterIOChanged})
    {
        SCOPED_TRACE(report);
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE(lockCounterWorks(e)) << "the lock counter is not in use";
            const auto quiet = countsInBlock(e, 256);
            // A new delay each time, set in the same process call.
            setDelay(64 * (round + 1) + report, 1);
            reportInNextProcess(report, 0, 0, 0.0f);
            const auto reporting = countsInBlock(e, 256);
            EXPECT_EQ(reporting.locks, quiet.locks);
            EXPECT_EQ(reporting.allocations, 0);
        }
    }

    stopAndClose(e);
    dlclose(plugin);
    dlclose(library);
}

// Hosts play automation from their audio thread: while no editor is open, a parameter change
// takes no lock and makes no allocation of the wrapper's.
TEST(ShellRealtime, AHostsParameterChangeWithoutAnEditorTakesNoLock)
{
    WrapperSandbox sandbox;
    void* library = nullptr;
    AEffect* e = openWrapper(library, sandbox.wrap(fp::fixture_effect_params, "Plug"));
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_TRUE(lockCounterWorks(e)) << "the lock counter is not in use";

    gAllocations = 0;
    gLocks = 0;
    tCounting = true;
    for (int i = 0; i < e->numParams; ++i)
        e->setParameter(e, i, 0.125f * (float)(i + 1));
    tCounting = false;
    EXPECT_EQ(gLocks.load(), 0);
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(e->getParameter(e, 1), 0.25f);

    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
}

namespace
{
enum class Call
{
    process,
    processReplacing,
    processDoubleReplacing
};
enum class Aliasing
{
    separate,
    inPlace,
    repeatedOutput,
    nullOutput
};
enum class State
{
    neverResumed,
    resumed,
    suspendedAgain,
    resumedAgain
};

const char* nameOf(Call c)
{
    return c == Call::process            ? "process"
           : c == Call::processReplacing ? "processReplacing"
                                         : "processDoubleReplacing";
}
const char* nameOf(Aliasing a)
{
    return a == Aliasing::separate         ? "separate"
           : a == Aliasing::inPlace        ? "in place"
           : a == Aliasing::repeatedOutput ? "one buffer for both outputs"
                                           : "no buffer for the second output";
}
const char* nameOf(State s)
{
    return s == State::neverResumed     ? "never resumed"
           : s == State::resumed        ? "resumed"
           : s == State::suspendedAgain ? "suspended again"
                                        : "resumed again";
}

// The host's buffers for one block: two inputs of noise and two outputs holding a mix (what the
// accumulating call adds to), laid out as the aliasing says. Samples are doubles or floats.
template <typename Sample>
struct Block
{
    std::vector<std::vector<Sample>> in, out;
    Sample* ins[2]{};
    Sample* outs[2]{};

    Block(int frames, Aliasing aliasing, unsigned seed)
        : in(2, std::vector<Sample>((size_t)std::max(frames, 1))),
          out(2, std::vector<Sample>((size_t)std::max(frames, 1)))
    {
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < in[c].size(); ++i)
            {
                in[c][i] =
                    (Sample)((double)((seed * 7919u + (unsigned)i * 104729u + (unsigned)c * 31u) % 2001u)
                                 / 1000.0
                             - 1.0);
                out[c][i] = (Sample)(0.25 * (double)c - 0.125);
            }
        for (int c = 0; c < 2; ++c)
        {
            ins[c] = in[(size_t)c].data();
            outs[c] = out[(size_t)c].data();
        }
        if (aliasing == Aliasing::inPlace)
            outs[0] = ins[0], outs[1] = ins[1];
        if (aliasing == Aliasing::repeatedOutput)
            outs[1] = outs[0];
        if (aliasing == Aliasing::nullOutput)
            outs[1] = nullptr;
    }

    // What the host reads back: each buffer an output points to, or nothing.
    std::vector<std::vector<Sample>> heard() const
    {
        std::vector<std::vector<Sample>> r;
        for (auto* o : outs)
            r.emplace_back(o != nullptr ? std::vector<Sample>(o, o + in[0].size()) : std::vector<Sample>());
        return r;
    }
};

// What the wrapper promises for a block: the plain plug-in's own answer to the same call on the
// same buffers; where the plain plug-in lacks the call, what the wrapper makes of it (an
// accumulating plug-in's output into silence, then written as a replacing one would; silence in a
// precision it does not have).
template <typename Sample>
void runPlain(AEffect* plain, Call call, Block<Sample>& b, int frames)
{
    // A negative count (a bad host's) reaches the plain plug-in as sent; what the host's buffers
    // get from it is nothing.
    const int written = std::max(frames, 0);
    if constexpr (sizeof(Sample) == sizeof(double))
    {
        if ((plain->flags & effFlagsCanDoubleReplacing) != 0)
            plain->processDoubleReplacing(plain, b.ins, b.outs, frames);
        else
            for (int c = 0; c < plain->numOutputs; ++c)
                if (b.outs[c] != nullptr)
                    std::fill(b.outs[c], b.outs[c] + written, 0.0);
    }
    else if (call == Call::process || (plain->flags & effFlagsCanReplacing) != 0)
    {
        (call == Call::process ? plain->process : plain->processReplacing)(plain, b.ins, b.outs, frames);
    }
    else
    {
        std::vector<std::vector<float>> own(2, std::vector<float>((size_t)std::max(frames, 1), 0.0f));
        float* owns[] = {own[0].data(), own[1].data()};
        plain->process(plain, b.ins, owns, frames);
        for (int c = 0; c < plain->numOutputs; ++c)
            if (b.outs[c] != nullptr)
                std::copy(owns[c], owns[c] + written, b.outs[c]);
    }
}

template <typename Sample>
void runWrapped(AEffect* e, Call call, Block<Sample>& b, int frames)
{
    if constexpr (sizeof(Sample) == sizeof(double))
        e->processDoubleReplacing(e, b.ins, b.outs, frames);
    else
        (call == Call::process ? e->process : e->processReplacing)(e, b.ins, b.outs, frames);
}

int processCount(AEffect* e)
{
    return (int)e->dispatcher(e, effVendorSpecific, nelvo::fixture::kVendorProcessCount, 0, nullptr, 0.0f);
}
} // namespace

// Every host block, for every kind of plug-in, through every call the wrapper offers, with every
// way of handing the buffers, before the first resume, resumed, after a suspend and resumed again,
// at the announced size, at 0 frames, at a negative count, at an odd size and at four times the
// announced size: the host hears what the plain plug-in gives (a plug-in whose output remembers
// the previous sample shows a block processed in pieces that were not each processed once, in
// order), every block returns (a plug-in without channels and without processReplacing ends the
// process on a run of empty calls), and the wrapper takes no lock and makes no allocation of its
// own.
TEST(ShellRealtime, EveryBlockInEveryStateSoundsAsThePlainPluginWithoutLockOrAllocation)
{
    struct Plugin
    {
        const char* name;
        const char* path;
    };
    const Plugin plugins[] = {
        {"replacing, double", fp::fixture_effect_params},
        {"float replacing only", fp::fixture_float_only},
        {"accumulating only", fp::fixture_no_replacing},
        {"replacing, double, with memory", NELVO_SHELL_FIXTURE_MEMORY},
        {"accumulating only, with memory", NELVO_SHELL_FIXTURE_MEMORY_ACCUMULATING},
        {"no channels, accumulating only", NELVO_SHELL_FIXTURE_NO_AUDIO_IO},
    };
    const int announced = 256;

    for (const auto& p : plugins)
    {
        SCOPED_TRACE(p.name);
        WrapperSandbox sandbox;
        void *wrappedLibrary = nullptr, *plainLibrary = nullptr;
        AEffect* wrapped = openWrapper(wrappedLibrary, sandbox.wrap(p.path, "Plug"));
        ASSERT_NE(wrapped, nullptr);
        AEffect* plain = openPlugin(plainLibrary, p.path); // its own file, not the sandbox's copy
        ASSERT_NE(plain, nullptr);
        ASSERT_TRUE(lockCounterWorks(wrapped)) << "the lock counter is not in use";
        ASSERT_EQ(wrapped->numInputs, plain->numInputs);
        ASSERT_EQ(wrapped->numOutputs, plain->numOutputs);
        unsigned seed = 1;

        for (const State state :
             {State::neverResumed, State::resumed, State::suspendedAgain, State::resumedAgain})
        {
            SCOPED_TRACE(nameOf(state));
            if (state != State::neverResumed)
                for (AEffect* e : {wrapped, plain})
                    e->dispatcher(e, effMainsChanged, 0, state == State::suspendedAgain ? 0 : 1, nullptr,
                                  0.0f);

            for (const Call call : {Call::process, Call::processReplacing, Call::processDoubleReplacing})
            {
                // The host makes only the calls the wrapper's AEffect offers.
                if (call == Call::process && wrapped->process == nullptr)
                    continue;
                SCOPED_TRACE(nameOf(call));
                for (const Aliasing aliasing :
                     {Aliasing::separate, Aliasing::inPlace, Aliasing::repeatedOutput, Aliasing::nullOutput})
                {
                    SCOPED_TRACE(nameOf(aliasing));
                    for (const int frames : {announced, 0, -1, 77, 4 * announced + 5})
                    {
                        SCOPED_TRACE(frames);
                        ++seed;
                        const int plainCalls = processCount(plain), wrappedCalls = processCount(wrapped);
                        const auto compare = [&](auto sample)
                        {
                            using Sample = decltype(sample);
                            Block<Sample> w(frames, aliasing, seed), d(frames, aliasing, seed);
                            Counts counts;
                            std::thread audio(
                                [&] { counts = countsIn([&] { runWrapped(wrapped, call, w, frames); }); });
                            audio.join();
                            runPlain(plain, call, d, frames);
                            EXPECT_EQ(counts.locks, 0);
                            EXPECT_EQ(counts.allocations, 0);
                            EXPECT_TRUE(w.heard() == d.heard());
                        };
                        if (call == Call::processDoubleReplacing)
                            compare(0.0);
                        else
                            compare(0.0f);
                        // The plug-in hears the block, in one call where it needs no buffer of the
                        // wrapper's.
                        if (plain->numOutputs == 0 && plain->numInputs == 0
                            && (call != Call::processDoubleReplacing
                                || (plain->flags & effFlagsCanDoubleReplacing) != 0))
                        {
                            EXPECT_EQ(processCount(wrapped) - wrappedCalls, processCount(plain) - plainCalls);
                        }
                    }
                }
            }
        }

        for (AEffect* e : {wrapped, plain})
        {
            e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        }
        dlclose(plainLibrary);
        dlclose(wrappedLibrary);
    }
}
