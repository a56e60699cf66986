// The preset filter state: a new instance's state and the query form of the search text.

#include "CPresetFilter.h"

#include <gtest/gtest.h>

namespace
{
// A new filter has mode 0, empty selections and id lists, no items or current rows, all flags
// false, empty texts and a preset id of 0.
TEST(CPresetFilter, NewInstanceIsInDatabaseModeWithNothingSelected)
{
    const CPresetFilter f;
    EXPECT_EQ(0, f.mode);
    EXPECT_TRUE(f.selectedTagGroupRows.empty() && f.selectedTagRows.empty() && f.selectedRatingRows.empty()
                && f.selectedAuthorRows.empty() && f.selectedBankRows.empty()
                && f.selectedPresetRows.empty());
    EXPECT_FALSE(f.tagItem || f.ratingItem || f.searchItem || f.authorItem || f.bankItem
                 || f.currentDatabaseRow || f.currentInternalRow);
    EXPECT_TRUE(f.selectedTagGroupIds.empty() && f.tagIds.empty() && f.excludedTagGroupIds.empty()
                && f.authorIds.empty() && f.bankIds.empty() && f.ratings.empty());
    EXPECT_FALSE(f.TagsAnded || f.BankOrAuthorsAnded || f.authorsInsteadOfBanks);
    EXPECT_TRUE(f.searchText.empty() && f.namePattern.empty());
    EXPECT_EQ(0, f.currentPresetId);
}

TEST(CPresetFilter, NamePatternTable)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a_b%c\\", "%a\\_b\\%c\\\\%"},
        {"Pad", "%Pad%"},
        {"%", "%\\%%"},
        {"__", "%\\_\\_%"},
        {"\\\\", "%\\\\\\\\%"},
        {" ", "% %"},
        {"it's", "%it's%"},
        {"\xc3\xa9t\xc3\xa9_1", "%\xc3\xa9t\xc3\xa9\\_1%"},
    };

    for (const auto& [text, pattern] : cases)
        EXPECT_EQ(pattern, CPresetFilter::MakeNamePattern(text)) << text;
}
} // namespace
