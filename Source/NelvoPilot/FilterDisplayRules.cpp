/*
 * Classifies the preset filter's selections into one display type, composes the caption and text
 * for that type, steps through list entries, and keeps the selected tag rows and tag ids
 * consistent. DeriveType fills the filter's item fields that Compose and the buttons depend on.
 * Tag rows with ID 0 stand for a whole tag group to exclude.
 */
#include "FilterDisplayRules.h"

#include "NelvoPilot.h"

namespace
{
juce::String fromUtf8(const std::string& text)
{
    // The explicit length keeps the whole text, even past an embedded zero byte.
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// The smallest selected row when it lies within a list of length entries.
bool firstRowWithin(const CPresetFilter::Rows& rows, std::size_t length, std::size_t& row)
{
    // Only the first row is checked; when it is past the list's end, row is left unchanged and
    // false is returned.
    if (rows.empty() || *rows.begin() >= length)
        return false;
    row = static_cast<std::size_t>(*rows.begin());
    return true;
}

CPresetFilter::OptionalRow smallest(const CPresetFilter::Rows& rows)
{
    // An empty selection gives an empty optional.
    return rows.empty() ? CPresetFilter::OptionalRow() : CPresetFilter::OptionalRow(*rows.begin());
}
} // namespace

FilterDisplayRules::Type FilterDisplayRules::DeriveType(CPresetFilter& filter, std::uint8_t previousType,
                                                        Buttons& buttons)
{
    // In internal mode (mode not 0) no selection counts, and only one of authors or banks counts,
    // chosen by authorsInsteadOfBanks.
    const bool internal = filter.mode != 0;
    const std::size_t t = internal ? 0 : filter.selectedTagRows.size();
    const std::size_t r = internal ? 0 : filter.selectedRatingRows.size();
    const std::size_t a = internal || !filter.authorsInsteadOfBanks ? 0 : filter.selectedAuthorRows.size();
    const std::size_t b = internal || filter.authorsInsteadOfBanks ? 0 : filter.selectedBankRows.size();
    const bool s = !internal && !filter.searchText.empty();

    // All items are cleared first, so only the kinds chosen below keep one.
    filter.tagItem.reset();
    filter.ratingItem.reset();
    filter.searchItem.reset();
    filter.authorItem.reset();
    filter.bankItem.reset();

    const std::size_t others = t + r + a + b;
    // No selection and no search text: Internal or Unfiltered, with the buttons off.
    if (others == 0 && !s)
    {
        buttons = Buttons::Disable;
        return internal ? Internal : Unfiltered;
    }
    if (!s && others == 1)
    {
        if (t == 1)
        {
            filter.tagItem = smallest(filter.selectedTagRows);
            buttons = Buttons::ForTags;
            return Tag;
        }
        if (r == 1)
        {
            filter.ratingItem = smallest(filter.selectedRatingRows);
            buttons = Buttons::ForRatings;
            return Rating;
        }
        if (a == 1)
        {
            filter.authorItem = smallest(filter.selectedAuthorRows);
            buttons = Buttons::ForAuthors;
            return Author;
        }
        // others is 1 and t, r and a are 0 here, so the one row must be a bank.
        filter.bankItem = smallest(filter.selectedBankRows);
        buttons = Buttons::ForBanks;
        return Bank;
    }
    if (s && others == 0)
    {
        filter.searchItem = 0;
        buttons = Buttons::Disable;
        return Search;
    }

    // Several kinds, or several rows of one kind: each kind's smallest row, whatever the tab.
    filter.tagItem = smallest(filter.selectedTagRows);
    filter.ratingItem = smallest(filter.selectedRatingRows);
    filter.authorItem = smallest(filter.selectedAuthorRows);
    filter.bankItem = smallest(filter.selectedBankRows);
    if (s)
        filter.searchItem = 0;
    // Example: two tag rows, or one tag row plus search text, give Combined; the buttons are kept
    // only if the previous type was Combined too.
    buttons = previousType == Combined ? Buttons::Keep : Buttons::Disable;
    return Combined;
}

bool FilterDisplayRules::TwoWithPresets(const std::vector<long long>& counts)
{
    int found = 0;
    for (const long long count : counts)
        if (count != 0 && ++found == 2)
            return true;
    return false;
}

FilterDisplayRules::Texts FilterDisplayRules::Compose(
    std::uint8_t type, const CPresetFilter& filter, const std::vector<Nelvo::CDbTagGroup>& tagGroups,
    const std::vector<Nelvo::CDbTag>& tags, const std::vector<Nelvo::SRating>& ratings,
    const std::vector<Nelvo::CDbAuthor>& authors, const std::vector<Nelvo::CDbBank>& banks, int captionWidth)
{
    Texts texts;
    // Example: a width of 30 shows the short caption "F:"; 60 shows "Filter:"; 8 shows none and
    // puts a prefix before the text.
    texts.captionShown = captionWidth > 10;
    const bool shortCaption = captionWidth < 50;

    // longCaption, shortCaption, the text, the prefix that stands for the caption when none shows.
    juce::String longText, shortText, value, prefix, suffix;
    std::size_t row = 0;
    switch (type)
    {
        case Unfiltered: longText = "Filter:", shortText = "F:", value = "unfiltered"; break;
        case Internal: longText = "Bank:", shortText = "B:", value = "internal", suffix = " bank"; break;
        case Tag:
        {
            // A selected row outside the list gives empty texts, with only captionShown set.
            if (!firstRowWithin(filter.selectedTagRows, tags.size(), row))
                return texts;
            const auto& tag = tags[row];
            juce::String group;
            for (const auto& g : tagGroups)
                if (g.ID == tag.TagGroupID)
                {
                    group = fromUtf8(g.Name);
                    break;
                }
            if (group.isEmpty())
                longText = "Tag:", shortText = "T:";
            else
                longText = group + ":", shortText = group.substring(0, 1) + ":";
            value = fromUtf8(tag.Name);
            prefix = shortText + " ";
            break;
        }
        case Rating:
            if (!firstRowWithin(filter.selectedRatingRows, ratings.size(), row))
                return texts;
            longText = "Rating:", shortText = "R:", value = fromUtf8(ratings[row].ToString()), prefix = "R: ";
            break;
        case Search:
            longText = "Search:", shortText = "S:", value = fromUtf8(filter.searchText), prefix = "S: ";
            break;
        case Author:
            if (!firstRowWithin(filter.selectedAuthorRows, authors.size(), row))
                return texts;
            longText = "Author:", shortText = "A:", value = fromUtf8(authors[row].Name), prefix = "A: ";
            break;
        case Bank:
            if (!firstRowWithin(filter.selectedBankRows, banks.size(), row))
                return texts;
            longText = "Bank:", shortText = "B:", value = fromUtf8(banks[row].Name), prefix = "B: ";
            break;
        default: longText = "Filter:", shortText = "F:", value = "combined", suffix = " filter"; break;
    }

    if (texts.captionShown)
    {
        texts.caption = shortCaption ? shortText : longText;
        texts.text = value;
    }
    else
    {
        // Types without a prefix add a suffix instead, e.g. "internal bank" or "combined filter";
        // Unfiltered shows just "unfiltered".
        texts.text = prefix + value + suffix;
    }
    return texts;
}

std::int64_t FilterDisplayRules::StepItem(std::uint16_t instance, std::int64_t current, std::int64_t length,
                                          bool previous, std::int64_t firstStep,
                                          const std::function<long long(std::int64_t)>& presetCount,
                                          const std::function<bool(std::int64_t)>& select)
{
    std::int64_t index = current;
    std::int64_t step = firstStep;
    bool tried = false;
    // One pass over the list at most: a list whose entries all hold no presets ends here.
    for (std::int64_t attempt = 0; attempt < length; ++attempt, step = 1)
    {
        // The first move uses firstStep and every later one 1; the new index comes from
        // CheckControlIndex.
        const std::int64_t next =
            NelvoPilot::CheckControlIndex(instance, false, index, length, previous, step);
        // The walk stops on a negative index, on no movement, or on coming back to the start.
        if (next < 0 || next == index || next == current)
            break;
        index = next;
        // With a presetCount function, entries that hold no presets are skipped without a select
        // call.
        if (presetCount && presetCount(next) == 0)
            continue;
        tried = true;
        if (select(next))
            return next;
    }
    // When a select call was made but none succeeded, the starting entry is selected again and -1
    // is returned.
    if (tried && current >= 0)
        select(current);
    return -1;
}

void CollectSelectedTagIds(CPresetFilter::Ids& tagIds, CPresetFilter::Ids& excludedTagGroups,
                           const CPresetFilter::Rows& selectedTagRows, const std::vector<Nelvo::CDbTag>& tags)
{
    tagIds.clear();
    excludedTagGroups.clear();
    for (const auto row : selectedTagRows)
    {
        // Rows past the tag list are ignored.
        if (row >= tags.size())
            continue;
        const auto& tag = tags[static_cast<std::size_t>(row)];
        // A tag with ID 0 stands for its group: the group goes to the excluded set.
        if (tag.ID != 0)
            tagIds.insert(tag.ID);
        else
            excludedTagGroups.insert(tag.TagGroupID);
    }
}

bool SelectListedTags(CPresetFilter& filter, const std::vector<Nelvo::CDbTag>& tags)
{
    // Selected rows are rebuilt in list order from the ids and excluded groups.
    filter.selectedTagRows.clear();
    for (std::size_t row = 0; row < tags.size(); ++row)
    {
        const auto& tag = tags[row];
        if ((tag.ID != 0 && filter.tagIds.count(tag.ID) != 0)
            || (tag.ID == 0 && filter.excludedTagGroupIds.count(tag.TagGroupID) != 0))
            filter.selectedTagRows.insert(row);
    }
    CPresetFilter::Ids tagIds, excluded;
    // The ids are then rebuilt from those rows, so ids whose tags are not in the list drop out:
    // tagIds {3, 7} with only tag 3 listed becomes {3}, and true is returned.
    CollectSelectedTagIds(tagIds, excluded, filter.selectedTagRows, tags);
    const bool changed = tagIds != filter.tagIds || excluded != filter.excludedTagGroupIds;
    filter.tagIds = std::move(tagIds);
    filter.excludedTagGroupIds = std::move(excluded);
    return changed;
}

void SelectListedTagGroups(CPresetFilter& filter, const std::vector<Nelvo::CDbTagGroup>& groups)
{
    SelectListedRows(filter.selectedTagGroupRows, filter.selectedTagGroupIds, groups);
}

void SelectListedAuthorsAndBanks(CPresetFilter& filter, const std::vector<Nelvo::CDbAuthor>& authors,
                                 const std::vector<Nelvo::CDbBank>& banks)
{
    // Both author and bank rows are refreshed, whichever of the two the filter shows.
    SelectListedRows(filter.selectedAuthorRows, filter.authorIds, authors);
    SelectListedRows(filter.selectedBankRows, filter.bankIds, banks);
}
