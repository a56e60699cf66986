// Openbox on the test's display, for editor tests that need a real window manager.
#pragma once

#include "ChildProcess.h"
#include "EditorHarness.h"
#include "ScreenProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>

namespace nelvo::test
{
// Openbox (a common window manager that takes the clicks on its windows first) on the test's
// display while the object lives; the test is skipped where it is not installed.
class OwnWindowManager
{
public:
    static constexpr const char* path = "/usr/bin/openbox";

    OwnWindowManager()
    {
        if (access(path, X_OK) != 0)
            return;
        // Only async-signal-safe calls between fork and exec. The window manager starts with the
        // signal mask and handlers of a new process (with the signals that the test process
        // blocks, openbox now and then lost a click), and its messages go nowhere.
        process = std::make_unique<nelvo::test::ChildProcess>(
            []
            {
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                for (int sig = 1; sig < 32; ++sig)
                    signal(sig, SIG_DFL);
                const int quiet = open("/dev/null", O_WRONLY);
                if (quiet >= 0)
                {
                    dup2(quiet, 1);
                    dup2(quiet, 2);
                }
                execl(path, "openbox", "--sm-disable", static_cast<char*>(nullptr));
                return 127;
            });
    }

    ~OwnWindowManager()
    {
        process.reset();
        nelvo::test::forgetWindowManager();
    }

    bool installed() const { return process != nullptr; }
    void pause(bool paused) { process->pause(paused); }
    // Openbox names its check window early in its start, well before it handles a request: it
    // then takes in only the windows already mapped, and a window whose map request came in
    // meanwhile stays unmapped for good. It runs once it has answered a request of its own.
    bool runs() const
    {
        return process != nullptr && process->started()
               && EditorHarness::PumpUntil(
                   [] { return nelvo::test::windowManagerRuns() && nelvo::test::windowManagerCaughtUp(100); });
    }

private:
    std::unique_ptr<nelvo::test::ChildProcess> process;
};
} // namespace nelvo::test
