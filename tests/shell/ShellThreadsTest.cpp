// Instances created and closed on several threads while an editor is open. The host's GUI thread
// is then JUCE's message thread and dispatches only inside effEditIdle: nothing the wrapper does
// on another thread may keep it from coming back to the host. Runs under Xvfb; skipped without a
// display.
#include "RawHostEditor.h"
#include "ThreadWaits.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

using nelvo::test::RawHost;
using nelvo::test::RawHostEditor;
using nelvo::test::waitsForAnotherThread;

namespace
{
using Clock = std::chrono::steady_clock;

// Waits up to 30 s for the GUI thread's part. Stuck threads cannot be joined: on a time-out, reports
// what the threads got to (`state`) and ends the process as failed.
template <typename State>
void waitForTheGuiThreadOrEnd(const std::atomic<bool>& guiDone, State state)
{
    // Longer than the GUI thread's own bounded waits together (two of 20 s) with an editor opening
    // in a sanitizer's build on a loaded machine: only threads stuck for good reach it.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!guiDone && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    if (guiDone)
        return;

    std::fprintf(stderr, "deadlock: %s\n", state().c_str());
    std::fflush(stderr);
    ADD_FAILURE() << "the threads did not finish within the time-out";
    std::_Exit(1);
}

// What the GUI thread does while a worker is creating an instance.
enum class GuiStep
{
    closeAnotherInstance,
    createAnotherInstance
};

struct ThreadsCase
{
    const char* name;
    GuiStep step;
};

const ThreadsCase threadsCases[] = {
    {"GuiThreadClosesAThirdInstance", GuiStep::closeAnotherInstance},
    {"GuiThreadCreatesAThirdInstance", GuiStep::createAnotherInstance},
};

class ShellThreads : public ::testing::TestWithParam<ThreadsCase>
{
};
} // namespace

TEST_P(ShellThreads, WorkerCreatesWhileTheGuiThreadPumpsOnlyEditIdle)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    const auto step = GetParam().step;

    std::atomic<bool> workerInside{false}, workerDone{false}, guiDone{false};
    std::atomic<bool> workerLoaded{false}, thirdOk{false}, workerWaited{false};
    std::atomic<pid_t> workerThread{0};

    // Everything of the host's GUI thread runs here, so that the test's own thread can watch the
    // time: a deadlock leaves both threads stuck for good.
    std::thread gui(
        [&]
        {
            if (!editor.load())
            {
                guiDone = true;
                return;
            }
            auto& editorHost = editor.host;
            editorHost->start();
            const std::string wrapper = editor.wrapper();

            auto third = std::make_unique<RawHost>();
            if (step == GuiStep::closeAnotherInstance && !third->load(wrapper))
            {
                editorHost.reset();
                guiDone = true;
                return;
            }

            // The editor opened, its answers left to what follows.
            editor.showWindow({320, 200});
            editor.open();
            for (int i = 0; i < 10; ++i)
            {
                editorHost->dispatch(effEditIdle);
                editor.window->sync();
            }

            std::unique_ptr<RawHost> second;
            std::thread worker(
                [&]
                {
                    RawHost::Options options;
                    options.hook = [&](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
                    {
                        if (opcode == audioMasterVersion && !workerInside)
                        {
                            workerThread = ::gettid();
                            workerInside = true;
                        }
                        return std::nullopt;
                    };
                    second = std::make_unique<RawHost>(options);
                    workerLoaded = second->load(wrapper);
                    workerDone = true;
                });

            // The worker is inside the entry and waits for another thread (the message thread), or
            // it is done; the GUI thread then does its own call without dispatching first, as a host
            // may.
            const auto inside = Clock::now() + std::chrono::seconds(20);
            while (!workerDone && !(workerInside && waitsForAnotherThread(workerThread)) && Clock::now() < inside)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            workerWaited = !workerDone;

            if (step == GuiStep::closeAnotherInstance)
            {
                third.reset();
                thirdOk = true;
            }
            else
            {
                thirdOk = third->load(wrapper);
            }

            // Back to idling until the worker's instance exists.
            const auto end = Clock::now() + std::chrono::seconds(20);
            while (!workerDone && Clock::now() < end)
            {
                editorHost->dispatch(effEditIdle);
                editor.window->sync();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }

            worker.join();
            editorHost->dispatch(effEditClose);
            second.reset();
            third.reset();
            editorHost.reset();
            editor.window.reset();
            guiDone = true;
        });

    waitForTheGuiThreadOrEnd(guiDone,
                             [&]
                             {
                                 return "worker inside " + std::to_string((int)workerInside.load()) + ", waiting "
                                        + std::to_string((int)workerWaited.load()) + ", done "
                                        + std::to_string((int)workerDone.load()) + ", GUI step done "
                                        + std::to_string((int)thirdOk.load());
                             });

    gui.join();
    EXPECT_TRUE(workerInside);
    EXPECT_TRUE(workerLoaded);
    EXPECT_TRUE(thirdOk);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellThreads, ::testing::ValuesIn(threadsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host that deletes plug-ins on a worker thread and takes one lock of its own both around
// effEditIdle and inside its host callback (answering a plug-in that calls from any thread). While
// an editor is open its GUI thread is JUCE's message thread, holding that lock in effEditIdle: the
// plug-in that closes on the worker, and asks the host something then, must get its answer, and
// the worker's effClose must come back.
TEST(ShellThreadsClosing, AWorkerClosesAnInstanceWhileTheGuiThreadIdlesUnderTheHostsLock)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    std::recursive_mutex hostLock;
    std::atomic<bool> closing{false}, heardWhileClosing{false}, workerDone{false}, guiDone{false};
    std::atomic<bool> closingInstanceOpen{false};

    std::thread gui(
        [&]
        {
            const bool loaded = editor.load(NELVO_SHELL_FIXTURE_RECORDER_EDITOR, "Rec");
            if (loaded)
                editor.host->start();
            if (!loaded || !editor.askSize() || !editor.showWindow() || !editor.open())
            {
                guiDone = true;
                return;
            }
            auto& editorHost = *editor.host;
            nelvo::test::idleEditor(editorHost, *editor.window, 100);

            RawHost::Options options;
            options.hook = [&](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
            {
                const std::lock_guard<std::recursive_mutex> lock(hostLock);
                if (closing && opcode == audioMasterGetSampleRate)
                    heardWhileClosing = true;
                return std::nullopt;
            };
            auto closingInstance = std::make_unique<RawHost>(options);
            closingInstanceOpen = closingInstance->load(editor.wrapper());
            if (closingInstanceOpen)
                closingInstance->start();

            // The plug-in asks the host's sample rate in its next effClose.
            void* fixture = dlopen((editor.sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
            auto* callInClose =
                fixture != nullptr ? reinterpret_cast<void (*)(int)>(dlsym(fixture, "nelvoFixtureHostCallInClose"))
                                   : nullptr;
            if (callInClose != nullptr)
                callInClose(audioMasterGetSampleRate);

            std::thread worker(
                [&]
                {
                    closing = true;
                    closingInstance.reset();
                    workerDone = true;
                });

            const auto end = Clock::now() + std::chrono::seconds(20);
            while (!workerDone && Clock::now() < end)
            {
                {
                    const std::lock_guard<std::recursive_mutex> lock(hostLock);
                    editorHost.dispatch(effEditIdle);
                }
                editor.window->sync();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }

            worker.join();
            if (fixture != nullptr)
                dlclose(fixture);
            editorHost.dispatch(effEditClose);
            editor.host.reset();
            editor.window.reset();
            guiDone = true;
        });

    waitForTheGuiThreadOrEnd(guiDone,
                             [&]
                             {
                                 return "worker closing " + std::to_string((int)closing.load()) + ", done "
                                        + std::to_string((int)workerDone.load()) + ", the plug-in asked while closing "
                                        + std::to_string((int)heardWhileClosing.load());
                             });

    gui.join();
    ASSERT_TRUE(closingInstanceOpen) << editor.failure();
    EXPECT_TRUE(workerDone);
    EXPECT_TRUE(heardWhileClosing);
}
