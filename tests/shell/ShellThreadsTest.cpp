// Instances created and closed on several threads while an editor is open. The host's GUI thread
// is then JUCE's message thread and dispatches only inside effEditIdle: nothing the wrapper does
// on another thread may keep it from coming back to the host. Runs under Xvfb; skipped without a
// display.
#include "RawHostEditor.h"
#include "ThreadWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!guiDone && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    if (!guiDone)
    {
        // Stuck threads cannot be joined: report and end the process as failed.
        std::fprintf(stderr, "deadlock: worker inside %d, waiting %d, done %d, GUI step done %d\n",
                     (int)workerInside.load(), (int)workerWaited.load(), (int)workerDone.load(), (int)thirdOk.load());
        std::fflush(stderr);
        ADD_FAILURE() << "the threads did not finish within the time-out";
        std::_Exit(1);
    }

    gui.join();
    EXPECT_TRUE(workerInside);
    EXPECT_TRUE(workerLoaded);
    EXPECT_TRUE(thirdOk);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellThreads, ::testing::ValuesIn(threadsCases),
                         [](const auto& info) { return std::string(info.param.name); });
