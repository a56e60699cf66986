// The record classes: display texts, type names and the author comparison.

#include "CDbAuthor.h"
#include "CDbBankForPreset.h"
#include "CDbPresetCountForRating.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "SRating.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{

// Each case traces the text rule shared by both classes: 0 gives "unrated", 1 to 4 and 6 give that
// many stars, 5 gives "favorite" instead of five stars, and -1 gives an empty text.
TEST(DbRecords, RatingTexts)
{
    const std::pair<long long, const char*> cases[] = {{0, "unrated"},  {1, "*"},      {4, "****"},
                                                       {5, "favorite"}, {6, "******"}, {-1, ""}};
    for (const auto& [rating, text] : cases)
    {
        EXPECT_EQ(Nelvo::SRating(rating).ToString(), text) << rating;
        EXPECT_EQ(Nelvo::CDbPresetCountForRating(rating).ToString(), text) << rating;
    }
    EXPECT_EQ(Nelvo::SRating(3).GetTypeName(), "rating");
}

TEST(DbRecords, NamedRecordsDescribeThemselves)
{
    Nelvo::CDbTagGroup group(-1, "Category");
    // The calls go through a CDbBaseID<long long> reference, so the expected name, type text and
    // ID are what that base's interface yields for a tag group.
    const Nelvo::CDbBaseID<long long>& described = group;
    EXPECT_EQ(described.ToString(), "Category");
    EXPECT_EQ(described.GetTypeName(), "tag group");
    EXPECT_EQ(described.ID, -1);
    // A compile-time check that CDbBankForPreset is not derived from CDbBaseID<long long>.
    static_assert(!std::is_base_of_v<Nelvo::CDbBaseID<long long>, Nelvo::CDbBankForPreset>);
}

TEST(DbRecords, DefaultsOfARecordMadeFromIdAndName)
{
    // A tag built from ID and name alone keeps the defaults checked below: group 0, no colours, no
    // creating user and creation time 0.
    const Nelvo::CDbTag tag(5, "Bass");
    EXPECT_EQ(tag.TagGroupID, 0);
    EXPECT_FALSE(tag.Color.has_value());
    EXPECT_FALSE(tag.TagGroupColor.has_value());
    EXPECT_TRUE(tag.CreateUser.empty());
    EXPECT_EQ(tag.CreatedAt, 0);
    // A colour of value 0 is a colour: transparent black, not "none".
    Nelvo::CDbTag coloured = tag;
    coloured.Color = 0;
    EXPECT_TRUE(coloured.Color.has_value());
    // An engaged optional holding 0 compares unequal to an empty one.
    EXPECT_NE(coloured.Color, tag.Color);
}

TEST(DbRecords, AuthorEquality)
{
    Nelvo::CDbAuthor base(3, "Anna");
    base.Company = "Acme";
    base.Comment = "c";

    // Copies base, applies one change and reports whether the copy still equals base.
    auto same = [&](auto change)
    {
        Nelvo::CDbAuthor other = base;
        change(other);
        return other == base;
    };
    // Rating, colour, counts and creation fields are all left out of the comparison.
    EXPECT_TRUE(same([](Nelvo::CDbAuthor& a) { a.Rating = 4; }));
    EXPECT_TRUE(same([](Nelvo::CDbAuthor& a) { a.Color = 0x11223344; }));
    EXPECT_TRUE(same(
        [](Nelvo::CDbAuthor& a)
        {
            a.BanksCount = 9;
            a.PresetsCount = 2;
        }));
    EXPECT_TRUE(same(
        [](Nelvo::CDbAuthor& a)
        {
            a.CreatedAt = 1;
            a.CreatedBy = 2;
            a.CreateUser = "u";
        }));
    // The company is compared case-sensitively, and ID, middle name and comment each take part in
    // the comparison.
    EXPECT_FALSE(same([](Nelvo::CDbAuthor& a) { a.Company = "ACme"; }));
    EXPECT_FALSE(same([](Nelvo::CDbAuthor& a) { a.ID = 4; }));
    EXPECT_FALSE(same([](Nelvo::CDbAuthor& a) { a.MiddleName = "M"; }));
    EXPECT_FALSE(same([](Nelvo::CDbAuthor& a) { a.Comment.clear(); }));
}

} // namespace
