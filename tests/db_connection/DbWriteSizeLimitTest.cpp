// SQLite's writes and truncations under the process's file-size limit (`ulimit -f`), through the
// system calls DbFileGuard puts in SQLite's place: one that would make the file end beyond the
// limit fails (EFBIG) instead of ending the process with SIGXFSZ, at any offset, also beyond 2 and
// 4 GiB in a 32-bit process, whose SQLite passes 64-bit offsets.

#include "ChildProcess.h"
#include "DbFileGuard.h"
#include "TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace db_write_size_limit_test
{

// The calls as SQLite makes them: it builds itself with 64-bit file offsets on every platform.
using SqlitePwrite = ssize_t (*)(int, const void*, size_t, std::int64_t);
using SqliteTruncate = int (*)(int, std::int64_t);

constexpr long long limitBytes = 1 << 20;

// args: path, "pwrite" or "ftruncate", offset (the write's first byte, or the new size).
// 0 done, 1 refused with EFBIG, 2 otherwise; a SIGXFSZ ends the child.
const nelvo::test::ChildRole writesUnderLimit(
    "DbWriteSizeLimit.WritesUnderLimit",
    [](const std::vector<std::string>& args)
    {
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        Nelvo::DbFileGuard::Install();
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        const int fd = ::open(args[0].c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (unix == nullptr || fd < 0)
            return 3;
        const std::int64_t offset = std::stoll(args[2]);
        int result = 0;
        if (args[1] == "pwrite")
            result = reinterpret_cast<SqlitePwrite>(unix->xGetSystemCall(unix, "pwrite"))(fd, "x", 1, offset) == 1
                         ? 0
                         : -1;
        else
            result = reinterpret_cast<SqliteTruncate>(unix->xGetSystemCall(unix, "ftruncate"))(fd, offset);
        if (result == 0)
            return 0;
        return errno == EFBIG ? 1 : 2;
    });

TEST(DbWriteSizeLimit, AWriteEndingBeyondTheLimitFailsAtAnyOffset)
{
    struct Case
    {
        const char* call;
        long long offset;
        const char* end;
    };
    constexpr long long gib = 1LL << 30;
    for (const Case& c : {Case{"pwrite", limitBytes - 1, "exit 0"}, Case{"pwrite", limitBytes, "exit 1"},
                          Case{"pwrite", 3 * gib, "exit 1"}, Case{"pwrite", 4 * gib + 10, "exit 1"},
                          Case{"ftruncate", limitBytes, "exit 0"}, Case{"ftruncate", limitBytes + 1, "exit 1"},
                          Case{"ftruncate", 4 * gib + 10, "exit 1"}})
    {
        SCOPED_TRACE(std::string(c.call) + " at " + std::to_string(c.offset));
        nelvo::test::TempFolder t;
        nelvo::test::ChildProcess child("DbWriteSizeLimit.WritesUnderLimit",
                                        {(t.path() / "Presets.db").string(), c.call, std::to_string(c.offset)});
        EXPECT_EQ(c.end, child.waitForEnd());
    }
}

} // namespace db_write_size_limit_test
