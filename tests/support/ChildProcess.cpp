/*
 * Starts and supervises a test's child processes by running this same program again as a named
 * role. ChildRole objects fill a role table during static initialisation, and runChildRoleIfAsked
 * looks a role up there when the program was started with the child option. On the parent's side,
 * fork puts the report pipe's write end on descriptor 3 and the release pipe's read end on
 * standard input, then execs. The parent reads report bytes with awaitReport, ends
 * childAwaitRelease by closing its write end in release, and collects the status in waitForEnd.
 * That status is cached in end, so kill, pause and the destructor act only on a child not yet
 * reaped.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nelvo::test
{
namespace
{
constexpr const char* kChildOption = "--nelvo-child";
// In the child, the report pipe's write end; the release pipe's read end is its standard input.
constexpr int kReportFd = 3;

// A function-local static, so a ChildRole built during static initialisation in any translation
// unit finds the table already constructed, whatever the initialisation order.
std::map<std::string, ChildRoleFunction>& roles()
{
    static std::map<std::string, ChildRoleFunction> all;
    return all;
}

// A pipe whose ends are closed on exec and lie above the descriptors the child moves them to.
bool makePipe(int (&ends)[2])
{
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        // F_DUPFD_CLOEXEC with 10 returns the lowest free descriptor at or above 10, so no end can
        // be 0 or 3. If report[1] were 0, for example, dup2 onto standard input in the child would
        // close it before it was moved to 3.
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        ::close(raw[i]);
    }
    // On false the caller closes whichever ends were made.
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeFd(int& fd)
{
    // Resetting to -1 lets release and then the destructor both call this without closing a
    // descriptor number that may have been reused.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The texts waitForEnd returns: exit code 3 gives "exit 3", SIGKILL gives "signal 9".
std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}
} // namespace

ChildRole::ChildRole(const char* name, ChildRoleFunction function)
{
    // A second role registered under the same name replaces the first.
    roles()[name] = function;
}

bool runChildRoleIfAsked(int argc, char** argv, int& exitCode)
{
    if (argc < 3 || std::strcmp(argv[1], kChildOption) != 0)
        return false;
    const auto role = roles().find(argv[2]);
    // An unknown role exits with 125, apart from the child's 126 (dup2 failed) and 127 (execve
    // failed).
    exitCode = role == roles().end() ? 125 : role->second(std::vector<std::string>(argv + 3, argv + argc));
    return true;
}

ChildProcess::ChildProcess(const std::string& role, const std::vector<std::string>& args)
{
    int report[2] = {-1, -1};
    int releasing[2] = {-1, -1};
    // On failure pid stays -1, so started() is false and every other member does nothing.
    if (!makePipe(report) || !makePipe(releasing))
    {
        for (int fd : {report[0], report[1], releasing[0], releasing[1]})
            closeFd(fd);
        return;
    }
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    char self[4096];
    // readlink does not add a terminator; one byte is kept free for it, and on error the path is
    // empty, so execve fails and the child exits 127.
    const auto length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = '\0';
    // The child starts as this program was started: under the emulator that runs it, if any
    // (cmake/run-i386-program.sh names it), otherwise by the kernel. Under qemu-i386 the link above
    // names the i386 program, which a kernel without IA-32 emulation refuses (ENOEXEC).
    std::vector<std::string> texts;
    if (const char* emulator = std::getenv("NELVO_EMULATOR"); emulator != nullptr && *emulator != '\0')
        texts.push_back(emulator);
    texts.insert(texts.end(), {self, kChildOption, role});
    texts.insert(texts.end(), args.begin(), args.end());
    // The pointers point into texts, which lives in this frame until execve.
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid = ::fork();
    if (pid == 0)
    {
        // dup2 clears close-on-exec on the new descriptor, so only 0 and 3 outlive execve; every
        // original end carries O_CLOEXEC.
        if (::dup2(releasing[0], STDIN_FILENO) < 0 || ::dup2(report[1], kReportFd) < 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(report[1]);
    ::close(releasing[0]);
    // The parent has already closed its copies of the child's ends, so a read on reportRead sees
    // end of file once the child is gone, and the child's read of standard input sees it once
    // release runs.
    reportRead = report[0];
    releaseWrite = releasing[1];
    if (pid < 0)
    {
        closeFd(reportRead);
        closeFd(releaseWrite);
    }
}

ChildProcess::ChildProcess(const std::function<int()>& asyncSignalSafeWork)
{
    pid = ::fork();
    // _exit skips atexit handlers and static destructors in the copied process.
    if (pid == 0)
        ::_exit(asyncSignalSafeWork());
}

ChildProcess::~ChildProcess()
{
    // An empty end means the child has not been reaped; it is killed and reaped so no zombie is
    // left.
    if (started() && end.empty())
    {
        ::kill(pid, SIGKILL);
        waitForEnd();
    }
    closeFd(reportRead);
    closeFd(releaseWrite);
}

bool ChildProcess::awaitReport(char& byte, int timeoutMilliseconds)
{
    if (reportRead < 0)
        return false;
    pollfd ready{reportRead, POLLIN, 0};
    int result;
    // After EINTR, poll restarts with the whole timeout.
    while ((result = ::poll(&ready, 1, timeoutMilliseconds)) < 0 && errno == EINTR)
        ;
    // A child that ended without writing makes poll report the hang-up; read then returns 0, so
    // this gives false.
    return result == 1 && ::read(reportRead, &byte, 1) == 1;
}

void ChildProcess::kill()
{
    // Once end is set the pid may belong to another process, so no signal is sent.
    if (started() && end.empty())
        ::kill(pid, SIGKILL);
}

void ChildProcess::pause(bool paused)
{
    if (started() && end.empty())
        ::kill(pid, paused ? SIGSTOP : SIGCONT);
}

void ChildProcess::release()
{
    // Closing the only write end makes the child's read return 0.
    closeFd(releaseWrite);
}

std::string ChildProcess::waitForEnd(int timeoutMilliseconds)
{
    if (!started())
        return "not started";
    if (!end.empty())
        return end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The sleep doubles from 1 ms up to 20 ms: 1, 2, 4, 8, 16, 20, 20, …
    auto pause = std::chrono::milliseconds(1);
    for (;;)
    {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid)
            return end = describeStatus(status);
        // EINTR retries; other errors, such as ECHILD, give "lost".
        if (reaped < 0 && errno != EINTR)
            return end = "lost";
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // Killed, it ends at once; its end is collected so that no zombie is left.
    ::kill(pid, SIGKILL);
    int status = 0;
    // Up to 1000 tries of 5 ms, about five seconds, to reap the killed child.
    for (int tries = 0; tries < 1000 && ::waitpid(pid, &status, WNOHANG) == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return end = "still running";
}

// The (void)! discards the write result without a warning.
void childReport(char byte)
{
    (void)!::write(kReportFd, &byte, 1);
}

void childAwaitRelease()
{
    char byte = 0;
    for (;;)
    {
        const auto n = ::read(STDIN_FILENO, &byte, 1);
        // Bytes read are discarded, so only end of file or an error other than EINTR ends the
        // wait.
        if (n == 0 || (n < 0 && errno != EINTR))
            return;
    }
}

std::vector<std::string> fileLines(const std::string& path)
{
    std::vector<std::string> lines;
    // An unreadable file gives no lines; a last line without a newline is still included.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace nelvo::test
