// Operations on sets of presets, tags, authors and banks: the small library for their results,
// and a library past SQLite's limit of 32,766 bound parameters, where every kind of statement
// that takes a set of IDs must work on all of them at once and stay all-or-nothing.

#include "DbSqlFragments.h"
#include "PresetsDbFixture.h"

#include <sqlite3.h>

#include <climits>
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
        ASSERT_TRUE(db->SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(c.ids), comment, error)) << error.ToString();
        EXPECT_EQ(comment, c.expected) << c.ids.size() << " IDs from " << (c.ids.empty() ? 0 : *c.ids.begin());
    }
}

// Sets larger than one statement's list of IDs (a selection of a whole library) are read in one
// pass over the presets' ID range: the same answers, a comment outside the set not counted.
TEST_F(PresetsDbTest, SharedCommentOfALargeSet)
{
    BuildLargeLibrary(1200);
    // Presets 1-1200 have "warm" but 600, which has "cold"; 1201 has "", 1202 and 1203 none.
    Exec("UPDATE Presets SET Comment='warm' WHERE ID<=1200");
    Exec("UPDATE Presets SET Comment='cold' WHERE ID=600");
    Exec("UPDATE Presets SET Comment='' WHERE ID=1201");
    const auto range = [](long long first, long long last, IdSet more = {})
    {
        for (long long id = first; id <= last; ++id)
            more.insert(id);
        return more;
    };
    IdSet allButTheCold = range(1, 1200);
    allButTheCold.erase(600);
    struct Case
    {
        const char* what;
        IdSet ids;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"the other comment inside the IDs' range, outside the set", allButTheCold, "warm"},
        {"the other comment last", range(1, 600), std::nullopt},
        {"the other comment first", range(600, 1200), std::nullopt},
        {"empty and missing comments", range(1201, 1203, range(2000, 2700)), ""},
        {"a comment and an unknown ID", range(1, 599, {5000}), std::nullopt},
        {"a comment and an empty one", range(601, 1201), std::nullopt},
    };
    for (const Case& c : cases)
    {
        ASSERT_GT(c.ids.size(), maxIdParameters) << c.what;
        std::optional<std::string> comment = "stale";
        ASSERT_TRUE(db->SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(c.ids), comment, error)) << error.ToString();
        EXPECT_EQ(comment, c.expected) << c.what;
    }
    // Weights (a preset listed twice) change nothing; IDs out of order are refused.
    std::optional<std::string> comment;
    ASSERT_TRUE(db->SelectSharedComment({{1, 2}, {2, 1}}, comment, error)) << error.ToString();
    EXPECT_EQ(comment, std::optional<std::string>("warm"));
    EXPECT_FALSE(db->SelectSharedComment({{2, 1}, {1, 1}}, comment, error));
}

TEST_F(PresetsDbTest, LinksAndBanksOfASet)
{
    BuildLibrary();
    using Counts = std::map<long long, std::size_t>;
    Counts counts{{77, 1}};
    ASSERT_TRUE(db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach({2, 4, 9}), counts, error)) << error.ToString();
    EXPECT_EQ(counts, (Counts{{bass, 2}, {pad, 1}, {dark, 1}}));
    ASSERT_TRUE(db->CountAuthorLinksForPresets(Nelvo::NelvoDb::WeighOnceEach({2, 4}), counts, error));
    EXPECT_EQ(counts, (Counts{{alice, 1}, {bob, 1}}));

    IdSet inBanks{77};
    ASSERT_TRUE(db->SelectPresetsInBanks(Nelvo::NelvoDb::WeighOnceEach({1, 3, 4, 5, 999}), inBanks, error)) << error.ToString();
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
             const bool ok = db->SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(all), comment, error);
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
             std::map<long long, std::size_t> counts;
             const bool ok = db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(all), counts, error);
             EXPECT_EQ(counts.size(), static_cast<std::size_t>(count));
             return ok;
         },
         [] {}},
        {"author links read",
         [&]
         {
             std::map<long long, std::size_t> counts;
             const bool ok = db->CountAuthorLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(all), counts, error);
             EXPECT_EQ(counts.size(), static_cast<std::size_t>(count));
             return ok;
         },
         [] {}},
        {"presets in banks",
         [&]
         {
             IdSet inBanks;
             const bool ok = db->SelectPresetsInBanks(Nelvo::NelvoDb::WeighOnceEach(all), inBanks, error);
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

// Sets that hold most of the stored presets (which the statements name by the presets they leave
// out), all of them, and unknown IDs besides: every operation on a set acts on exactly the stored
// presets of the set.
TEST_F(PresetsDbTest, SetsOfMostPresetsActOnExactlyThose)
{
    BuildLibrary();
    const Ids stored = SelectIds("SELECT ID FROM Presets ORDER BY ID");
    ASSERT_GE(stored.size(), 4u);
    const IdSet allStored(stored.begin(), stored.end());
    IdSet allButOne = allStored;
    allButOne.erase(stored[1]);
    IdSet allButTwoAndUnknown = allStored;
    allButTwoAndUnknown.erase(stored[0]);
    allButTwoAndUnknown.erase(stored.back());
    allButTwoAndUnknown.insert(999);
    IdSet allAndUnknown = allStored;
    allAndUnknown.insert(999);
    const auto inList = [](const IdSet& ids)
    {
        std::string list;
        for (const long long id : ids)
            list += (list.empty() ? "" : ",") + std::to_string(id);
        return "(" + list + ")";
    };

    for (const IdSet& ids : {allStored, allButOne, allButTwoAndUnknown, allAndUnknown})
    {
        SCOPED_TRACE(inList(ids));
        std::map<long long, std::size_t> counts;
        ASSERT_TRUE(db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(ids), counts, error)) << error.ToString();
        EXPECT_EQ(counts.at(bass), static_cast<std::size_t>(Scalar("SELECT Count(*) FROM PresetTags WHERE TagID="
                                                                   + std::to_string(bass) + " AND PresetID IN"
                                                                   + inList(ids))));
        ASSERT_TRUE(db->CountAuthorLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(ids), counts, error)) << error.ToString();
        EXPECT_EQ(counts.at(alice), static_cast<std::size_t>(Scalar("SELECT Count(*) FROM PresetAuthors WHERE AuthorID="
                                                                    + std::to_string(alice) + " AND PresetID IN"
                                                                    + inList(ids))));
        IdSet inBanks;
        ASSERT_TRUE(db->SelectPresetsInBanks(Nelvo::NelvoDb::WeighOnceEach(ids), inBanks, error)) << error.ToString();
        const Ids expectedInBanks =
            SelectIds("SELECT DISTINCT PresetID FROM BankPresets WHERE PresetID IN" + inList(ids) + " ORDER BY 1");
        EXPECT_EQ(Ids(inBanks.begin(), inBanks.end()), expectedInBanks);

        Exec("SAVEPOINT s");
        ASSERT_TRUE(db->UpdateUInt8Column("Presets", "Rating", std::uint8_t{4}, ids, error, "ID")) << error.ToString();
        EXPECT_EQ(SelectIds("SELECT ID FROM Presets WHERE Rating=4 ORDER BY ID"),
                  SelectIds("SELECT ID FROM Presets WHERE ID IN" + inList(ids) + " ORDER BY ID"));
        ASSERT_TRUE(db->UpdateTextColumn("Presets", "Comment", std::string_view("shared"), ids, error,
                                         SlotUpdatePresetComment, "ID"))
            << error.ToString();
        std::optional<std::string> comment;
        ASSERT_TRUE(db->SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(ids), comment, error)) << error.ToString();
        EXPECT_EQ(comment, ids.count(999) != 0 ? std::nullopt : std::optional<std::string>("shared"));
        const long long otherTags = Scalar("SELECT Count(*) FROM PresetTags WHERE TagID!=" + std::to_string(bass)
                                           + " OR PresetID NOT IN" + inList(ids));
        ASSERT_TRUE(db->DeletePresetsTag(ids, bass, error)) << error.ToString();
        EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags"), otherTags);
        Exec("ROLLBACK TO s");
        Exec("RELEASE s");
    }

    // Deleting most presets: one that a bank lists makes it fail as a whole; without it exactly
    // the set goes.
    Exec("DELETE FROM BankPresets WHERE PresetID!=(SELECT Min(PresetID) FROM BankPresets)");
    const IdSet inNoBank = [&]
    {
        IdSet free;
        for (const long long id : SelectIds("SELECT ID FROM Presets WHERE ID NOT IN(SELECT PresetID FROM BankPresets)"))
            free.insert(id);
        return free;
    }();
    ASSERT_EQ(inNoBank.size() + 1, stored.size());
    EXPECT_FALSE(db->DeletePresets(allStored, error));
    EXPECT_EQ(SelectIds("SELECT ID FROM Presets ORDER BY ID"), stored);
    IdSet toDelete = inNoBank;
    toDelete.erase(toDelete.begin());
    ASSERT_TRUE(db->DeletePresets(toDelete, error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets WHERE ID IN" + inList(toDelete)), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), static_cast<long long>(stored.size() - toDelete.size()));
}

// The presets a set leaves out follow the file: after another connection (another instance on
// the same file) or this one has added or removed presets, a set of most presets still acts on
// exactly its stored presets.
TEST_F(PresetsDbTest, SetsOfMostPresetsFollowChangesOfTheFile)
{
    BuildLibrary();
    const Ids stored = SelectIds("SELECT ID FROM Presets ORDER BY ID");
    const IdSet allButFirst(std::next(stored.begin()), stored.end());
    std::map<long long, std::size_t> counts;
    ASSERT_TRUE(db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(allButFirst), counts, error)) << error.ToString();

    Nelvo::NelvoDb other(db->Path);
    ASSERT_TRUE(other.Open("test@ABCD", {}, error)) << error.ToString();
    long long added = 0;
    const std::uint8_t data[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(other.InsertPreset("from elsewhere", 4242, data, 8, error, 1, 1700000300, &added))
        << error.ToString();
    ASSERT_TRUE(other.InsertPresetTag(added, bass, error)) << error.ToString();
    const long long bassOfSet = Scalar("SELECT Count(*) FROM PresetTags WHERE TagID=" + std::to_string(bass)
                                       + " AND PresetID!=" + std::to_string(stored.front()));
    // The set does not hold the new preset: its tag must not count.
    ASSERT_TRUE(db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(allButFirst), counts, error)) << error.ToString();
    EXPECT_EQ(counts[bass] + 1, static_cast<std::size_t>(bassOfSet));

    // This connection removes the new preset's tag link again and adds it to a set of all.
    ASSERT_TRUE(db->DeletePresetTag(added, bass, error)) << error.ToString();
    IdSet all(stored.begin(), stored.end());
    all.insert(added);
    ASSERT_TRUE(db->CountTagLinksForPresets(Nelvo::NelvoDb::WeighOnceEach(all), counts, error)) << error.ToString();
    EXPECT_EQ(counts[bass], static_cast<std::size_t>(bassOfSet - 1
                                                     + Scalar("SELECT Count(*) FROM PresetTags WHERE TagID="
                                                              + std::to_string(bass)
                                                              + " AND PresetID=" + std::to_string(stored.front()))));
}

// Weighted sets (a preset a list shows k times weighs k) read as their rows do, whichever way a
// set is read: a few presets, about half of the library spread over it, most of it (with a few or
// with many presets of weight above 1), with unknown IDs; and a set of most presets follows the
// presets this connection adds.
TEST_F(PresetsDbTest, WeightedSetsReadAsTheirRows)
{
    constexpr long long count = 1200;
    BuildLargeLibrary(static_cast<int>(count));
    // Beside each preset's own tag, author and bank: a second tag for every third preset, author
    // 1 for every fourth, bank 1 for every seventh.
    Exec("INSERT INTO PresetTags(PresetID,TagID) SELECT ID," + std::to_string(largeTagBase + 1)
         + " FROM Presets WHERE ID%3=0 AND ID!=1");
    Exec("INSERT INTO PresetAuthors(PresetID,AuthorID) SELECT ID,1 FROM Presets WHERE ID%4=0");
    Exec("INSERT INTO BankPresets(BankID,Position,PresetID) SELECT 1,ID,ID FROM Presets WHERE ID%7=0");
    using Counts = std::map<long long, std::size_t>;
    using Weighted = Nelvo::NelvoDb::WeightedPresetIds;
    struct Read
    {
        Counts tags, authors;
        IdSet inBanks;
        bool operator==(const Read&) const = default;
    };
    // Every link, by preset, read once per check.
    const auto linksOf = [&](const char* sql)
    {
        std::map<long long, Ids> links;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql, -1, &statement, nullptr), SQLITE_OK);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            links[sqlite3_column_int64(statement, 0)].push_back(sqlite3_column_int64(statement, 1));
        sqlite3_finalize(statement);
        return links;
    };
    const auto expected = [&](const Weighted& presets)
    {
        const auto tags = linksOf("SELECT PresetID,TagID FROM PresetTags");
        const auto authors = linksOf("SELECT PresetID,AuthorID FROM PresetAuthors");
        const auto banks = linksOf("SELECT PresetID,BankID FROM BankPresets");
        Read read;
        for (const auto& [id, weight] : presets)
        {
            if (const auto found = tags.find(id); found != tags.end())
                for (const long long tag : found->second)
                    read.tags[tag] += weight;
            if (const auto found = authors.find(id); found != authors.end())
                for (const long long author : found->second)
                    read.authors[author] += weight;
            if (banks.count(id) != 0)
                read.inBanks.insert(id);
        }
        return read;
    };
    const auto read = [&](const Weighted& presets)
    {
        Read result;
        EXPECT_TRUE(db->CountTagLinksForPresets(presets, result.tags, error)) << error.ToString();
        EXPECT_TRUE(db->CountAuthorLinksForPresets(presets, result.authors, error)) << error.ToString();
        EXPECT_TRUE(db->SelectPresetsInBanks(presets, result.inBanks, error)) << error.ToString();
        return result;
    };
    // The presets from first to last whose ID keep accepts, with the weight weight gives.
    const auto set = [](long long first, long long last, const std::function<bool(long long)>& keep,
                        const std::function<std::size_t(long long)>& weight)
    {
        Weighted presets;
        for (long long id = first; id <= last; ++id)
            if (keep(id))
                presets.emplace_back(id, weight(id));
        return presets;
    };
    const auto all = [](long long) { return true; };
    const auto once = [](long long) { return std::size_t{1}; };
    const struct
    {
        const char* what;
        Weighted presets;
    } cases[] = {
        {"none", {}},
        {"a few", {{4, 1}, {5, 2}, {6, 1}, {count + 500, 3}}},
        {"every other, some twice", set(1, count + 3, [](long long id) { return id % 2 == 1; },
                                        [](long long id) { return std::size_t{id % 10 == 1 ? 2u : 1u}; })},
        {"all but three", set(4, count + 3, all, once)},
        {"all but one", set(2, count + 3, all, once)},
        {"all but one, every tenth twice",
         set(1, count + 3, [](long long id) { return id != 600; },
             [](long long id) { return std::size_t{id % 10 == 0 ? 2u : 1u}; })},
        {"all but three, three of them three times",
         set(4, count + 3, all, [](long long id) { return std::size_t{id % 400 == 0 ? 3u : 1u}; })},
        {"all and an unknown one, every other twice",
         set(1, count + 1000, [](long long id) { return id <= count + 3 || id == count + 1000; },
             [](long long id) { return std::size_t{id % 2 == 0 ? 2u : 1u}; })},
        {"the second half", set(count / 2, count + 3, all, once)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(read(c.presets) == expected(c.presets)) << c.what;

    // This connection adds a preset with a tag after a set of most presets was read: that set
    // must not count the new preset's tag, a set with it must.
    const Weighted allButThree = set(4, count + 3, all, once);
    EXPECT_TRUE(read(allButThree) == expected(allButThree));
    long long added = 0;
    const std::uint8_t data[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(db->InsertPreset("added", 4242, data, 8, error, 1, 1700000300, &added)) << error.ToString();
    ASSERT_TRUE(db->InsertPresetTag(added, largeTagBase + 1, error)) << error.ToString();
    EXPECT_TRUE(read(allButThree) == expected(allButThree));
    Weighted withAdded = allButThree;
    withAdded.emplace_back(added, 2);
    EXPECT_TRUE(read(withAdded) == expected(withAdded));

    // IDs out of order or twice are refused.
    for (const Weighted& wrong : {Weighted{{5, 1}, {4, 1}}, Weighted{{4, 1}, {4, 1}}})
    {
        Counts counts{{1, 1}};
        EXPECT_FALSE(db->CountTagLinksForPresets(wrong, counts, error));
        EXPECT_NE(error.Code, 0);
        EXPECT_TRUE(counts.empty());
        IdSet inBanks{1};
        EXPECT_FALSE(db->SelectPresetsInBanks(wrong, inBanks, error));
        EXPECT_TRUE(inBanks.empty());
    }
}

TEST(WeighPresetIds, CountsEachIdInAscendingOrder)
{
    using Weighted = Nelvo::NelvoDb::WeightedPresetIds;
    constexpr long long big = 1'000'000'000'000;
    const struct
    {
        Ids ids;
        Weighted expected;
    } cases[] = {
        {{}, {}},
        {{7}, {{7, 1}}},
        {{3, 1, 3, 2, 3}, {{1, 1}, {2, 1}, {3, 3}}},                    // close together
        {{big + 2, big, big + 2}, {{big, 1}, {big + 2, 2}}},               // close together, far from 0
        {{1, 1'000'000, 1, -5}, {{-5, 1}, {1, 2}, {1'000'000, 1}}},        // far apart
        {{LLONG_MAX, LLONG_MIN, 0, LLONG_MAX}, {{LLONG_MIN, 1}, {0, 1}, {LLONG_MAX, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Nelvo::NelvoDb::WeighPresetIds(c.ids), c.expected) << c.ids.size() << " IDs";
}
} // namespace preset_set_operations_test
