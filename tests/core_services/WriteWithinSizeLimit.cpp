#include "WriteWithinSizeLimit.h"

#include "CapturingLogger.h"
#include "SLogEntry.h"

#include <sys/resource.h>

int nelvo::test::WriteWithinSizeLimit(const std::string& limitText, std::uint16_t instance,
                                      const std::function<bool()>& write)
{
    // SIGXFSZ is left as a host leaves it (its default ends the process): a write beyond the
    // limit must fail without raising it.
    const auto bytes = static_cast<rlim_t>(std::stoll(limitText));
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    CapturingLogger log(instance);
    const bool written = write();
    bool warned = false;
    for (const auto& entry : log.entries)
        warned = warned || (entry.level == SLogEntry::Warning && entry.text.contains("could not be written"));
    if (written && !warned)
        return 0;
    return !written && warned ? 1 : 2;
}
