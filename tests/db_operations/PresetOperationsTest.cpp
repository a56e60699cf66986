#include "PresetsDbFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>

namespace preset_operations_test
{

using Ids = std::vector<long long>;

TEST_F(PresetsDbTest, DeleteBankWithPresetsKeepsPresetsAnotherBankLists)
{
    BuildLibrary();
    // Bank 1 lists alpha (twice), Beta and back\slash; Beta also lies in bank 2.
    ASSERT_TRUE(db->DeleteBankWithPresets(bankOne, error)) << error.ToString();
    EXPECT_EQ(SelectIds("SELECT ID FROM Presets ORDER BY ID"), (Ids{2, 3, 4, 5, 6, 8, 9, 10, 11}));
    EXPECT_EQ(SelectIds("SELECT ID FROM Banks"), (Ids{bankTwo}));
    EXPECT_EQ(SelectIds("SELECT PresetID FROM BankPresets ORDER BY Position"), (Ids{2, 4, 6, 9}));
    EXPECT_EQ(SelectIds("SELECT TagID FROM PresetTags WHERE PresetID=2 ORDER BY TagID"), (Ids{bass, dark}));
    EXPECT_EQ(SelectIds("SELECT AuthorID FROM PresetAuthors WHERE PresetID=2 ORDER BY AuthorID"),
              (Ids{alice, bob}));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags WHERE PresetID IN(1,7)"), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE PresetID IN(1,7)"), 0);
    // The deferral of the foreign keys ends with the transaction.
    EXPECT_EQ(Scalar("PRAGMA defer_foreign_keys"), 0);
}

TEST_F(PresetsDbTest, DeleteBankKeepsThePresets)
{
    BuildLibrary();
    ASSERT_TRUE(db->DeleteBank(bankTwo, error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), 11);
    EXPECT_EQ(SelectIds("SELECT DISTINCT BankID FROM BankPresets"), (Ids{bankOne}));
    EXPECT_EQ(SelectIds("SELECT ID FROM Banks"), (Ids{bankOne}));
}

TEST_F(PresetsDbTest, DeletionsRefuseIdsThatNameNoRow)
{
    BuildLibrary();
    long long virtualBank = 0;
    ASSERT_TRUE(db->InsertBank("Favourites", &virtualBank, error, db->CurrentUser.ID, 1, true, 0));
    // 0 is the "no bank"/"no author" row and the ID of the wrapped plug-in's own programs: it
    // must never widen a deletion to every row.
    EXPECT_FALSE(db->DeleteBank(0, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->DeleteBankWithPresets(0, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->DeleteBank(-1, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->DeletePresets({0}, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->DeletePresets({0, 8}, error));
    EXPECT_FALSE(db->DeleteRow("Authors", "ID", 0, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), 11);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Banks"), 3);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM BankPresets"), 8);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Authors"), 2);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags"), 10);
}

TEST_F(PresetsDbTest, DeletePresetsTakesTheLinksOrNothing)
{
    BuildLibrary();
    // Delta lies in bank 2: the foreign key stops the whole deletion.
    EXPECT_FALSE(db->DeletePresets({4, 8}, error));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE PresetID=8"), 1);

    ASSERT_TRUE(db->DeletePresets({3, 8}, error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets WHERE ID IN(3,8)"), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetTags WHERE PresetID IN(3,8)"), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE PresetID IN(3,8)"), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), 9);

    // A row may be deleted by a condition alone.
    ASSERT_TRUE(db->DeleteRow("PresetTags", "PresetID", 0, error, "TagID<0")) << error.ToString();
    EXPECT_EQ(SelectIds("SELECT DISTINCT TagID FROM PresetTags ORDER BY TagID"), (Ids{dark, bright}));
}

TEST_F(PresetsDbTest, ManyAtOnceLinksCollectExistingOnesAndRollBack)
{
    BuildLibrary();
    std::set<long long> already{99};
    ASSERT_TRUE(db->InsertPresetsTag({1, 2, 4}, dark, error, &already)) << error.ToString();
    EXPECT_EQ(already, (std::set<long long>{2}));
    EXPECT_EQ(SelectIds("SELECT PresetID FROM PresetTags WHERE TagID=101001 ORDER BY PresetID"),
              (Ids{1, 2, 4, 5}));

    // An unknown preset fails its foreign key: none of the links stays.
    EXPECT_FALSE(db->InsertPresetsAuthor({3, 4, 999}, alice, error, &already));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM PresetAuthors WHERE AuthorID=1 AND PresetID IN(3,4)"), 0);

    EXPECT_FALSE(db->InsertPresetsTag({}, dark, error));
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(error.Message, "Empty set of presetIDs passed in to 'InsertPresetsTag'");

    // Existing tags count as success; elements without tags are skipped.
    ASSERT_TRUE(db->InsertPresetsTags({{1, {bass, pad}}, {4, {}}, {10, {bright}}}, error))
        << error.ToString();
    EXPECT_EQ(SelectIds("SELECT TagID FROM PresetTags WHERE PresetID=1 ORDER BY TagID"),
              (Ids{pad, bass, dark}));
    EXPECT_EQ(SelectIds("SELECT TagID FROM PresetTags WHERE PresetID=10"), (Ids{bright}));
    EXPECT_FALSE(db->InsertPresetTags({10, {}}, error));
    EXPECT_EQ(error.Message, "Empty vector of tags for preset passed in to 'InsertPresetTags'");
    EXPECT_FALSE(db->InsertPresetsTags({}, error));

    // A single link that exists fails with the primary-key code; deleting a missing link is fine.
    EXPECT_FALSE(db->InsertPresetTag(10, bright, error));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_PRIMARYKEY);
    ASSERT_TRUE(db->DeletePresetTag(10, bright, error));
    ASSERT_TRUE(db->DeletePresetTag(10, bright, error));
    ASSERT_TRUE(db->DeletePresetAuthor(2, bob, error));
    EXPECT_EQ(SelectIds("SELECT AuthorID FROM PresetAuthors WHERE PresetID=2"), (Ids{alice}));
}

TEST_F(PresetsDbTest, BankPositionsAndPresetReads)
{
    BuildLibrary();
    long long bank = 0;
    ASSERT_TRUE(db->InsertBank("Picked", &bank, error, db->CurrentUser.ID, 5, true, 0));
    ASSERT_TRUE(db->InsertBankPreset(bank, 77, 3, true, error)) << error.ToString();
    ASSERT_TRUE(db->InsertBankPreset(bank, 1, 5, false, error));
    ASSERT_TRUE(db->InsertBankPreset(bank, 3, 8, false, error));
    ASSERT_TRUE(db->InsertBankPreset(bank, 0, 10, true, error));
    EXPECT_FALSE(db->InsertBankPreset(bank, 3, 11, false, error)) << "position 3 is taken";
    EXPECT_EQ(SelectIds("SELECT Position FROM BankPresets WHERE BankID=" + std::to_string(bank)
                        + " AND PresetID=10"),
              (Ids{2}));

    std::vector<std::uint8_t> data{1, 2, 3};
    ASSERT_TRUE(db->GetPresetData(5, data, error));
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 4}));
    ASSERT_TRUE(db->GetPresetData(12345, data, error));
    EXPECT_TRUE(data.empty());

    std::map<std::string, std::int64_t> withHash;
    ASSERT_TRUE(db->SelectPresetsWithHash(2 * 7919, withHash, error));
    EXPECT_EQ(withHash, (std::map<std::string, std::int64_t>{{"gamma", 3}}));
    EXPECT_FALSE(db->InsertPreset("gamma", 2 * 7919, data.data(), 0, error, db->CurrentUser.ID, 1));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_UNIQUE);

    ASSERT_TRUE(
        db->UpdateTextColumn("Presets", "Comment", "warm", {2}, error, SlotUpdatePresetComment, "ID"));
    Nelvo::AdditionalPresetInfo info;
    ASSERT_TRUE(db->GetAdditionalPresetInfo(2, info, error)) << error.ToString();
    EXPECT_EQ(info.Comment, "warm");
    EXPECT_EQ(info.ImportUser, "tester@machine");
    EXPECT_EQ(info.ImportedAtLocalTime.size(), 19u);
    info.ImportUser = "stale";
    ASSERT_TRUE(db->GetAdditionalPresetInfo(4, info, error));
    EXPECT_EQ(info.Comment, "");

    std::vector<Nelvo::CDbTagForPreset> tags;
    ASSERT_TRUE(db->SelectTagsForPreset(3, tags, error));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].Name, "Bright");
    EXPECT_EQ(tags[0].TagGroupID, mood);
    EXPECT_EQ(tags[1].ID, pad);
    std::vector<Nelvo::CDbBankForPreset> banks;
    ASSERT_TRUE(db->SelectBanksForPreset(1, banks, error));
    ASSERT_EQ(banks.size(), 1u) << "a preset listed twice in one bank names the bank once";
    EXPECT_EQ(banks[0].Name, "Bank One");
    EXPECT_EQ(banks[0].OriginalLocation, "/home/u/banks/Bank One.fxb");
    std::vector<Nelvo::CDbAuthorForPreset> authors;
    ASSERT_TRUE(db->SelectAuthorsForPreset(2, authors, error));
    ASSERT_EQ(authors.size(), 2u);
    EXPECT_EQ(authors[0].Name, "Alice");
    EXPECT_EQ(authors[1].Name, "bob");
}

TEST_F(PresetsDbTest, ColouringMapsTakeTheFirstLinkedItem)
{
    BuildLibrary();
    // Beta was linked to bob before Alice; bank 2 was imported after bank 1.
    Exec("UPDATE PresetAuthors SET MinWins=10 WHERE PresetID=2 AND AuthorID=2");
    Exec("UPDATE PresetAuthors SET MinWins=20 WHERE PresetID=2 AND AuthorID=1");
    Exec("UPDATE PresetTags SET MinWins=5 WHERE PresetID=9 AND TagID=-102");
    std::map<long long, long long> items;
    ASSERT_TRUE(db->SelectPresetsForColoring(SlotSelectPresetsForColoringAuthors, items, error));
    EXPECT_EQ(items, (std::map<long long, long long>{
                         {1, alice}, {2, bob}, {3, bob}, {6, alice}, {7, bob}, {8, alice}}));
    ASSERT_TRUE(db->SelectPresetsForColoring(SlotSelectPresetsForColoringBanks, items, error));
    EXPECT_EQ(items.at(2), bankOne);
    EXPECT_EQ(items.size(), 6u);
    ASSERT_TRUE(db->SelectPresetsForColoring(SlotSelectPresetsForColoringTags, items, error, category));
    EXPECT_EQ(items.at(9), pad);
    EXPECT_EQ(items.count(5), 0u);
    EXPECT_FALSE(db->SelectPresetsForColoring(SlotSelectBanks, items, error));
    EXPECT_NE(error.Code, 0);
}

// The colour of a preset with several tags of the group: the tag linked first (of two linked at
// the same moment, the link made first); a tag of another group never colours it.
TEST_F(PresetsDbTest, TagColouringTakesTheFirstLinkOfTheGroupOnly)
{
    BuildLibrary();
    // Zeta (9) has Bass and Pad, gamma (3) Pad and Bright, Beta (2) Bass and Dark.
    const struct
    {
        long long bassWins, padWins, brightWins;
        bool relinkZetasBass;
        long long zeta, gamma;
    } cases[] = {
        {10, 5, 1, false, pad, pad},  // Pad first; Bright (Mood) earlier still, but of another group
        {5, 10, 1, false, bass, pad}, // Bass first
        {7, 7, 7, false, bass, pad},  // the same moment: Zeta's Bass link was made before its Pad link
        // Zeta's Bass link made again, now after its Pad link: at the same moment Pad wins,
        // though Bass has the larger tag ID and the smaller preset-and-tag key is Pad's.
        {7, 7, 7, true, pad, pad},
        {6, 7, 7, true, bass, pad}, // an earlier moment still wins over the link made first
    };
    for (const auto& c : cases)
    {
        if (c.relinkZetasBass)
        {
            ASSERT_TRUE(db->DeletePresetTag(9, bass, error)) << error.ToString();
            ASSERT_TRUE(db->InsertPresetTag(9, bass, error)) << error.ToString();
        }
        Exec("UPDATE PresetTags SET MinWins=" + std::to_string(c.bassWins) + " WHERE TagID=" + std::to_string(bass));
        Exec("UPDATE PresetTags SET MinWins=" + std::to_string(c.padWins) + " WHERE TagID=" + std::to_string(pad));
        Exec("UPDATE PresetTags SET MinWins=" + std::to_string(c.brightWins) + " WHERE TagID="
             + std::to_string(bright));
        std::map<long long, long long> items;
        ASSERT_TRUE(db->SelectPresetsForColoring(SlotSelectPresetsForColoringTags, items, error, category));
        EXPECT_EQ(items.at(9), c.zeta) << c.bassWins << "/" << c.padWins;
        EXPECT_EQ(items.at(3), c.gamma) << c.bassWins << "/" << c.padWins;
        EXPECT_EQ(items.at(2), bass);
        EXPECT_EQ(items.count(5), 0u) << "Dark is of Mood";
        EXPECT_EQ(items.size(), 5u);
    }
}

// The colouring of each group against the rule worked out from the links as the test made them:
// many links of equal MinWins, made in a shuffled order, some removed and made again (a link
// made again counts as made then); in a library of preset IDs close together and in one with a
// preset far from the others.
TEST_F(PresetsDbTest, TagColouringFollowsTheOrderTheLinksWereMade)
{
    BuildLibrary();
    struct Link
    {
        long long preset, tag, minWins;
    };
    std::mt19937 random(7);
    const long long tags[] = {bass, pad, dark, bright};
    const auto groupOf = [&](long long tag) { return tag == bass || tag == pad ? category : mood; };
    // The group's links are read one way when they are few and another when they are many (here
    // 500 more presets than that threshold, with one Bass link each).
    const long long manyFirst = 2000;
    const long long manyLast = manyFirst + Nelvo::NelvoDb::fewTagLinks + 499;
    enum class Variant
    {
        CloseTogether,
        FarPreset,
        ManyLinks
    };
    for (const Variant variant : {Variant::CloseTogether, Variant::FarPreset, Variant::ManyLinks})
    {
        SCOPED_TRACE(variant == Variant::FarPreset   ? "a preset far from the others"
                     : variant == Variant::ManyLinks ? "many links"
                                                     : "presets close together");
        const bool farPreset = variant == Variant::FarPreset;
        std::vector<long long> presets{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        if (farPreset)
        {
            Exec("INSERT INTO Presets(ID,Name,Hash,Data,ImportedAt,ImportedBy) VALUES(1000000000,'far',1,x'00',1,"
                 + std::to_string(db->CurrentUser.ID) + ")");
            presets.push_back(1000000000);
        }
        Exec("DELETE FROM PresetTags");
        std::vector<Link> made; // in the order made, a removed link taken out
        if (variant == Variant::ManyLinks)
        {
            Exec("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(manyFirst)
                 + " UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(manyLast)
                 + ") INSERT INTO Presets(ID,Name,Hash,Data,ImportedAt,ImportedBy) SELECT i,'many'||i,i,x'00',1,"
                 + std::to_string(db->CurrentUser.ID) + " FROM n");
            Exec("INSERT INTO PresetTags(PresetID,TagID,MinWins) SELECT ID," + std::to_string(bass)
                 + ",9 FROM Presets WHERE ID BETWEEN " + std::to_string(manyFirst) + " AND "
                 + std::to_string(manyLast) + " ORDER BY ID");
            for (long long preset = manyFirst; preset <= manyLast; ++preset)
                made.push_back({preset, bass, 9});
        }
        const auto link = [&](long long preset, long long tag)
        {
            const long long minWins = 5 + static_cast<long long>(random() % 3);
            ASSERT_TRUE(db->InsertPresetTag(preset, tag, error)) << error.ToString();
            Exec("UPDATE PresetTags SET MinWins=" + std::to_string(minWins) + " WHERE PresetID="
                 + std::to_string(preset) + " AND TagID=" + std::to_string(tag));
            made.push_back({preset, tag, minWins});
        };
        std::vector<std::pair<long long, long long>> pairs;
        for (const long long preset : presets)
            for (const long long tag : tags)
                if (random() % 4 != 0)
                    pairs.emplace_back(preset, tag);
        std::shuffle(pairs.begin(), pairs.end(), random);
        for (const auto& [preset, tag] : pairs)
            link(preset, tag);
        for (std::size_t i = 0; i < pairs.size(); i += 3)
        {
            const auto [preset, tag] = pairs[i];
            ASSERT_TRUE(db->DeletePresetTag(preset, tag, error)) << error.ToString();
            made.erase(std::find_if(made.begin(), made.end(),
                                    [&](const Link& l) { return l.preset == preset && l.tag == tag; }));
            link(preset, tag);
        }
        for (const long long group : {category, mood})
        {
            std::map<long long, long long> expected;
            std::map<long long, long long> bestWins;
            for (const Link& l : made) // the first made of the smallest MinWins
                if (groupOf(l.tag) == group && (bestWins.count(l.preset) == 0 || l.minWins < bestWins[l.preset]))
                {
                    bestWins[l.preset] = l.minWins;
                    expected[l.preset] = l.tag;
                }
            std::map<long long, long long> items{{999, 1}};
            ASSERT_TRUE(db->SelectPresetsForColoring(SlotSelectPresetsForColoringTags, items, error, group))
                << error.ToString();
            EXPECT_EQ(items, expected) << "group " << group;
        }
    }
}

// A size without data is refused: no memory of the process reaches the file.
TEST_F(PresetsDbTest, InsertPresetRefusesASizeWithoutData)
{
    long long id = 7;
    EXPECT_FALSE(db->InsertPreset("Ghost", 1, nullptr, 64, error, db->CurrentUser.ID, 1, &id));
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Presets"), 0);
    // Neither data nor size: an empty preset.
    ASSERT_TRUE(db->InsertPreset("Empty", 2, nullptr, 0, error, db->CurrentUser.ID, 1, &id))
        << error.ToString();
    EXPECT_EQ(Scalar("SELECT length(Data) FROM Presets WHERE ID=" + std::to_string(id)), 0);
}
} // namespace preset_operations_test
