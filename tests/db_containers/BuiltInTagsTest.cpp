// The built-in tag groups and tags: IDs, names, colours, order and the links to their groups.

#include "BuiltInTags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The three values compared for every built-in group or tag, copied out of the table entry.
struct Row
{
    long long ID;
    std::string Name;
    std::uint32_t Color;
};

// Copies each entry in the order the table iterates it. It also checks that the key each entry is
// filed under equals the entry's own ID.
template <typename Table>
std::vector<Row> rowsOf(const Table& table)
{
    std::vector<Row> rows;
    for (const auto& [id, entry] : table)
    {
        EXPECT_EQ(id, entry.ID);
        rows.push_back({entry.ID, entry.Name, entry.Color});
    }
    return rows;
}

// The sizes are asserted first so that the indexing below stays in range. A fatal assertion here
// leaves only this helper, not the whole test.
void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].ID, expected[i].ID) << "row " << i;
        EXPECT_EQ(actual[i].Name, expected[i].Name) << "row " << i;
        EXPECT_EQ(actual[i].Color, expected[i].Color) << "row " << i;
    }
}

TEST(BuiltInTags, TablesHoldTheFixedRowsInInsertOrderAndLinkTheirGroups)
{
    using namespace Nelvo;
    expectRows(rowsOf(BuiltInTagGroups),
               {{-1, "Category", 0xffff0000u}, {-2, "Expression", 0xff00ff00u}, {-3, "Genre", 0xff0000ffu}});

    expectRows(rowsOf(BuiltInCategoryTags), {{-101, "Keys", 0xffff99ffu},
                                             {-102, "Bass", 0xff66ffffu},
                                             {-103, "Pads", 0xffdda0ddu},
                                             {-104, "Fx", 0xff99ff99u},
                                             {-105, "Organ", 0xffff8080u},
                                             {-106, "Brass", 0xffddd5a1u},
                                             {-107, "Drums", 0xffb3ccccu},
                                             {-108, "Piano", 0xff99ccffu},
                                             {-109, "Strings", 0xffee82eeu},
                                             {-110, "Wind", 0xffccccffu},
                                             {-111, "Guitar", 0xffffc966u},
                                             {-112, "Wood", 0xffe0b385u},
                                             {-113, "Arp", 0xffffb3e6u},
                                             {-114, "Synth", 0xffafeeeeu},
                                             {-115, "Voice", 0xffffff99u},
                                             {-116, "Perc", 0xffc2c2a3u}});

    expectRows(rowsOf(BuiltInExpressionTags), {{-201, "Aftertouch", 0xffff99ffu},
                                               {-202, "ModWheel", 0xff66ffffu},
                                               {-203, "PitchBend", 0xffdda0ddu},
                                               {-204, "Velocity", 0xffc2c2a3u}});

    expectRows(rowsOf(BuiltInGenreTags), {{-301, "Pop", 0xffff99ffu},
                                          {-302, "Rock", 0xff66ffffu},
                                          {-303, "Country", 0xff99ff99u},
                                          {-304, "Folk", 0xffdda0ddu},
                                          {-305, "R&B", 0xffff8080u},
                                          {-306, "Hip-Hop", 0xffddd5a1u},
                                          {-307, "Reggae", 0xffffc966u},
                                          {-308, "EDM", 0xff99ccffu},
                                          {-309, "Techno", 0xffee82eeu},
                                          {-310, "House", 0xffccccffu},
                                          {-311, "Metal", 0xffb3ccccu},
                                          {-312, "Latin", 0xffe0b385u},
                                          {-313, "Ambient", 0xffffb3e6u},
                                          {-314, "Jazz", 0xffafeeeeu},
                                          {-315, "World", 0xffffff99u},
                                          {-316, "Classical", 0xffc2c2a3u}});

    // The group pointers lead into the group table itself, and every tag to the group whose ID
    // times 100 lies just above the tag's ID.
    EXPECT_EQ(CategoryTagGroup, &BuiltInTagGroups.at(-1));
    EXPECT_EQ(ExpressionTagGroup, &BuiltInTagGroups.at(-2));
    EXPECT_EQ(GenreTagGroup, &BuiltInTagGroups.at(-3));
    // Each tag's Group must point into BuiltInTagGroups itself, not into a copy.
    for (const auto* table : {&BuiltInCategoryTags, &BuiltInExpressionTags, &BuiltInGenreTags})
        for (const auto& [id, tag] : *table)
        {
            ASSERT_NE(tag.Group, nullptr) << id;
            EXPECT_EQ(tag.Group, &BuiltInTagGroups.at(tag.Group->ID)) << id;
            // For example, tag -316 with group -3 must lie below -300 and at or above -399.
            EXPECT_LT(id, tag.Group->ID * 100) << id;
            EXPECT_GE(id, tag.Group->ID * 100 - 99) << id;
        }
}

TEST(BuiltInTags, FindsEntriesById)
{
    using namespace Nelvo;
    // -204 is the last expression tag, so the lookup reaches past the category table.
    ASSERT_NE(FindBuiltInTag(-204), nullptr);
    EXPECT_EQ(FindBuiltInTag(-204)->Name, "Velocity");
    EXPECT_EQ(FindBuiltInTag(-316)->Group, GenreTagGroup);
    // -100 lies in the category range but belongs to no tag, and 0 to no table, so both return
    // null.
    EXPECT_EQ(FindBuiltInTag(-100), nullptr);
    EXPECT_EQ(FindBuiltInTag(0), nullptr);
    EXPECT_EQ(FindBuiltInTagGroup(-2), ExpressionTagGroup);
    // Only groups -1 to -3 exist, so -4 finds nothing.
    EXPECT_EQ(FindBuiltInTagGroup(-4), nullptr);
}

} // namespace
