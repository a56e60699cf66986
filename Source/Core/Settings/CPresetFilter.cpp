/*
 * Builds the escaped LIKE pattern for a preset name search.
 */
#include "CPresetFilter.h"

std::string CPresetFilter::MakeNamePattern(const std::string& searchText)
{
    if (searchText.empty())
        return {};

    std::string pattern("%");
    // Worst case: every character escaped, plus two wildcards.
    pattern.reserve(searchText.size() * 2 + 2);

    for (const char c : searchText)
    {
        // Example: "50%_x" becomes "%50\%\_x%".
        if (c == '\\' || c == '%' || c == '_')
            pattern += '\\';

        pattern += c;
    }

    pattern += '%';
    return pattern;
}
