// A write that meets the process's file-size limit (`ulimit -f`) on a thread whose signals are as
// the host set them: the write fails with EFBIG, the process goes on, and the thread's signal mask
// and a SIGXFSZ that was pending before the write (not the write's own) are as they were.

#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace file_size_limit_test
{
constexpr long long limit = 4096;

// In the child: the file args[0] is made as long as the limit, the limit is set, and SIGXFSZ is
// left unblocked ("unblocked"), blocked ("blocked") or blocked with one sent to the thread before
// ("pending"); then a byte is appended. 0 when the write failed with EFBIG and the mask and the
// pending signal are as before, 1 when the write did otherwise, 2 when the mask changed, 3 when a
// SIGXFSZ is pending that was not before or the one before is gone, 4 when the child could not
// be set up.
const nelvo::test::ChildRole appendsAtTheLimit(
    "FileSizeLimit.AppendsAtTheLimit",
    [](const std::vector<std::string>& args)
    {
        const std::string& mode = args.at(1);
        const int fd = ::open(args.at(0).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const rlimit sizeLimit{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (fd < 0 || ::ftruncate(fd, limit) != 0 || ::setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0)
            return 4;
        sigset_t sizeSignal;
        sigemptyset(&sizeSignal);
        sigaddset(&sizeSignal, SIGXFSZ);
        const bool blocked = mode != "unblocked";
        const bool pendingBefore = mode == "pending";
        if ((blocked && pthread_sigmask(SIG_BLOCK, &sizeSignal, nullptr) != 0)
            || (pendingBefore && pthread_kill(pthread_self(), SIGXFSZ) != 0))
            return 4;

        if (FileSizeLimit::WriteAll(fd, "x", 1) || errno != EFBIG)
            return 1;
        sigset_t mask;
        if (pthread_sigmask(SIG_BLOCK, nullptr, &mask) != 0 || (sigismember(&mask, SIGXFSZ) == 1) != blocked)
            return 2;
        sigset_t pending;
        if (sigpending(&pending) != 0 || (sigismember(&pending, SIGXFSZ) == 1) != pendingBefore)
            return 3;
        return 0;
    });

TEST(FileSizeLimit, AWriteAtTheLimitFailsAndLeavesTheThreadsSignalsAsTheyWere)
{
    for (const char* mode : {"unblocked", "blocked", "pending"})
    {
        SCOPED_TRACE(mode);
        nelvo::test::TempFolder t;
        nelvo::test::ChildProcess child("FileSizeLimit.AppendsAtTheLimit", {(t.path() / "SynthVo.log").string(), mode});
        EXPECT_EQ("exit 0", child.waitForEnd());
    }
}
} // namespace file_size_limit_test
