/*
 * Drives the filter half of the bar: it keeps the filter kind (tag, rating, author or bank) and
 * the filter text in step with `presetFilter`, enables the step buttons and steps the filter to a
 * neighbouring item. `UpdateFilterType` derives the kind and the button state, then always ends in
 * `UpdateFilterText`. The database list callbacks all lead to `FilterListChanged`, which maps the
 * selected author and bank rows again from their IDs. Stepping rewrites `presetFilter`'s ID sets,
 * refreshes the presets through the picker or `RefreshDbPresets`, and may then load a preset. The
 * color-bar methods fill `presetColorItems` and `itemColors` from `options->colorBarSource`.
 */
#include "NelvoPilot.h"

#include "COptions.h"
#include "FilterDisplayRules.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PresetPicker.h"

namespace
{
// Keeps row order, so entry i of the result is the count of row i, e.g. rows with counts 4, 0, 9
// give {4, 0, 9}; no rows give an empty vector.
template <typename Row>
std::vector<long long> countsOf(const std::vector<Row>& rows)
{
    std::vector<long long> counts;
    counts.reserve(rows.size());
    for (const auto& row : rows)
        counts.push_back(row.PresetsCount);
    return counts;
}
} // namespace

bool NelvoPilot::UpdateFilterType()
{
    // Starts as Keep, so the buttons stay as they are unless `DeriveType` sets another value.
    FilterDisplayRules::Buttons buttons = FilterDisplayRules::Buttons::Keep;
    filterType = FilterDisplayRules::DeriveType(*presetFilter, filterType, buttons);
    switch (buttons)
    {
        case FilterDisplayRules::Buttons::Disable:
            filterPrevButton.setEnabled(false);
            filterNextButton.setEnabled(false);
            break;
        case FilterDisplayRules::Buttons::ForTags: UpdateFilterButtonsForTags(); break;
        case FilterDisplayRules::Buttons::ForRatings: UpdateFilterButtonsForRatings(); break;
        case FilterDisplayRules::Buttons::ForAuthors: UpdateFilterButtonsForAuthors(); break;
        case FilterDisplayRules::Buttons::ForBanks:
            // Banks enable stepping whenever there is more than one bank, with no look at preset
            // counts, unlike the three kinds above.
            filterPrevButton.setEnabled(banks->Rows.size() > 1);
            filterNextButton.setEnabled(banks->Rows.size() > 1);
            break;
        case FilterDisplayRules::Buttons::Keep: break;
    }
    // The result says only whether the shown filter text changed.
    return UpdateFilterText();
}

bool NelvoPilot::UpdateFilterText()
{
    // -1 is passed when the info button is hidden; otherwise `Compose` gets its current width.
    const int captionWidth = filterInfoButton.isVisible() ? filterInfoButton.getWidth() : -1;
    const auto texts = FilterDisplayRules::Compose(filterType, *presetFilter, tagGroups->Rows, tags->Rows,
                                                   ratings, authors->Rows, banks->Rows, captionWidth);
    // The caption is set only when `Compose` reports it as shown.
    if (texts.captionShown)
        SetText(filterInfoButton, texts.caption);
    // An empty text keeps the old one, and an equal text skips `setText`; both answer false.
    if (texts.text.isEmpty() || texts.text == filterDisplay.getText())
        return false;
    filterDisplay.setText(texts.text, juce::dontSendNotification);
    return true;
}

// Each of the four list callbacks ignores the ID set and passes only the list's type name on.
void NelvoPilot::ListFilled(const std::string& typeName, const std::set<long long>&)
{
    FilterListChanged(typeName);
}

void NelvoPilot::ItemAddedToList(const Nelvo::IDbContainerSimpleListener::Item& item,
                                 const std::set<long long>&)
{
    FilterListChanged(item.GetTypeName());
}

void NelvoPilot::ItemRemovedFromList(const Nelvo::IDbContainerSimpleListener::Item& item,
                                     const std::set<long long>&)
{
    FilterListChanged(item.GetTypeName());
}

void NelvoPilot::ItemModifiedInList(const Nelvo::IDbContainerSimpleListener::Item& item,
                                    const Nelvo::IDbContainerSimpleListener::Item&, std::uint64_t)
{
    FilterListChanged(item.GetTypeName());
}

void NelvoPilot::FilterListChanged(const std::string& typeName)
{
    // The callbacks can arrive while there is no filter; then nothing, not even the text, is
    // updated.
    if (presetFilter == nullptr)
        return;
    auto& f = *presetFilter;
    // Only the author and bank lists have their selected rows mapped again from the stored IDs;
    // any other list only refreshes the text.
    if (typeName == authors->GetTypeName())
        RowsOfIds(f.selectedAuthorRows, f.authorIds, authors->Rows);
    else if (typeName == banks->GetTypeName())
        RowsOfIds(f.selectedBankRows, f.bankIds, banks->Rows);
    UpdateFilterText();
}

void NelvoPilot::UpdateFilterButtonsFor(std::uint8_t type, const CPresetFilter::Rows& rows,
                                        const std::vector<long long>& counts)
{
    // The buttons are touched only while the filter shows this kind with exactly one selected row;
    // with two selected tags, for example, they keep their state.
    if (filterType != type || rows.size() != 1)
        return;
    // Both buttons share the one answer `TwoWithPresets` gives over every item's count.
    const bool canStep = FilterDisplayRules::TwoWithPresets(counts);
    filterPrevButton.setEnabled(canStep);
    filterNextButton.setEnabled(canStep);
}

void NelvoPilot::UpdateFilterButtonsForTags()
{
    UpdateFilterButtonsFor(FilterDisplayRules::Tag, presetFilter->selectedTagRows, countsOf(tags->Rows));
}

void NelvoPilot::UpdateFilterButtonsForRatings()
{
    UpdateFilterButtonsFor(FilterDisplayRules::Rating, presetFilter->selectedRatingRows, countsOf(ratings));
}

// With a picker, its ratings chooser does the recount; without one, the database is asked
// directly.
void NelvoPilot::UpdateRatingCounts()
{
    if (presetPicker != nullptr)
    {
        presetPicker->updateRatingsChooser(true);
        return;
    }
    // A closed presets file leaves the rating counts as they are.
    if (db->Handle == nullptr)
        return;
    std::vector<Nelvo::CDbPresetCountForRating> counts;
    DbError error;
    if (db->SelectPresetCountForRatings(counts, error))
    {
        Nelvo::CDbPresetCountForRating::ApplyTo(counts, ratings);
        return;
    }
    // On failure the counts stay unchanged and only the error is logged.
    const std::string text =
        "In 'NelvoPilot::UpdateRatingCounts' 'SelectPresetCountForRatings' failed with the following error: "
        + error.ToString();
    LogError(text.c_str(), instanceId);
}

void NelvoPilot::UpdateFilterButtonsForAuthors()
{
    UpdateFilterButtonsFor(FilterDisplayRules::Author, presetFilter->selectedAuthorRows,
                           countsOf(authors->Rows));
}

void NelvoPilot::SelectNextOrPreviousFilterItem(bool previous)
{
    auto& f = *presetFilter;
    CPresetFilter::Rows* rows = nullptr;
    std::int64_t length = 0;
    // Stays empty for banks, so no preset counts are given to `StepItem` for them.
    std::function<long long(std::int64_t)> presetCount;
    switch (filterType)
    {
        case FilterDisplayRules::Tag:
            rows = &f.selectedTagRows, length = static_cast<std::int64_t>(tags->Rows.size());
            presetCount = [this](std::int64_t i)
            { return tags->Rows[static_cast<std::size_t>(i)].PresetsCount; };
            break;
        case FilterDisplayRules::Rating:
            rows = &f.selectedRatingRows, length = static_cast<std::int64_t>(ratings.size());
            presetCount = [this](std::int64_t i)
            { return ratings[static_cast<std::size_t>(i)].PresetsCount; };
            break;
        case FilterDisplayRules::Author:
            rows = &f.selectedAuthorRows, length = static_cast<std::int64_t>(authors->Rows.size());
            presetCount = [this](std::int64_t i)
            { return authors->Rows[static_cast<std::size_t>(i)].PresetsCount; };
            break;
        case FilterDisplayRules::Bank:
            rows = &f.selectedBankRows, length = static_cast<std::int64_t>(banks->Rows.size());
            break;
        default: return;
    }
    // An empty list for this kind has nothing to step to.
    if (length == 0)
        return;

    const bool database = f.mode == 0;
    // Copied before `select` resets the current row, so the new list can later open near the same
    // position.
    const auto remembered = database ? f.currentDatabaseRow : f.currentInternalRow;
    // -1 when nothing of this kind is selected; otherwise the first selected row.
    const std::int64_t current = rows->empty() ? -1 : static_cast<std::int64_t>(*rows->begin());
    const std::uint8_t type = filterType;

    // Makes entry i the kind's only item, rebuilds its query set and refreshes the presets;
    // answers whether the list of the current mode then holds presets.
    auto select = [&, rows, type](std::int64_t i)
    {
        *rows = {static_cast<CPresetFilter::Row>(i)};
        // The current value of `type` is captured by value, while `f`, the lists and `database`
        // are used by reference.
        const auto row = static_cast<std::size_t>(i);
        switch (type)
        {
            case FilterDisplayRules::Tag:
                // Tags rebuild their IDs from every selected tag row, which also refills the
                // excluded tag groups; the other kinds replace their ID set with the one chosen
                // ID.
                CollectSelectedTagIds(f.tagIds, f.excludedTagGroupIds, f.selectedTagRows, tags->Rows);
                break;
            case FilterDisplayRules::Rating: f.ratings = {ratings[row].ID}; break;
            case FilterDisplayRules::Author: f.authorIds = {authors->Rows[row].ID}; break;
            // Reached only for Bank, as the outer switch returns for any other kind.
            default: f.bankIds = {banks->Rows[row].ID}; break;
        }
        (database ? f.currentDatabaseRow : f.currentInternalRow).reset();
        // The old preset selection would point into the previous list, so it is cleared before the
        // refresh.
        f.selectedPresetRows.clear();
        if (IsPickerVisible())
            presetPicker->updatePresetsChooser(false, false);
        else
            RefreshDbPresets(false);
        return !(database ? dbPresets.empty() : internalPresets.empty());
    };

    // A negative result means no item was chosen; the text is refreshed either way.
    const std::int64_t chosen = FilterDisplayRules::StepItem(
        instanceId, current, length, previous,
        FilterStepFor(juce::ModifierKeys::getCurrentModifiersRealtime()), presetCount, select);
    if (chosen < 0)
    {
        UpdateFilterText();
        return;
    }
    UpdateFilterText();

    // If the refresh already set a current row, no preset is loaded here.
    const auto& found = database ? f.currentDatabaseRow : f.currentInternalRow;
    if (found.has_value())
        return;
    const std::size_t listLength = database ? dbPresets.size() : internalPresets.size();
    // The remembered row is capped at the new list's last entry, e.g. remembered 7 in a list of 3
    // gives row 2; with no remembered row, the first entry is loaded.
    const CPresetFilter::Row row =
        remembered.has_value() ? juce::jmin<CPresetFilter::Row>(*remembered, listLength - 1) : 0;
    if (database)
        LoadDbPresetIntoVST(row);
    else
        SelectInternalProgram(static_cast<std::int64_t>(row));
}

// Appends in filter order and stops at the first row past the end of the table, logging it and
// answering false; entries found before it stay in `groups`.
bool NelvoPilot::GetFilterTagGroups(std::vector<Nelvo::CDbTagGroup>& groups)
{
    for (const auto row : presetFilter->selectedTagGroupRows)
    {
        if (row >= tagGroups->Rows.size())
        {
            const std::string text =
                "Too big index for tag groups table stored in filter: Index = " + std::to_string(row)
                + " and current tag groups table size = " + std::to_string(tagGroups->Rows.size()) + ".";
            LogInternalError(text.c_str(), instanceId, __FILE__, __LINE__);
            return false;
        }
        groups.push_back(tagGroups->Rows[static_cast<std::size_t>(row)]);
    }
    return true;
}

// Only when every stored row is valid are the tags narrowed to these groups and refreshed.
bool NelvoPilot::UpdateTagsForFilterTagGroups()
{
    std::vector<Nelvo::CDbTagGroup> groups;
    if (!GetFilterTagGroups(groups))
        return false;
    tags->TagGroupFilter = groups;
    tags->Refresh();
    return true;
}

void NelvoPilot::UpdateColorBarPresets()
{
    // Cleared first, so "none" or a closed file leaves no colored presets.
    presetColorItems.clear();
    const auto source = options->colorBarSource;
    if (source == COptions::colorBarNone || db->Handle == nullptr)
        return;
    DbError error;
    if (source == COptions::colorBarAuthors)
        db->SelectPresetsForColoring(SlotSelectPresetsForColoringAuthors, presetColorItems, error);
    else if (source == COptions::colorBarBanks)
        db->SelectPresetsForColoring(SlotSelectPresetsForColoringBanks, presetColorItems, error);
    else
        db->SelectPresetsForColoring(SlotSelectPresetsForColoringTags, presetColorItems, error, source);
}

// Queries only when the given group is the configured color source; it answers true once the query
// has been issued, whatever its error.
bool NelvoPilot::UpdateColorBarPresetsForTagGroup(std::int64_t tagGroupId)
{
    if (tagGroupId != options->colorBarSource || db->Handle == nullptr)
        return false;
    DbError error;
    db->SelectPresetsForColoring(SlotSelectPresetsForColoringTags, presetColorItems, error, tagGroupId);
    return true;
}

void NelvoPilot::FillItemColorMap()
{
    itemColors.clear();
    const auto source = options->colorBarSource;
    // Rows without a color or with ID 0 are skipped, and a later row with the same ID overwrites
    // an earlier one.
    auto take = [this](const auto& rows)
    {
        for (const auto& row : rows)
            if (row.Color.has_value() && row.ID != 0)
                itemColors[row.ID] = juce::Colour(static_cast<juce::uint32>(*row.Color));
    };
    if (source == COptions::colorBarAuthors)
        take(authors->Rows);
    else if (source == COptions::colorBarBanks)
        take(banks->Rows);
    else if (source != COptions::colorBarNone && db->Handle != nullptr)
    {
        std::vector<Nelvo::CDbTag> all;
        DbError error;
        if (db->SelectTags(all, error))
            take(all);
    }
}

void NelvoPilot::SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour)
{
    if (!colour.has_value() || itemId == 0)
        return;
    // Only IDs already in the map are updated; an unknown ID is not added.
    if (const auto it = itemColors.find(itemId); it != itemColors.end())
        it->second = *colour;
}
