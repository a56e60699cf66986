#pragma once

#include "DbParameter.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Nelvo
{

// The reference text of the filtered preset list, over the view V_Presets: its SQL text, its
// parameters and the cache slot of its shape (SlotNone for texts whose length depends on the
// number of IDs). It needs no database: the text and the parameters follow from the filter alone.
// SelectPresets sends PresetListQuery's faster text, which must return the same rows in the same
// order; the tests and the bench compare the two.
//
// The parameters may refer to the name pattern kept inside this object, so it can be neither
// copied nor moved; bind them while it lives.
class SelectPresetsQuery
{
public:
    // Why a filter is refused before any statement is built.
    enum class Refusal
    {
        None,
        BanksAndAuthors,      // a bank set and an author set at once
        BothAnded,            // TagsAnded and BankOrAuthorsAnded both true
        SeveralExcludedGroups // more than one tag group to exclude
    };

    SelectPresetsQuery(const std::set<long long>& tagIds, bool tagsAnded, const std::set<long long>& bankIds,
                       const std::set<long long>& authorIds, bool bankOrAuthorsAnded,
                       std::string_view namePattern, const std::set<long long>& ratings,
                       const std::set<long long>& excludedTagGroupIds);
    SelectPresetsQuery(const SelectPresetsQuery&) = delete;
    SelectPresetsQuery& operator=(const SelectPresetsQuery&) = delete;

    Refusal GetRefusal() const { return refusal; }
    // The context text of a refusal, empty for none.
    static const char* GetRefusalText(Refusal refusal);
    // Why the filter is refused, checked in this order; None for a filter that is served.
    static Refusal RefusalOf(const std::set<long long>& bankIds, const std::set<long long>& authorIds,
                             bool tagsAnded, bool bankOrAuthorsAnded,
                             const std::set<long long>& excludedTagGroupIds);
    // The cache slot of the filter's shape: one tag, bank, author and rating at most, and not a
    // tag together with an excluded group; SlotNone otherwise.
    static unsigned ShapeSlot(const std::set<long long>& tagIds, const std::set<long long>& bankIds,
                              const std::set<long long>& authorIds, const std::set<long long>& ratings,
                              const std::set<long long>& excludedTagGroupIds, bool withNamePattern);

    const std::string& GetSql() const { return sql; }
    const std::vector<DbParameter>& GetParameters() const { return parameters; }
    // The statement slot of the shape, or SlotNone.
    unsigned GetSlot() const { return slot; }

private:
    void Build(const std::set<long long>& tagIds, bool tagsAnded, const std::set<long long>& bankIds,
               const std::set<long long>& authorIds, bool bankOrAuthorsAnded,
               const std::set<long long>& ratings, const std::set<long long>& excludedTagGroupIds);

    Refusal refusal = Refusal::None;
    std::string namePattern;
    std::string sql;
    std::vector<DbParameter> parameters;
    unsigned slot;
};

} // namespace Nelvo
