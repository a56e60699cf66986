/*
 * Ranks a list of IDs. Dense lists go through a table indexed by distance from the lowest ID;
 * others are sorted, stripped of duplicates and searched by binary search.
 */
#include "IdRanks.h"

#include <algorithm>

namespace Nelvo
{

IdRanks::IdRanks(const std::vector<long long>& ids)
{
    rankOf.reserve(ids.size());
    if (ids.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(ids.begin(), ids.end());
    // Distances in unsigned arithmetic: any two IDs fit.
    const auto low = static_cast<unsigned long long>(*lowest);
    const auto span = static_cast<unsigned long long>(*highest) - low;
    // The table is used only while the span is below four times the list length, which bounds its
    // size. Example: for {5,9,5} the span is 4 < 12, so the table has five entries, 5 ranks 0, 9
    // ranks 1, and rankOf is {0,1,0}.
    if (span < 4 * static_cast<unsigned long long>(ids.size()))
    {
        // Each distance first marks its value, then holds the value's position.
        constexpr std::size_t absent = static_cast<std::size_t>(-1);
        // Entries start as absent, a value that no position can equal.
        std::vector<std::size_t> rankAt(static_cast<std::size_t>(span) + 1, absent);
        for (const long long id : ids)
            rankAt[static_cast<std::size_t>(static_cast<unsigned long long>(id) - low)] = 0;
        for (std::size_t offset = 0; offset < rankAt.size(); ++offset)
            if (rankAt[offset] != absent)
            {
                rankAt[offset] = distinct.size();
                distinct.push_back(static_cast<long long>(low + offset));
            }
        for (const long long id : ids)
            rankOf.push_back(rankAt[static_cast<std::size_t>(static_cast<unsigned long long>(id) - low)]);
        return;
    }
    distinct = ids;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // lower_bound gives each ID's index among the sorted, duplicate-free values.
    for (const long long id : ids)
        rankOf.push_back(static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), id)
                                                  - distinct.begin()));
}

} // namespace Nelvo
