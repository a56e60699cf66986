// The write of one of our files (local settings, layout) in a child process whose files may not
// grow beyond a size, as on a full disk.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace nelvo::test
{
struct SizeLimitCase
{
    const char* what;
    long long sizeLimit;
    const char* exit; // of the writing child: see WriteWithinSizeLimit
    bool replaced;
};

// Room for the whole file, and room for only shortLimit bytes of it.
inline std::array<SizeLimitCase, 2> SizeLimitCases(long long shortLimit)
{
    return {{{"room for the file", 1 << 20, "exit 0", true},
             {"room for a part of it", shortLimit, "exit 1", false}}};
}

// In the child: limits the process's files to limitText bytes (SIGXFSZ keeps its default action,
// which ends the process), then runs write with a log of
// instance. 0 when write succeeded and nothing was logged, 1 when it failed and a warning said the
// file "could not be written", 2 otherwise, 3 when the limit could not be set.
int WriteWithinSizeLimit(const std::string& limitText, std::uint16_t instance,
                         const std::function<bool()>& write);
} // namespace nelvo::test
