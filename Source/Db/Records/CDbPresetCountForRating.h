#pragma once

#include "SRating.h"

#include <vector>

namespace Nelvo
{

// One row of the count of presets per rating: ID is the rating, Count the number of presets
// with it (PresetsCount stays 0 in these rows).
class CDbPresetCountForRating : public SRating
{
public:
    using SRating::SRating;

    // Gives each rating its count from rows (0 for a rating that no row names).
    static void ApplyTo(const std::vector<CDbPresetCountForRating>& rows, std::vector<SRating>& ratings)
    {
        for (auto& rating : ratings)
        {
            rating.PresetsCount = 0;
            for (const auto& row : rows)
            {
                if (row.ID == rating.ID)
                {
                    rating.PresetsCount = row.Count;
                    break;
                }
            }
        }
    }

    long long Count = 0;
};

} // namespace Nelvo
