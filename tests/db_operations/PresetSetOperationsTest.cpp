// Operations on sets of presets, tags, authors and banks: the small library for their results,
// and a library past SQLite's limit of 32,766 bound parameters, where every kind of statement
// that takes a set of IDs must work on all of them at once and stay all-or-nothing.

#include "PresetsDbFixture.h"

#include <sqlite3.h>

#include <functional>
#include <numeric>

namespace preset_set_operations_test
{

using Ids = std::vector<long long>;
using IdSet = std::set<long long>;

TEST_F(PresetsDbTest, SharedCommentOfASet)
{
    BuildLibrary();
    Exec("UPDATE Presets SET Comment='warm' WHERE ID IN(1,2)");
    Exec("UPDATE Presets SET Comment='' WHERE ID=4");
    // Presets 3 and 5 have no comment (NULL); 999 is no preset.
    struct Case
    {
        IdSet ids;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{1}, "warm"},
        {{1, 2}, "warm"},
        {{1, 3}, std::nullopt},
        {{3, 4, 5}, ""},
        {{999}, ""},
        {{3, 999}, ""},
        {{1, 999}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        std::optional<std::string> comment = "stale";
        ASSERT_TRUE(db->SelectSharedComment(c.ids, comment, error)) << error.ToString();
        EXPECT_EQ(comment, c.expected) << c.ids.size() << " IDs from " << (c.ids.empty() ? 0 : *c.ids.begin());
    }
}

TEST_F(PresetsDbTest, LinksAndBanksOfASet)
{
    BuildLibrary();
    std::vector<std::pair<long long, long long>> links;
    ASSERT_TRUE(db->SelectTagLinksForPresets({2, 4, 9}, links, error)) << error.ToString();
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::pair<long long, long long>>{{2, bass}, {2, dark}, {9, pad}, {9, bass}}));
    ASSERT_TRUE(db->SelectAuthorLinksForPresets({2, 4}, links, error));
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::pair<long long, long long>>{{2, alice}, {2, bob}}));

    IdSet inBanks{77};
    ASSERT_TRUE(db->SelectPresetsInBanks({1, 3, 4, 5, 999}, inBanks, error)) << error.ToString();
    EXPECT_EQ(inBanks, (IdSet{1, 4}));

    // Removing a link the preset lacks is no failure; the others go.
    ASSERT_TRUE(db->DeletePresetsTag({1, 2, 3}, bass, error)) << error.ToString();
    EXPECT_EQ(SelectIds("SELECT PresetID FROM PresetTags WHERE TagID=-101 ORDER BY PresetID"), (Ids{9}));
    ASSERT_TRUE(db->DeletePresetsAuthor({2, 3}, bob, error)) << error.ToString();
    EXPECT_EQ(SelectIds("SELECT PresetID FROM PresetAuthors WHERE AuthorID=2 ORDER BY PresetID"), (Ids{7}));
    EXPECT_FALSE(db->DeletePresetsTag({}, bass, error));
    EXPECT_EQ(error.Message, "Empty set of presetIDs passed in to 'DeletePresetsTag'");
}

// Every kind of statement that takes a set of IDs, on more IDs than SQLite binds to one statement.
TEST_F(PresetsDbTest, SetsPastTheParameterLimit)
{
    constexpr int count = 40000;
    BuildLargeLibrary(count);
    IdSet all, linked, tags, authors, banks;
    for (long long id = 1; id <= count + 3; ++id)
        all.insert(id);
    for (long long id = 1; id <= count; ++id)
    {
        linked.insert(id);
        tags.insert(largeTagBase + id);
        authors.insert(id);
        banks.insert(id);
    }
    const std::string presets = std::to_string(count + 3);

    struct Case
    {
        const char* what;
        std::function<bool()> run;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"rating of every preset", [&] { return db->UpdateUInt8Column("Presets", "Rating", 3, all, error, "ID"); },
         [&] { EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets WHERE Rating=3"), count + 3); }},
        {"comment of every preset",
         [&] { return db->UpdateTextColumn("Presets", "Comment", "soft", all, error, SlotNone, "ID"); },
         [&] { EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets WHERE Comment='soft'"), count + 3); }},
        {"shared comment",
         [&]
         {
             std::optional<std::string> comment;
             const bool ok = db->SelectSharedComment(all, comment, error);
             EXPECT_EQ(comment, std::optional<std::string>("soft"));
             return ok;
         },
         [] {}},
        {"sort numbers of the tags",
         [&]
         {
             std::vector<std::pair<long long, long long>> order;
             for (auto it = tags.rbegin(); it != tags.rend(); ++it)
                 order.emplace_back(*it, mood);
             return db->UpdateTagsSortNo(order, error);
         },
         [&] { EXPECT_EQ(Scalar("SELECT SortNo FROM Tags WHERE ID=" + std::to_string(largeTagBase + 1)), count); }},
        {"tag links read",
         [&]
         {
             std::vector<std::pair<long long, long long>> links;
             const bool ok = db->SelectTagLinksForPresets(all, links, error);
             EXPECT_EQ(links.size(), static_cast<std::size_t>(count));
             return ok;
         },
         [] {}},
        {"author links read",
         [&]
         {
             std::vector<std::pair<long long, long long>> links;
             const bool ok = db->SelectAuthorLinksForPresets(all, links, error);
             EXPECT_EQ(links.size(), static_cast<std::size_t>(count));
             return ok;
         },
         [] {}},
        {"presets in banks",
         [&]
         {
             IdSet inBanks;
             const bool ok = db->SelectPresetsInBanks(all, inBanks, error);
             EXPECT_EQ(inBanks, linked);
             return ok;
         },
         [] {}},
        {"one tag for every preset",
         [&]
         {
             IdSet already;
             const bool ok = db->InsertPresetsTag(all, largeTagBase + 1, error, &already);
             EXPECT_EQ(already, IdSet{1});
             return ok;
         },
         [&]
         { EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags WHERE TagID=" + std::to_string(largeTagBase + 1)), count + 3); }},
        {"one tag off every preset", [&] { return db->DeletePresetsTag(all, largeTagBase + 1, error); },
         [&]
         { EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags WHERE TagID=" + std::to_string(largeTagBase + 1)), 0); }},
        {"one author for every preset", [&] { return db->InsertPresetsAuthor(all, 7, error); },
         [&] { EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE AuthorID=7"), count + 3); }},
        {"one author off every preset", [&] { return db->DeletePresetsAuthor(all, 7, error); },
         [&] { EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE AuthorID=7"), 0); }},
        {"types for every preset",
         [&]
         {
             std::map<long long, std::vector<long long>> types;
             for (const long long id : all)
                 types[id] = {largeTagBase + 2};
             return db->InsertPresetsTags(types, error);
         },
         [&]
         { EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags WHERE TagID=" + std::to_string(largeTagBase + 2)), count + 3); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.run()) << error.ToString();
        c.check();
    }

    // Every preset but the last 3 lies in a bank: the deletion of all fails and changes nothing.
    const long long authorLinks = Scalar("SELECT Count(*) FROM PresetAuthors");
    const long long tagLinks = Scalar("SELECT Count(*) FROM PresetTags");
    ASSERT_GT(authorLinks * tagLinks, 0);
    EXPECT_FALSE(db->DeletePresets(all, error));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_FOREIGNKEY) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), count + 3);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors"), authorLinks);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags"), tagLinks);
    Exec("DELETE FROM BankPresets");
    ASSERT_TRUE(db->DeletePresets(all, error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors") + Scalar("SELECT Count(*) FROM PresetTags"), 0);
}
} // namespace preset_set_operations_test
