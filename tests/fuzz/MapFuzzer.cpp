// libFuzzer target over the reading of the compatibility file (".map"): JUCE's JSON parser within
// OutsideTextParser's bounds, then the IDs it lists.
#include "CompatibilityMap.h"
#include "FuzzScratch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = nelvo::fuzz::WriteScratch("SynthVo.map", data, size);
    std::vector<std::int32_t> accepted;
    CompatibilityMap::Read(file, 0x4E667850, accepted);
    if (accepted.empty() || accepted.front() != 0x4E667850)
        std::abort();
    return 0;
}
