#pragma once

#include "DbParameter.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Nelvo
{

// The statement that SelectPresets sends for a filter: it reads the tables and their indexes
// directly instead of the one-row-per-combination view, and returns the same presets in the same
// order as SelectPresetsQuery's text (the reference the tests compare it with). Where that text
// leaves the order open (presets with equal names, a preset that several chosen banks or authors
// list), this one decides: by ID, by the smallest chosen bank and position, by the smallest chosen
// author. Each cached shape has a text of its own, in the same slot as the reference's shape.
//
// The parameters may refer to the name pattern kept inside this object, so it can be neither
// copied nor moved; bind them while it lives. Build it only for filters that SelectPresetsQuery
// does not refuse.
class PresetListQuery
{
public:
    PresetListQuery(const std::set<long long>& tagIds, bool tagsAnded, const std::set<long long>& bankIds,
                    const std::set<long long>& authorIds, bool bankOrAuthorsAnded,
                    std::string_view namePattern, const std::set<long long>& ratings,
                    const std::set<long long>& excludedTagGroupIds);
    PresetListQuery(const PresetListQuery&) = delete;
    PresetListQuery& operator=(const PresetListQuery&) = delete;

    const std::string& GetSql() const { return sql; }
    const std::vector<DbParameter>& GetParameters() const { return parameters; }
    // The statement slot of the shape, or SlotNone.
    unsigned GetSlot() const { return slot; }

private:
    std::string IdList(const std::set<long long>& ids);

    std::string namePattern;
    std::string sql;
    std::vector<DbParameter> parameters;
    unsigned slot;
};

} // namespace Nelvo
