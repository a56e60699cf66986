#pragma once

#include <cstddef>
#include <utility>

namespace Nelvo
{

// Walks a list of raw listener pointers from its last entry to its first and calls fn (listener&)
// for each non-null entry. Before each call the index is lowered to the list's current size minus
// one when entries were removed meanwhile, so a listener may remove itself or other listeners while
// it is being told. The list owns nothing; List is any array with size() and operator[] (juce::Array,
// std::vector).
template <typename List, typename Fn>
void CallListenersLastToFirst (List& list, Fn&& fn)
{
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t> (list.size()) - 1; i >= 0; --i)
    {
        const auto size = static_cast<std::ptrdiff_t> (list.size());

        if (i >= size)
        {
            i = size - 1;

            if (i < 0)
                break;
        }

        if (auto* listener = list[static_cast<decltype (list.size())> (i)])
            fn (*listener);
    }
}

} // namespace Nelvo
