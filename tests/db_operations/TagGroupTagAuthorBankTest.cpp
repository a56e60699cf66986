/*
 * Exercises the inserts, selects, updates and reorderings of tag groups, tags, authors and banks
 * on the fixture's database. Inserts draw IDs from separate ranges for built-in and user rows and
 * reuse freed IDs. Bank names are cut from file paths. Selects put pseudo rows such as "<no bank>"
 * with their counts first. Updates skip unchanged rows and require the edited and original rows to
 * share an ID. Reorderings number SortNo from 1 in list order.
 */
#include "PresetsDbFixture.h"

#include <sqlite3.h>

namespace tag_group_tag_author_bank_test
{

using Ids = std::vector<long long>;

// Three built-in groups count down to -3 and four user groups count up to 104. Deleting 103 and
// inserting again reuses 103, whose SortNo of 7 is the six rows left plus one.
TEST_F(PresetsDbTest, IdsComeFromTheirRangesAndFillGaps)
{
    long long id = 0;
    for (const char* name : {"Category", "Expression", "Genre"})
        ASSERT_TRUE(db->InsertTagGroup(name, error, true, std::nullopt, &id)) << error.ToString();
    EXPECT_EQ(id, -3);
    for (const char* name : {"U1", "U2", "U3", "U4"})
        ASSERT_TRUE(db->InsertTagGroup(name, error, false, 0x11223344, &id));
    EXPECT_EQ(id, 104);
    ASSERT_TRUE(db->DeleteRow("TagGroups", "ID", 103, error)) << error.ToString();
    ASSERT_TRUE(db->InsertTagGroup("U5", error, false, std::nullopt, &id));
    EXPECT_EQ(id, 103);
    EXPECT_EQ(Scalar("SELECT SortNo FROM TagGroups WHERE ID=103"), 7) << "rows plus one";

    struct TagCase
    {
        long long group;
        bool builtIn;
        long long expected;
    };
    // In built-in group -2, built-in tags take -201 and -202 and user tags take 2001 and 2002. In
    // user group 101 both kinds share one sequence, 101001 and 101002, and built-in group -1
    // starts at -101.
    const TagCase tags[] = {{-2, true, -201},     {-2, true, -202},    {-2, false, 2001}, {-2, false, 2002},
                            {101, false, 101001}, {101, true, 101002}, {-1, true, -101}};
    for (const TagCase& t : tags)
    {
        ASSERT_TRUE(
            db->InsertTag("T" + std::to_string(t.expected), t.group, error, t.builtIn, std::nullopt, &id))
            << error.ToString();
        EXPECT_EQ(id, t.expected);
    }
    // 2002 is the fourth tag in group -2, hence SortNo 4.
    EXPECT_EQ(Scalar("SELECT SortNo FROM Tags WHERE ID=2002"), 4);
    EXPECT_FALSE(db->InsertTag("T-201", -2, error, true, std::nullopt, &id)) << "names are unique per group";

    // The flag after the user picks the range: false gives IDs from 1, true gives IDs from 100001.
    // Deleting bank 1 frees it for the next false insert, while the true range keeps counting to
    // 100002.
    ASSERT_TRUE(db->InsertBank("/b/One.fxb", &id, error, db->CurrentUser.ID, 1, false, 0));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(db->InsertBank("Mine", &id, error, db->CurrentUser.ID, 1, true, 0));
    EXPECT_EQ(id, 100001);
    ASSERT_TRUE(db->DeleteBank(1, error));
    ASSERT_TRUE(db->InsertBank("Also mine", &id, error, db->CurrentUser.ID, 1, true, 0));
    EXPECT_EQ(id, 100002);
    ASSERT_TRUE(db->InsertBank("/b/Two.fxb", &id, error, db->CurrentUser.ID, 1, false, 0));
    EXPECT_EQ(id, 1);
    // A duplicate name fails on the unique constraint and sets the out ID to 0.
    EXPECT_FALSE(db->InsertBank("Mine", &id, error, db->CurrentUser.ID, 1, true, 0));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(id, 0);
}

// The name is the text after the last slash or backslash, cut before its last dot whatever the
// extension's case. A path with no separator is refused with code 2 and out ID 0.
TEST_F(PresetsDbTest, BankFileNamesComeFromThePath)
{
    struct PathCase
    {
        const char* path;
        const char* name; // nullptr: refused
    };
    const PathCase cases[] = {
        {"C:\\Presets\\Pads.fxb", "Pads"},
        {"/home/u/My.Bank.v2.fxb", "My.Bank.v2"},
        {"/mixed\\sep/x\\Leads.FXB", "Leads"},
        {"/banks/NoExtension", "NoExtension"},
        {"Pads.fxb", nullptr},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Starting at -1 makes the refusal's reset to 0 visible.
        long long id = -1;
        const bool inserted = db->InsertBank(c.path, &id, error, db->CurrentUser.ID, 1700000000, false, 0);
        ASSERT_EQ(inserted, c.name != nullptr) << error.ToString();
        if (c.name == nullptr)
        {
            EXPECT_EQ(error.Code, 2);
            EXPECT_EQ(id, 0);
            continue;
        }
        std::vector<Nelvo::CDbBank> banks;
        ASSERT_TRUE(db->SelectBanks(banks, error));
        // The bank is looked up by ID because SelectBanks also returns the "<no bank>" pseudo row.
        const auto bank = std::find_if(banks.begin(), banks.end(), [&](const auto& b) { return b.ID == id; });
        ASSERT_NE(bank, banks.end());
        EXPECT_EQ(bank->Name, c.name);
    }
    // A file name that is only an extension leaves no name, which the table refuses.
    long long id = 0;
    EXPECT_FALSE(db->InsertBank("/banks/.fxb", &id, error, db->CurrentUser.ID, 1, false, 0));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_CHECK);
}

TEST_F(PresetsDbTest, SelectsAddThePseudoRowsAndCounts)
{
    BuildLibrary();
    std::vector<Nelvo::CDbTagGroup> groups;
    ASSERT_TRUE(db->SelectTagGroups(groups, error)) << error.ToString();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Name, "Category");
    EXPECT_EQ(groups[0].TagsCount, 2) << "each group counts its own tags";
    EXPECT_EQ(groups[0].CreateUser, "tester@machine");
    EXPECT_FALSE(groups[0].Color.has_value());

    // With the flag set and a single group, SelectTags first returns a row with ID 0 named "<no "
    // plus the group name, counting presets with no tag of that group and carrying the group color
    // set here to 0.
    ASSERT_TRUE(db->UpdateInt32Column("TagGroups", "Color", 0, {mood}, error, SlotUpdateTagGroupColor,
                                      SlotUpdateTagGroupColorNull, "ID"));
    ASSERT_TRUE(db->SelectTagGroups(groups, error));
    std::vector<Nelvo::CDbTag> tags;
    ASSERT_TRUE(db->SelectTags(tags, error, {groups[1]}, true)) << error.ToString();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].ID, 0);
    EXPECT_EQ(tags[0].Name, "<no Mood>");
    EXPECT_EQ(tags[0].PresetsCount, 7) << "presets without Dark or Bright";
    EXPECT_EQ(tags[0].TagGroupColor, std::optional<std::int32_t>(0));
    EXPECT_EQ(tags[1].Name, "Dark");
    EXPECT_EQ(tags[1].PresetsCount, 2);
    EXPECT_EQ(tags[1].TagGroupColor, std::optional<std::int32_t>(0));

    ASSERT_TRUE(db->SelectTags(tags, error, {groups[0], groups[1]}, true));
    EXPECT_EQ(tags.size(), 4u) << "no pseudo rows for two groups";
    EXPECT_EQ(tags[0].ID, bass);
    // The group 0 reads "TagGroupID IS NULL", any other single group "TagGroupID =?1": on one
    // connection neither may run the other's statement.
    const Nelvo::CDbTagGroup noGroup(0, "none");
    // Two rounds alternate the IS NULL and =?1 statements, so a cached statement reused for the
    // other shape would give a wrong result.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(db->SelectTags(tags, error, {noGroup})) << error.ToString();
        EXPECT_TRUE(tags.empty());
        ASSERT_TRUE(db->SelectTags(tags, error, {groups[0]})) << error.ToString();
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[0].ID, bass);
    }
    ASSERT_TRUE(db->SelectTags(tags, error));
    EXPECT_EQ(tags.size(), 4u);

    // The new group has no tags, so its pseudo row counts all 11 presets.
    long long emptyGroup = 0;
    ASSERT_TRUE(db->InsertTagGroup("Empty", error, false, std::nullopt, &emptyGroup));
    Nelvo::CDbTagGroup empty(emptyGroup, "Empty");
    ASSERT_TRUE(db->SelectTags(tags, error, {empty}, true));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].Name, "<no Empty>");
    EXPECT_EQ(tags[0].PresetsCount, 11);

    std::vector<Nelvo::CDbAuthor> authors;
    ASSERT_TRUE(db->SelectAuthors(authors, error)) << error.ToString();
    ASSERT_EQ(authors.size(), 3u);
    // Authors and banks likewise start with a pseudo row; the author one counts the presets and
    // banks without an author.
    EXPECT_EQ(authors[0].Name, "<no author>");
    EXPECT_EQ(authors[0].PresetsCount, 5);
    EXPECT_EQ(authors[0].BanksCount, 1);
    EXPECT_EQ(authors[0].Color, std::optional<std::int32_t>(0));
    EXPECT_EQ(authors[1].Name, "Alice");
    EXPECT_EQ(authors[1].PresetsCount, 4);
    EXPECT_EQ(authors[1].BanksCount, 1);

    std::vector<Nelvo::CDbBank> banks;
    ASSERT_TRUE(db->SelectBanks(banks, error));
    ASSERT_EQ(banks.size(), 3u);
    EXPECT_EQ(banks[0].Name, "<no bank>");
    EXPECT_EQ(banks[1].Name, "Bank One");
    EXPECT_EQ(banks[2].Name, "Second");
    EXPECT_EQ(banks[2].AuthorID, alice);
    EXPECT_EQ(banks[2].AuthorName, "Alice");
    // Bank one has no author, read back as AuthorID 0.
    EXPECT_EQ(banks[1].AuthorID, 0);

    DbError closeError;
    ASSERT_TRUE(db->Close(closeError));
    // The failed select still leaves the "<no bank>" row in the list.
    EXPECT_FALSE(db->SelectBanks(banks, error));
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].Name, "<no bank>");
    EXPECT_EQ(error.Code, 2);
}

// The out ID is the new row's ID, or 0 when that exact name exists; names compare with case, so
// "ann" is inserted.
TEST_F(PresetsDbTest, AuthorsAreInsertedOncePerExactName)
{
    long long id = -1;
    ASSERT_TRUE(db->InsertAuthorIfMissing("Ann", &id, error));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(db->InsertAuthorIfMissing("Ann", &id, error));
    EXPECT_EQ(id, 0);
    ASSERT_TRUE(db->InsertAuthorIfMissing("ann", &id, error));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Authors"), 2);
}

TEST_F(PresetsDbTest, UpdatesWriteOnlyWhatChanged)
{
    BuildLibrary();
    std::vector<Nelvo::CDbBank> banks;
    ASSERT_TRUE(db->SelectBanks(banks, error));
    const Nelvo::CDbBank one = banks[1];
    const Nelvo::CDbBank two = banks[2];
    Nelvo::CDbBank changed = one;
    changed.AuthorID = -1; // no author, as before
    // A temporary trigger counts UPDATE statements on Banks, so a count of 0 proves the unchanged
    // bank was never written. Bank one had AuthorID 0, which -1 matches.
    Exec(
        "CREATE TEMP TABLE Writes(N INTEGER); INSERT INTO Writes VALUES(0);"
        "CREATE TEMP TRIGGER CountBankWrites AFTER UPDATE ON main.Banks BEGIN UPDATE Writes SET N=N+1; END;");
    ASSERT_TRUE(db->UpdateBank(changed, one, error));
    EXPECT_EQ(Scalar("SELECT N FROM Writes"), 0);
    changed = two;
    changed.AuthorID = -1;
    changed.Comment = "c";
    // For bank two, -1 writes AuthorID as NULL alongside the new comment.
    ASSERT_TRUE(db->UpdateBank(changed, two, error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Banks WHERE ID=2 AND AuthorID IS NULL AND Comment='c'"), 1);
    // An edited row whose ID differs from the original's is refused, as are authors, tags and
    // groups below. Authors fail with code 1.
    changed.ID = 1;
    EXPECT_FALSE(db->UpdateBank(changed, two, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_EQ(error.CodeText, "Mismatching bank IDs");

    std::vector<Nelvo::CDbAuthor> authors;
    ASSERT_TRUE(db->SelectAuthors(authors, error));
    Nelvo::CDbAuthor author = authors[2];
    author.Company = "Acme";
    author.FirstName = "";
    ASSERT_TRUE(db->UpdateAuthor(author, authors[2], error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM Authors WHERE ID=2 AND Company='Acme' AND FirstName=''"), 1);
    author.ID = 1;
    EXPECT_FALSE(db->UpdateAuthor(author, authors[2], error));
    EXPECT_EQ(error.Code, 1);
    EXPECT_EQ(error.Message,
              "For 'UpdateAuthor', the ID of the possibly changed and the original author must be the same.");

    std::vector<Nelvo::CDbTag> tags;
    ASSERT_TRUE(db->SelectTags(tags, error));
    Nelvo::CDbTag tag = tags[0];
    tag.Name = "Sub";
    tag.TagGroupID = mood;
    // UpdateTag changes the name and moves the tag to another group in one call.
    ASSERT_TRUE(db->UpdateTag(tag, tags[0], error)) << error.ToString();
    EXPECT_EQ(Scalar("SELECT TagGroupID FROM Tags WHERE Name='Sub'"), mood);
    tag.ID = 5;
    EXPECT_FALSE(db->UpdateTag(tag, tags[0], error));
    EXPECT_NE(error.Code, 0);

    std::vector<Nelvo::CDbTagGroup> groups;
    ASSERT_TRUE(db->SelectTagGroups(groups, error));
    Nelvo::CDbTagGroup group = groups[1];
    group.Name = "Feeling";
    ASSERT_TRUE(db->UpdateTagGroup(group, groups[1], error));
    EXPECT_FALSE(db->UpdateTagGroup(group, groups[0], error));
    EXPECT_NE(error.Code, 0);
    group.Name = "Category";
    EXPECT_FALSE(db->UpdateTagGroup(group, groups[1], error)) << "names are unique";
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_UNIQUE);
}

TEST_F(PresetsDbTest, ReorderingRenumbersFromOne)
{
    BuildLibrary();
    long long third = 0;
    ASSERT_TRUE(db->InsertTagGroup("Third", error, false, std::nullopt, &third));
    // The new group is listed first, so it is numbered 1 and leads the select.
    ASSERT_TRUE(db->UpdateTagGroupsSortNo({third, category, mood}, error)) << error.ToString();
    std::vector<Nelvo::CDbTagGroup> groups;
    ASSERT_TRUE(db->SelectTagGroups(groups, error));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].ID, third);
    EXPECT_EQ(groups[1].ID, category);

    // Pairs are (tag, group); the pseudo tag 0 takes no number, so pad, listed next, gets SortNo
    // 1.
    ASSERT_TRUE(db->UpdateTagsSortNo({{0, category}, {pad, category}, {bass, category}}, error))
        << error.ToString();
    EXPECT_EQ(SelectIds("SELECT ID FROM Tags WHERE TagGroupID=-1 ORDER BY SortNo"), (Ids{pad, bass}));
    EXPECT_EQ(Scalar("SELECT SortNo FROM Tags WHERE ID=-102"), 1);

    // Pairs naming different groups are refused as "Invalid TagGroup" and the earlier numbering
    // stays. An empty list, or one holding only the pseudo tag, also fails.
    EXPECT_FALSE(db->UpdateTagsSortNo({{pad, category}, {dark, mood}}, error));
    EXPECT_EQ(error.CodeText, "Invalid TagGroup");
    EXPECT_EQ(Scalar("SELECT SortNo FROM Tags WHERE ID=-102"), 1);
    EXPECT_FALSE(db->UpdateTagGroupsSortNo({}, error));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->UpdateTagsSortNo({{0, mood}}, error));
    EXPECT_NE(error.Code, 0);

    // An unknown ID changes no row and is no failure of the database.
    ASSERT_TRUE(db->UpdateTagGroupsSortNo({category, 4242}, error));
    // Category, first in the list, is renumbered 1, while 4242 matches nothing.
    EXPECT_EQ(Scalar("SELECT SortNo FROM TagGroups WHERE ID=-1"), 1);
}
} // namespace tag_group_tag_author_bank_test
