#pragma once

#include <cstdint>

// The slots of the statement cache of Nelvo::NelvoDb, one enum for the whole system. A slot
// belongs to exactly one statement text: GetStatement reuses whatever statement a slot already
// holds without looking at the text again. SlotNone (one past the last slot) means: prepare a
// local statement for this call only.
enum DbStatementSlot : std::uint8_t
{
    // Inserts of tag groups, tags, banks and authors
    SlotInsertTagGroup = 0,        // user tag group, IDs upward from 101
    SlotInsertBuiltInTagGroup = 1, // built-in tag group, IDs downward from -1
    SlotInsertTagUpward = 2,
    SlotInsertTagDownward = 3, // built-in tag of a built-in group
    SlotInsertBank = 4,
    SlotSelectAuthorByName = 5, // lookup of InsertAuthorIfMissing
    SlotInsertAuthor = 6,

    // Presets and their links
    SlotInsertPreset = 7,
    SlotInsertBankPresetAtPosition = 8,
    SlotInsertBankPresetFirstFree = 9,
    SlotInsertPresetAuthor = 10,
    SlotDeletePresetAuthor = 11,
    SlotInsertPresetTag = 12,
    SlotDeletePresetTag = 13,

    // Info rows
    SlotInsertInfo = 14,
    SlotSelectVSTUID = 15,

    // Users
    SlotInsertFirstUser = 16,
    SlotInsertCurrentUser = 17,

    SlotSelectPresetsWithHash = 18,

    // The preset selection, one slot per query shape
    SlotSelectPresetsFirst = 19,
    SlotSelectPresetsLast = 78,

    // Reading one preset
    SlotGetPresetData = 79,
    SlotGetAdditionalPresetInfo = 80,
    SlotSelectTagsForPreset = 81,
    SlotSelectBanksForPreset = 82,
    SlotSelectAuthorsForPreset = 83,

    // Reading the lists
    SlotSelectTagGroups = 84,
    SlotSelectTagsAllGroups = 85,
    SlotSelectTagsOneGroup = 86,
    SlotSelectCurrentUser = 87,
    SlotSelectAuthors = 88,
    SlotSelectBanks = 89,
    SlotSelectPresetCountForRatings = 90,
    SlotCountPresetsWithoutTagOfGroup = 91,

    // Presets for colouring; the number is also the colouring kind
    SlotSelectPresetsForColoringTags = 92,
    SlotSelectPresetsForColoringAuthors = 93,
    SlotSelectPresetsForColoringBanks = 94,

    // Single-row column updates
    SlotUpdateTagGroupColor = 95,
    SlotUpdateTagGroupColorNull = 96,
    SlotUpdateTagColor = 97,
    SlotUpdateTagColorNull = 98,
    SlotUpdateAuthorColor = 99,
    SlotUpdateAuthorColorNull = 100,
    SlotUpdateBankColor = 101,
    SlotUpdateBankColorNull = 102,
    SlotUpdateTagGroupSortNo = 103,
    SlotUpdateTagSortNo = 104,
    SlotUpdatePresetName = 105,
    SlotUpdatePresetComment = 106,
    SlotUpdatePresetRating = 107,
    SlotUpdateUserDisplayName = 108,

    SlotCount = 109,
    SlotNone = 109,
};
