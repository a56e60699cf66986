/*
 * Takes the capabilities that bypass file permission checks (DAC override, DAC read-search and
 * owner override) out of the calling thread's effective set for the life of a WithoutFileOverride,
 * and puts them back afterwards. It reads and writes the sets with raw capget/capset calls using
 * the version 3 header, which uses two 32-bit data words; all three bits lie below 32, so only
 * word 0 is cleared. If reading or setting fails, nothing is changed and the destructor does
 * nothing.
 */
#include "FileCapabilities.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

WithoutFileOverride::WithoutFileOverride()
{
    __user_cap_data_struct data[2]{};
    if (!GetCaps(data))
        return;
    savedEffective[0] = data[0].effective;
    savedEffective[1] = data[1].effective;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    changed = SetCaps(data);
}

WithoutFileOverride::~WithoutFileOverride()
{
    __user_cap_data_struct data[2]{};
    if (!changed || !GetCaps(data))
        return;
    data[0].effective = savedEffective[0];
    data[1].effective = savedEffective[1];
    SetCaps(data);
}
