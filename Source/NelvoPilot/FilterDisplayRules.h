#pragma once

#include "CDbAuthor.h"
#include "CDbBank.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "CPresetFilter.h"
#include "SRating.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The control bar's filter display as rules over the preset filter state and the filter lists:
// which of the eight filter types the selection makes, which texts the filter controls show, when
// the filter's Prev and Next buttons can step, and how a single filter item steps on.
class FilterDisplayRules
{
public:
    enum Type : std::uint8_t
    {
        Unfiltered = 0,
        Internal = 1,
        Tag = 2,
        Rating = 3,
        Search = 4,
        Author = 5,
        Bank = 6,
        Combined = 7
    };

    // What decides the Prev and Next buttons of a filter type.
    enum class Buttons
    {
        Disable, // both disabled
        Keep,    // left as they are
        ForTags, // the rule of a single tag, rating or author (EnableForCounts)
        ForRatings,
        ForAuthors,
        ForBanks // enabled exactly when the banks list holds more than one row
    };

    // The filter type of the selection; writes the single filter items (tagItem ... bankItem) of
    // the filter state. previousType decides whether the combined type disables the buttons.
    static Type DeriveType(CPresetFilter& filter, std::uint8_t previousType, Buttons& buttons);

    // Whether at least two counts are not 0 (stops at the second).
    static bool TwoWithPresets(const std::vector<long long>& counts);

    struct Texts
    {
        bool captionShown = false; // the caption goes on the filter-info button
        juce::String caption;      // its text (may be empty: nothing to compose)
        juce::String text;         // the filter display's text; empty: keep the display as it is
    };

    // The caption and text of a filter type. captionWidth is the filter-info button's width, or
    // -1 when it is hidden.
    static Texts Compose(std::uint8_t type, const CPresetFilter& filter,
                         const std::vector<Nelvo::CDbTagGroup>& tagGroups,
                         const std::vector<Nelvo::CDbTag>& tags, const std::vector<Nelvo::SRating>& ratings,
                         const std::vector<Nelvo::CDbAuthor>& authors,
                         const std::vector<Nelvo::CDbBank>& banks, int captionWidth);

    // Moves a single filter item from current (-1: none) through a list of length entries:
    // firstStep on the first attempt, then 1. presetCount (null: never skip) names entries to
    // skip; select makes an entry the filter's item and answers whether the presets list then
    // holds presets. After one pass without a result the original item is put back (when one
    // was selected and something else was tried). Returns the chosen index or -1.
    static std::int64_t StepItem(std::uint16_t instance, std::int64_t current, std::int64_t length,
                                 bool previous, std::int64_t firstStep,
                                 const std::function<long long(std::int64_t)>& presetCount,
                                 const std::function<bool(std::int64_t)>& select);
};

// Splits selected tag rows into tag IDs and, for the "no tag of this group" rows (tag ID 0),
// tag-group IDs. Rows beyond the list are skipped.
void CollectSelectedTagIds(CPresetFilter::Ids& tagIds, CPresetFilter::Ids& excludedTagGroups,
                           const CPresetFilter::Rows& selectedTagRows,
                           const std::vector<Nelvo::CDbTag>& tags);

// After the tags list was filled again: the filter's tag rows become the rows of the listed tags
// whose IDs it holds (and the "no tag of this group" rows of its excluded groups), and its ID sets
// keep only what is listed, so that the list, the bar and the query agree. True when the ID sets
// changed.
bool SelectListedTags(CPresetFilter& filter, const std::vector<Nelvo::CDbTag>& tags);

// The rows of list whose records have IDs that ids holds; returns those IDs. The IDs stay as they
// are: a record that a list does not show (yet) is still chosen.
template <typename Record>
CPresetFilter::Ids RowsOfIds(CPresetFilter::Rows& rows, const CPresetFilter::Ids& ids,
                             const std::vector<Record>& list)
{
    rows.clear();
    CPresetFilter::Ids listed;
    for (std::size_t row = 0; row < list.size(); ++row)
        if (ids.count(list[row].ID) != 0)
        {
            rows.insert(row);
            listed.insert(list[row].ID);
        }
    return listed;
}

// After a list of records with IDs (tag groups, authors, banks) was filled again: rows become the
// rows of the records whose IDs ids holds, and ids keeps only the listed ones, so that the list's
// highlight, the bar's caption and the query follow the same records. True when ids changed.
template <typename Record>
bool SelectListedRows(CPresetFilter::Rows& rows, CPresetFilter::Ids& ids, const std::vector<Record>& list)
{
    CPresetFilter::Ids listed = RowsOfIds(rows, ids, list);
    const bool changed = listed != ids;
    ids = std::move(listed);
    return changed;
}

// After the tag-groups list was filled again: the filter's tag-group rows become the rows of the
// groups whose IDs it holds, and its ID set keeps only the listed groups.
void SelectListedTagGroups(CPresetFilter& filter, const std::vector<Nelvo::CDbTagGroup>& groups);

// After the authors and banks lists were filled again: the same for the filter's authors and banks.
void SelectListedAuthorsAndBanks(CPresetFilter& filter, const std::vector<Nelvo::CDbAuthor>& authors,
                                 const std::vector<Nelvo::CDbBank>& banks);
