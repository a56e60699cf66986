// A forked child of the test program that is never waited for without end: WaitForExit gives up
// at its deadline and kills the child, and a child still running when the object goes is killed
// and reaped. Also a read of one byte from a pipe with a deadline.
#pragma once

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nelvo::test
{
class ChildProcess
{
public:
    // Forks; the child runs body and ends with its result as exit status, without running the
    // parent's exit handlers. Running() is false when the fork failed.
    explicit ChildProcess(const std::function<int()>& body)
    {
        pid = ::fork();
        if (pid == 0)
            ::_exit(body());
    }
    ~ChildProcess()
    {
        if (Running())
            Kill();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return pid > 0; }

    // The child's exit status (WEXITSTATUS) when it ended on its own within the deadline; else
    // nothing, and it is killed.
    std::optional<int> WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(60))
    {
        if (!Running())
            return std::nullopt;
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;)
        {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid)
            {
                pid = -1;
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                return std::nullopt;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= end)
            {
                Kill();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    void Kill()
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
    }

    pid_t pid = -1;
};

// Reads one byte from fd, waiting up to deadline; false on time-out, end of file or error.
inline bool ReadByteWithin(int fd, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char byte = 0;
        return ::read(fd, &byte, 1) == 1;
    }
}
} // namespace nelvo::test
