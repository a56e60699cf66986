#pragma once

#include "CDbBaseID.h"

#include <string>

namespace Nelvo
{

// One rating (ID 0 to 5) with the number of presets that have it.
class SRating : public CDbBaseID<long long>
{
public:
    SRating() = default;
    explicit SRating(long long rating, long long presetsCount = 0)
        : CDbBaseID<long long>(rating),
          PresetsCount(presetsCount)
    {
    }

    long long PresetsCount = 0;

    // "unrated" for 0, "favorite" for 5, n stars for any other n of 1 or more, empty below 0.
    std::string ToString() const override;
    std::string GetTypeName() const override { return "rating"; }
};

} // namespace Nelvo
