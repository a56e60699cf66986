#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/resource.h>
#include <sys/types.h>

// The process's limit on the size of the files it writes (RLIMIT_FSIZE, `ulimit -f`). A write at
// or beyond it makes the system raise SIGXFSZ, whose default action ends the whole host, and a
// plug-in must not change how the host's process takes signals. So a write that would end beyond
// the limit is not begun (Allows), and one that meets it all the same (another process made the
// file longer since, the host lowered the limit) fails as one on a full disk (WriteAll).
class FileSizeLimit
{
public:
    // Whether a file may hold bytes up to (not including) the offset end. The limit is read at each
    // check: the host may change it at any time.
    static bool Allows(std::uint64_t end)
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return true;
        return end <= static_cast<std::uint64_t>(limit.rlim_cur);
    }

    // Writes all size bytes at fd's offset (or its end, opened for appending); false with errno
    // when not all of them went out: EFBIG at the limit, ENOSPC when the system took none. The
    // system never raises SIGXFSZ against the host for it: SIGXFSZ is blocked in the calling thread
    // for each write alone, and the signal that the write raised is taken back before it is
    // unblocked, so the process's handling of signals stays as the host set it.
    static bool WriteAll(int fd, const void* data, std::size_t size);
};
