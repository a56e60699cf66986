/*
 * Sets up the presets test fixture and fills its file. SetUp opens a new file and creates the
 * schema with a current user. BuildLibrary inserts the small library through the database's own
 * insert methods and checks each returned ID against the header's constants. BuildLargeLibrary
 * writes a generated library with raw SQL in one transaction. SelectIds, Scalar and Exec run SQL
 * straight on the open handle. Both builders expect the fresh file SetUp leaves, since the
 * expected IDs assume nothing was inserted before.
 */
#include "PresetsDbFixture.h"

#include <sqlite3.h>

#include <atomic>
#include <unistd.h>

namespace
{

// A preset to insert; a nonzero rating is written afterwards by its own update, and 0 is left as
// inserted.
struct PresetRow
{
    const char* name;
    int rating;
};
} // namespace

void PresetsDbTest::SetUp()
{
    db = std::make_unique<Nelvo::NelvoDb>((folder / "Presets.NelvotrixPresets").string());
    ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    DbError commitError;
    ASSERT_TRUE(db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                          "1700000000", error, commitError))
        << error.ToString() << commitError.ToString();
    // The builders record the current user as importer and creator, so SetUp must leave one with a
    // positive ID.
    ASSERT_GT(db->CurrentUser.ID, 0);
}

void PresetsDbTest::TearDown()
{
    db.reset();
}

void PresetsDbTest::BuildLibrary()
{
    long long id = 0;
    ASSERT_TRUE(db->InsertTagGroup("Category", error, true, std::nullopt, &id)) << error.ToString();
    ASSERT_EQ(id, category);
    ASSERT_TRUE(db->InsertTagGroup("Mood", error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_EQ(id, mood);
    const std::pair<const char*, long long> tags[] = {
        {"Bass", category}, {"Pad", category}, {"Dark", mood}, {"Bright", mood}};
    const long long expectedTagIds[] = {bass, pad, dark, bright};
    for (std::size_t i = 0; i < std::size(tags); ++i)
    {
        // The fourth argument is true just for tags of the negative-ID group, Category, matching
        // the true flag given when that group was inserted.
        ASSERT_TRUE(
            db->InsertTag(tags[i].first, tags[i].second, error, tags[i].second < 0, std::nullopt, &id))
            << error.ToString();
        ASSERT_EQ(id, expectedTagIds[i]);
    }
    ASSERT_TRUE(db->InsertAuthorIfMissing("Alice", &id, error));
    ASSERT_EQ(id, alice);
    ASSERT_TRUE(db->InsertAuthorIfMissing("bob", &id, error));
    ASSERT_EQ(id, bob);
    ASSERT_TRUE(
        db->InsertBank("/home/u/banks/Bank One.fxb", &id, error, db->CurrentUser.ID, 1700000100, false, 0));
    ASSERT_EQ(id, bankOne);
    ASSERT_TRUE(
        db->InsertBank("C:\\Banks\\Second.fxb", &id, error, db->CurrentUser.ID, 1700000200, false, alice));
    ASSERT_EQ(id, bankTwo);

    const PresetRow presets[] = {{"alpha", 0},    {"Beta", 1},        {"gamma", 2},       {"Delta", 3},
                                 {"100% Wet", 4}, {"under_score", 5}, {"back\\slash", 0}, {"epsilon", 5},
                                 {"Zeta", 2},     {"underXscore", 1}, {"100 Wet", 3}};
    for (std::size_t i = 0; i < std::size(presets); ++i)
    {
        // The last data byte and the hash both come from the index, so no two presets share them;
        // index 2 gets hash 15838 and last byte 2.
        const std::uint8_t data[] = {0, 0, 0, 0, 0, 0, 0, 1, static_cast<std::uint8_t>(i)};
        ASSERT_TRUE(db->InsertPreset(presets[i].name, static_cast<long long>(i) * 7919, data, sizeof data,
                                     error, db->CurrentUser.ID, 1700000300, &id))
            << error.ToString();
        // IDs run from 1 in insert order, which the preset numbers in presetTags and presetAuthors
        // rely on.
        ASSERT_EQ(id, static_cast<long long>(i + 1));
        if (presets[i].rating != 0)
            ASSERT_TRUE(db->UpdateUInt8Column(
                "Presets", "Rating", static_cast<std::uint8_t>(presets[i].rating), {id}, error, "ID"))
                << error.ToString();
    }

    // Rows are bank, position, preset; preset 1 lies twice in bank One, at positions 0 and 2.
    const long long positions[][3] = {{bankOne, 0, 1}, {bankOne, 1, 2}, {bankOne, 2, 1}, {bankOne, 3, 7},
                                      {bankTwo, 0, 2}, {bankTwo, 1, 4}, {bankTwo, 2, 6}, {bankTwo, 3, 9}};
    for (const auto& p : positions)
        ASSERT_TRUE(db->InsertBankPreset(p[0], p[1], p[2], false, error)) << error.ToString();

    const long long presetTags[][2] = {{1, bass}, {2, bass}, {2, dark},   {3, pad},  {3, bright},
                                       {5, dark}, {6, pad},  {7, bright}, {9, bass}, {9, pad}};
    for (const auto& t : presetTags)
        ASSERT_TRUE(db->InsertPresetTag(t[0], t[1], error)) << error.ToString();
    const long long presetAuthors[][2] = {{1, alice}, {2, alice}, {2, bob},  {3, bob},
                                          {6, alice}, {7, bob},   {8, alice}};
    for (const auto& a : presetAuthors)
        ASSERT_TRUE(db->InsertPresetAuthor(a[0], a[1], error)) << error.ToString();
}

std::vector<long long> PresetsDbTest::SelectIds(const std::string& sql)
{
    std::vector<long long> ids;
    sqlite3_stmt* statement = nullptr;
    // On a failed prepare the statement stays null, so the loop is skipped and an empty list comes
    // back. EXPECT is used because an ASSERT cannot return from a function that returns a value.
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return ids;
}

long long PresetsDbTest::Scalar(const std::string& sql)
{
    const auto ids = SelectIds(sql);
    EXPECT_EQ(ids.size(), 1u) << sql;
    // -999 comes back when no row came, so the caller's comparison fails along with the size
    // check.
    return ids.empty() ? -999 : ids.front();
}

void PresetsDbTest::Exec(const std::string& sql)
{
    // A failure returns only from Exec, not from the calling test, and reports the statement with
    // SQLite's message.
    ASSERT_EQ(sqlite3_exec(db->Handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db->Handle);
}

void PresetsDbTest::BuildLargeLibrary(int count)
{
    const std::string n = std::to_string(count);
    const std::string by = std::to_string(db->CurrentUser.ID);
    // A recursive CTE counting from 1; the caller appends the upper limit and the closing
    // parenthesis.
    const std::string numbers = "WITH RECURSIVE N(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM N WHERE n<";
    Exec("BEGIN");
    // Tag group ID 101 is given explicitly because every generated tag below names TagGroupID 101.
    Exec("INSERT INTO TagGroups(ID,SortNo,Name,CreatedAt,CreatedBy)VALUES(101,1,'Mood',1," + by + ")");
    // Presets run to count + 3 with rating n%6, so preset 8 gets 2. The three past count get no
    // bank, author or tag from the inserts below.
    Exec(numbers + std::to_string(count + 3) + ") INSERT INTO Presets(ID,Name,Hash,Data,Rating,ImportedAt,"
         "ImportedBy) SELECT n,'Preset '||n,n,x'00',n%6,1," + by + " FROM N");
    Exec(numbers + n + ") INSERT INTO Banks(ID,Name,OriginalLocation,ImportedAt,ImportedBy) SELECT n,'Bank '||n,"
         "'/banks/Bank '||n||'.fxb',1," + by + " FROM N");
    Exec(numbers + n + ") INSERT INTO Authors(ID,Name,CreatedAt,CreatedBy) SELECT n,'Author '||n,1," + by
         + " FROM N");
    Exec(numbers + n + ") INSERT INTO Tags(ID,Name,TagGroupID,SortNo,CreatedAt,CreatedBy) SELECT "
         + std::to_string(largeTagBase) + "+n,'Tag '||n,101,n,1," + by + " FROM N");
    Exec(numbers + n + ") INSERT INTO BankPresets(BankID,Position,PresetID) SELECT n,0,n FROM N");
    Exec(numbers + n + ") INSERT INTO PresetAuthors(PresetID,AuthorID) SELECT n,n FROM N");
    Exec(numbers + n + ") INSERT INTO PresetTags(PresetID,TagID) SELECT n,"
         + std::to_string(largeTagBase) + "+n FROM N");
    Exec("COMMIT");
}
