/*
 * Turns a rating ID into the text shown for it.
 */
#include "SRating.h"

namespace Nelvo
{

std::string SRating::ToString() const
{
    if (ID < 0)
        return {};
    if (ID == 0)
        return "unrated";
    if (ID == 5)
        return "favorite";
    // For example, ID 3 gives "***".
    return std::string(static_cast<std::size_t>(ID), '*');
}

} // namespace Nelvo
