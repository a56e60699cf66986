#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

// What the user chose about which presets to see and which one is current: the mode, the
// selections of the preset picker's filter tables, the ID sets that the filtered preset query
// receives, the selected and current rows of the presets table and the preset loaded last.
// Owned by the processor so that it outlives the editor and the picker; not stored anywhere.
// Row numbers index the list that the corresponding table shows; IDs are database IDs.
class CPresetFilter
{
public:
    using Row = std::uint64_t;
    using Rows = std::set<Row>;
    using OptionalRow = std::optional<Row>;
    using Ids = std::set<std::int64_t>;

    // The query form of a search text: an SQL LIKE pattern with "\" as escape character that finds
    // the text anywhere in a name; empty for an empty text.
    static std::string MakeNamePattern(const std::string& searchText);

    std::uint8_t mode = 0; // 0: presets from the database; any other value: the wrapped plug-in's programs
    Rows selectedTagGroupRows;
    Rows selectedTagRows; // tags, or a tag group's row for presets without a tag of that group
    bool TagsAnded = false;
    OptionalRow tagItem;
    Rows selectedRatingRows;
    OptionalRow ratingItem;
    std::string searchText; // UTF-8, as typed
    OptionalRow searchItem;
    bool authorsInsteadOfBanks = false;
    Rows selectedAuthorRows;
    OptionalRow authorItem;
    Rows selectedBankRows;
    OptionalRow bankItem;
    bool BankOrAuthorsAnded = false;
    Rows selectedPresetRows;
    OptionalRow currentDatabaseRow;
    OptionalRow currentInternalRow;
    Ids selectedTagGroupIds;
    // The presets file chose the first tag-group selection; from then on the user's choice stays,
    // also when the editor is closed and opened again.
    bool tagGroupsChosen = false;
    Ids tagIds;
    Ids excludedTagGroupIds; // tag groups whose "no tag of this group" row is selected (at most one)
    Ids authorIds;
    Ids bankIds;
    std::set<std::int64_t> ratings;   // 0 to 5
    std::string namePattern;          // MakeNamePattern(searchText)
    std::int64_t currentPresetId = 0; // 0: none
};
