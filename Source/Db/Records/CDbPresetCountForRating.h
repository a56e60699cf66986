#pragma once

#include "SRating.h"

namespace Nelvo
{

// One row of the count of presets per rating: ID is the rating, Count the number of presets
// with it (PresetsCount stays 0 in these rows).
class CDbPresetCountForRating : public SRating
{
public:
    using SRating::SRating;

    long long Count = 0;
};

} // namespace Nelvo
