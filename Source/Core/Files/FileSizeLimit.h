#pragma once

#include <cstdint>

#include <sys/resource.h>

// The process's limit on the size of the files it writes (RLIMIT_FSIZE, `ulimit -f`). A write
// that would end beyond it is never handed to the system: the system would stop it with SIGXFSZ,
// whose default action ends the whole host, and a plug-in must not change how the host's process
// takes signals. Such a write fails instead, as one on a full disk. The limit is read at each
// check: the host may change it at any time.
class FileSizeLimit
{
public:
    // Whether a file may hold bytes up to (not including) the offset end.
    static bool Allows(std::uint64_t end)
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return true;
        return end <= static_cast<std::uint64_t>(limit.rlim_cur);
    }
};
