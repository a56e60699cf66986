// The queries that count or list presets never read the presets' stored data: a column stored
// after a large value is reached only by following every overflow page of that value. A 3-preset
// file where one preset holds 1 MB of data; each query runs from an empty page cache and must
// read fewer pages than that data spans.

#include "PagesRead.h"
#include "PresetsDbFixture.h"

#include "DbStatementSlot.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace
{
// 1,048,576 bytes; at most 4096 bytes per page, so at least 256 pages.
constexpr int largeData = 1024 * 1024;

class ListsReadNoPresetDataTest : public PresetsDbTest
{
protected:
    void SetUp() override
    {
        PresetsDbTest::SetUp();
        // id only receives each new row's ID and is overwritten by every insert.
        long long id = 0;
        ASSERT_TRUE(db->InsertTagGroup("Category", error, true, std::nullopt, &id)) << error.ToString();
        ASSERT_TRUE(db->InsertTag("Bass", category, error, true, std::nullopt, &id)) << error.ToString();
        ASSERT_TRUE(db->InsertAuthorIfMissing("Alice", &id, error)) << error.ToString();
        ASSERT_TRUE(db->InsertBank("/banks/One.fxb", &id, error, db->CurrentUser.ID, 1700000100, false, 0));
        // The presets come from a second user: SQLite stores the numbers 0 and 1 in a row's header,
        // any other after the data.
        Exec("INSERT INTO Users(ID,MachineName,UserName,DisplayName,RegionCode,CreatedAt) "
             "VALUES(2,'other','importer','importer@other','DE',1700000000)");
        // Preset 1 is large, carries no tag, lies in no bank and has no author: every "no ..."
        // count and list takes it.
        const std::vector<std::uint8_t> large(largeData, 0x5a), small(64, 0x11);
        // The entries hold references to large and small, which stay alive for the whole loop.
        const struct
        {
            const char* name;
            const std::vector<std::uint8_t>& data;
        } presets[] = {{"large", large}, {"small one", small}, {"small two", small}};
        // Later calls name the presets 1, 2 and 3 in this insertion order; the size check after
        // the read confirms 1 is the large one.
        for (const auto& preset : presets)
            ASSERT_TRUE(db->InsertPreset(preset.name, 7, preset.data.data(),
                                         static_cast<std::int32_t>(preset.data.size()), error, 2, 1700000000, &id))
                << error.ToString();
        // Only preset 2 gets Bass, so presets 1 and 3 lack a Category tag, which gives the
        // expected count of 2.
        ASSERT_TRUE(db->InsertPresetTag(2, bass, error)) << error.ToString();
        // Only preset 3 gets an author, so presets 1 and 2 count as having no author.
        ASSERT_TRUE(db->InsertPresetAuthor(3, alice, error)) << error.ToString();
        ASSERT_TRUE(db->InsertBankPreset(bankOne, 0, 2, false, error)) << error.ToString();
        // Only preset 1, the large one, is rated 4, so the rating queries must touch its row
        // without reading its data.
        ASSERT_TRUE(db->UpdateUInt8Column("Presets", "Rating", 4, {1}, error, "ID")) << error.ToString();
        // Every preset has the same comment, so any chosen set yields "shared".
        Exec("UPDATE Presets SET Comment='shared'");
        // The pages of the large preset's data, as its reader meets them.
        std::vector<std::uint8_t> data;
        // The pages read while fetching preset 1's data become the baseline every query is held
        // against.
        dataPages = nelvo::test::PagesRead(db->Handle, [&] { ASSERT_TRUE(db->GetPresetData(1, data, error)); });
        ASSERT_EQ(data.size(), static_cast<std::size_t>(largeData));
    }

    int dataPages = 0;
};

TEST_F(ListsReadNoPresetDataTest, CountsAndListsReadFewerPagesThanOnePresetsData)
{
    // A page holds at most 4 KB: reading 1 MB of data reads at least 256 pages.
    ASSERT_GE(dataPages, largeData / 4096);
    std::vector<Nelvo::CDbPreset> presets;
    std::optional<std::size_t> current;
    // Runs SelectPresets with the given filters and checks the row count; presets and current are
    // reused across calls.
    const auto list = [&](const std::set<long long>& tags, const std::set<long long>& banks,
                          const std::set<long long>& authors, const std::set<long long>& ratings,
                          const std::set<long long>& excluded, const char* pattern, std::size_t rows)
    {
        ASSERT_TRUE(db->SelectPresets(presets, tags, false, banks, authors, false, current, error, 1, pattern, ratings,
                                      excluded))
            << error.ToString();
        EXPECT_EQ(presets.size(), rows);
    };
    const struct
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"count of presets without a tag of the group",
         [&]
         {
             std::uint64_t count = 0;
             ASSERT_TRUE(db->CountPresetsWithoutTagOfGroup(category, count, error)) << error.ToString();
             // Presets 1 and 3 carry no tag of Category.
             EXPECT_EQ(count, 2u);
         }},
        {"tags of one group with its \"no tag\" row",
         [&]
         {
             std::vector<Nelvo::CDbTag> tags;
             // true asks for the no-tag row as well; with Bass that gives 2 rows.
             ASSERT_TRUE(db->SelectTags(tags, error, {Nelvo::CDbTagGroup(category, "Category")}, true))
                 << error.ToString();
             ASSERT_EQ(tags.size(), 2u);
             // The first row counts 2, as many presets as lack a Category tag.
             EXPECT_EQ(tags[0].PresetsCount, 2);
         }},
        {"tag groups",
         [&]
         {
             std::vector<Nelvo::CDbTagGroup> groups;
             ASSERT_TRUE(db->SelectTagGroups(groups, error)) << error.ToString();
         }},
        {"authors with \"no author\"",
         [&]
         {
             std::vector<Nelvo::CDbAuthor> authors;
             ASSERT_TRUE(db->SelectAuthors(authors, error)) << error.ToString();
             ASSERT_FALSE(authors.empty());
             // Presets 1 and 2 have no author.
             EXPECT_EQ(authors[0].PresetsCount, 2);
         }},
        {"banks",
         [&]
         {
             std::vector<Nelvo::CDbBank> banks;
             ASSERT_TRUE(db->SelectBanks(banks, error)) << error.ToString();
         }},
        {"counts per rating",
         [&]
         {
             std::vector<Nelvo::CDbPresetCountForRating> counts;
             ASSERT_TRUE(db->SelectPresetCountForRatings(counts, error)) << error.ToString();
             // Preset 1 is rated 4 and the other two share their unchanged rating, so there are
             // two counts.
             EXPECT_EQ(counts.size(), 2u);
         }},
        {"colours by tag, author, bank",
         [&]
         {
             std::map<long long, long long> items;
             // All three colouring kinds are run with the same category argument.
             for (const int kind :
                  {SlotSelectPresetsForColoringTags, SlotSelectPresetsForColoringAuthors,
                   SlotSelectPresetsForColoringBanks})
                 ASSERT_TRUE(db->SelectPresetsForColoring(static_cast<std::uint8_t>(kind), items, error, category)) << error.ToString();
         }},
        {"presets with a hash",
         [&]
         {
             std::map<std::string, std::int64_t> found;
             ASSERT_TRUE(db->SelectPresetsWithHash(7, found, error)) << error.ToString();
             // All three presets were inserted with hash 7, so the large one is found too.
             EXPECT_EQ(found.size(), 3u);
         }},
        {"list, no filter", [&] { list({}, {}, {}, {}, {}, "", 3); }},
        {"list, without a tag of the group", [&] { list({}, {}, {}, {}, {category}, "", 2); }},
        {"list, one tag", [&] { list({bass}, {}, {}, {}, {}, "", 1); }},
        {"list, no bank", [&] { list({}, {0}, {}, {}, {}, "", 2); }},
        {"list, no author", [&] { list({}, {}, {0}, {}, {}, "", 2); }},
        {"list, a rating", [&] { list({}, {}, {}, {4}, {}, "", 1); }},
        {"list, a name pattern", [&] { list({}, {}, {}, {}, {}, "%a%", 3); }},
        {"comment shared by chosen presets",
         [&]
         {
             // Each chosen set contains the large preset 1, so its comment must be read without
             // reaching its data.
             for (const std::set<long long>& chosen : {std::set<long long>{1}, {1, 3}, {1, 2, 3}})
             {
                 std::optional<std::string> comment;
                 ASSERT_TRUE(db->SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(chosen), comment, error)) << error.ToString();
                 EXPECT_EQ(comment, std::string("shared"));
             }
         }},
    };
    for (const auto& c : cases)
    {
        const int pages = nelvo::test::PagesRead(db->Handle, c.run);
        // The limit is a quarter of the data's pages, at least 256 / 4 = 64, so following a real
        // part of the overflow chain fails the check.
        EXPECT_LT(pages, dataPages / 4) << c.what << " read " << pages << " pages; the large preset's data spans "
                                        << dataPages;
    }
}
} // namespace
