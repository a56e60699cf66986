#pragma once

#include <cstddef>
#include <vector>

namespace Nelvo
{

// The distinct values of a list of IDs in ascending order, and for each listed ID the position
// of its value among them. IDs close together (as a library's are) are placed by their distance
// from the lowest, without sorting; others are sorted.
struct IdRanks
{
    explicit IdRanks(const std::vector<long long>& ids);

    std::vector<long long> distinct;
    std::vector<std::size_t> rankOf; // one per listed ID, in the list's order
};

} // namespace Nelvo
