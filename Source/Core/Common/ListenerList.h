#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Nelvo
{

// Walks a list of raw listener pointers from its last entry to its first and calls fn (listener&)
// for each non-null entry. Before each call the index is lowered to the list's current size minus
// one when entries were removed meanwhile, so a listener may remove itself or other listeners while
// it is being told. A listener removed before its turn is not told; a listener that removals have
// shifted down onto a lower index is not told a second time; listeners added during the walk are
// not told. The list owns nothing; List is any array with size() and operator[] (juce::Array,
// std::vector).
template <typename List, typename Fn>
void CallListenersLastToFirst(List& list, Fn&& fn)
{
    using Index = decltype(list.size());
    std::vector<const void*> told;

    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i)
    {
        const auto size = static_cast<std::ptrdiff_t>(list.size());

        if (i >= size)
            i = size - 1;

        // Removals shift the entries above them down; skip those that were told already.
        while (i >= 0
               && std::find(told.begin(), told.end(), static_cast<const void*>(list[static_cast<Index>(i)]))
                      != told.end())
            --i;

        if (i < 0)
            break;

        if (auto* listener = list[static_cast<Index>(i)])
        {
            if (told.capacity() == 0)
                told.reserve(static_cast<std::size_t>(size));

            told.push_back(listener);
            fn(*listener);
        }
    }
}

} // namespace Nelvo
