// The wrapped plug-in's calls to its host on threads of its own around its closing: a call after
// its effClose reaches nothing (neither freed memory nor the host of the next instance), and the
// host's effClose does not return while a call of the plug-in is still inside the wrapper. And
// more instances at once than any fixed set of callbacks would hold.
#include "RawHost.h"
#include "ThreadWaits.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
using nelvo::test::waitsForAnotherThread;
namespace fp = nelvo::fixture_paths;

namespace
{
using Clock = std::chrono::steady_clock;

// The fixture's functions of a copy that the wrapper has loaded.
struct LateCallsFixture
{
    explicit LateCallsFixture(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        if (handle == nullptr)
            return;
        callAfterClose = reinterpret_cast<intptr_t (*)(int)>(dlsym(handle, "nelvoFixtureCallAfterClose"));
        startCallFromThread = reinterpret_cast<int (*)(int)>(dlsym(handle, "nelvoFixtureStartCallFromThread"));
        joinCallFromThread = reinterpret_cast<intptr_t (*)()>(dlsym(handle, "nelvoFixtureJoinCallFromThread"));
        closes = reinterpret_cast<int (*)()>(dlsym(handle, "nelvoFixtureCloses"));
    }
    ~LateCallsFixture()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    bool ok() const
    {
        return callAfterClose != nullptr && startCallFromThread != nullptr && joinCallFromThread != nullptr
               && closes != nullptr;
    }

    void* handle = nullptr;
    intptr_t (*callAfterClose)(int) = nullptr;
    int (*startCallFromThread)(int) = nullptr;
    intptr_t (*joinCallFromThread)() = nullptr;
    int (*closes)() = nullptr;
};

// The wrapper around the fixture, and an instance that keeps the wrapper and the wrapped file
// loaded, as a host with another instance does.
class ShellLateCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keeper.load(wrapper, &error)) << error;
        fixture = std::make_unique<LateCallsFixture>((sandbox.plugins() / "Late.so").string());
        ASSERT_TRUE(fixture->ok());
    }

    WrapperSandbox sandbox;
    const std::string wrapper = sandbox.wrap(NELVO_SHELL_FIXTURE_LATE_CALLS, "Late");
    std::string error;
    RawHost keeper;
    std::unique_ptr<LateCallsFixture> fixture;
};
} // namespace

TEST_F(ShellLateCalls, ACallAfterCloseReachesNeitherTheClosedNorTheNextInstance)
{
    for (int round = 0; round < 3; ++round)
    {
        RawHost closed;
        ASSERT_TRUE(closed.load(wrapper, &error)) << error;
        closed.start();
        closed.unload();

        // The next instance, created at once.
        RawHost next;
        ASSERT_TRUE(next.load(wrapper, &error)) << error;
        next.start();
        next.clearRecords();
        closed.clearRecords();

        EXPECT_EQ(fixture->callAfterClose(audioMasterGetVendorVersion), 0);
        EXPECT_EQ(next.count(audioMasterGetVendorVersion), 0);
        EXPECT_EQ(closed.count(audioMasterGetVendorVersion), 0);
        EXPECT_EQ(keeper.count(audioMasterGetVendorVersion), 0);

        // The next instance's own calls, from a thread of its own, reach its host.
        ASSERT_EQ(fixture->startCallFromThread(audioMasterGetVendorVersion), 1);
        EXPECT_EQ(fixture->joinCallFromThread(), next.options().vendorVersion);
        EXPECT_EQ(next.count(audioMasterGetVendorVersion), 1);
        next.unload();
    }
}

TEST_F(ShellLateCalls, CloseWaitsForACallThatIsInsideTheWrapper)
{
    // The host holds the plug-in's call until the test lets it go.
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, released = false;
    RawHost::Options options;
    options.hook = [&](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
    {
        if (opcode != audioMasterGetVendorVersion)
            return std::nullopt;
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return 7;
    };
    RawHost host(options);
    ASSERT_TRUE(host.load(wrapper, &error)) << error;
    host.start();

    ASSERT_EQ(fixture->startCallFromThread(audioMasterGetVendorVersion), 1);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return inside; }));
    }

    const int closesBefore = fixture->closes();
    std::atomic<pid_t> closer{0};
    std::atomic<bool> closed{false};
    std::thread closing(
        [&]
        {
            closer = ::gettid();
            host.unload();
            closed = true;
        });

    // Once the plug-in has returned from its effClose, the host's close either waits (for the
    // call) or, wrongly, returns while the call is inside.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!closed && !(fixture->closes() > closesBefore && waitsForAnotherThread(closer))
           && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool closedWhileInside = closed.load();

    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    closing.join();

    EXPECT_FALSE(closedWhileInside);
    EXPECT_TRUE(closed);
    EXPECT_EQ(fixture->joinCallFromThread(), 7);
}

// Every instance of one wrapper file at once gets the plug-in wrapped, far beyond a thousand.
TEST(ShellManyInstances, ElevenHundredAtOnceAreAllWrapped)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Many");

    void* library = dlopen(wrapper.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = AEffect* (*)(audioMasterCallback);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);

    // A host that answers only its version.
    const audioMasterCallback host = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr
    { return opcode == audioMasterVersion ? 2400 : 0; };

    std::vector<AEffect*> effects;
    int wrapped = 0;
    for (int i = 0; i < 1100; ++i)
    {
        AEffect* effect = entry(host);
        if (effect == nullptr)
            break;
        effects.push_back(effect);
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        char name[64] = {};
        effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
        if (effect->uniqueID == 0x4E667850 && std::strcmp(name, "Nelvo FixtureVo") == 0)
            ++wrapped;
    }

    for (auto* effect : effects)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);

    EXPECT_EQ(effects.size(), 1100u);
    EXPECT_EQ(wrapped, 1100);
}
