#pragma once

// Lets the calling thread meet file permissions as any user does, also when the tests run as
// root: while it lives, the thread's effective capabilities lack the overrides of read, write and
// search rights and of ownership (the permitted ones stay, so they come back at its end). Only the
// calling thread changes (the raw system call, not libc's process-wide form).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nelvo::test
{
class WithoutFileRightsOverride
{
public:
    WithoutFileRightsOverride()
    {
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        active = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    ~WithoutFileRightsOverride()
    {
        if (active)
            ::syscall(SYS_capset, &header, saved);
    }
    WithoutFileRightsOverride(const WithoutFileRightsOverride&) = delete;
    WithoutFileRightsOverride& operator=(const WithoutFileRightsOverride&) = delete;

    // Whether the rights now hold for this thread.
    bool active = false;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
};
} // namespace nelvo::test
