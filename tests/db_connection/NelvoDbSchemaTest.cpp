// A new presets file: its schema, its constraints, the users and the Info rows.

#include "TempFolder.h"
#include "DbInfoKey.h"
#include "NelvoDb.h"
#include "NelvoDbSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace
{

// Runs one query and returns its first column as text, one string per row in the order SQLite
// yields them. A NULL value becomes the word "NULL", so the expected vectors spell it out that
// way. A failed prepare is recorded as a non-fatal test failure that names the SQL.
std::vector<std::string> Column(sqlite3* handle, const std::string& sql)
{
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // The loop stops at the first result that is not a row, so a query that ends in an error
    // returns only the rows read before it.
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values.emplace_back(text != nullptr ? text : "NULL");
    }
    sqlite3_finalize(statement);
    return values;
}

// Each test gets a new temporary folder and a presets file created in SetUp. Every test therefore
// starts from user 1 ("anna" on "studio", region "AT") and the Info rows that
// CreateInitialDatabase writes.
class NelvoDbSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CreateInitialDatabase needs an open handle: WithoutAnOpenConnection below shows it
        // failing on a closed one.
        ASSERT_TRUE(db.Open("QJX@Abcd", {}, error)) << error.ToString();
        DbError commitError;
        // The raw ID is built with an explicit length of 4 so that its leading zero byte is kept;
        // a plain literal would end at that byte. FirstUserAndInfoRows reads the two derived
        // forms, the user and the creation time back from the file.
        ASSERT_TRUE(db.CreateInitialDatabase(std::string("\0ABC", 4), "4276803", "!ABC", "anna", "studio",
                                             "AT", "1700000000", error, commitError))
            << error.ToString() << commitError.ToString();
    }

    // Runs the SQL and leaves any failure in the fixture's error, whose Code and Context the tests
    // read after a false result.
    bool Run(const std::string& sql) { return db.Execute(sql.c_str(), error); }

    // Must stay declared before db: members are built in declaration order, db's initializer asks
    // folder for the file path, and db is destroyed before the folder.
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db{folder.file("Synth.NelvotrixPresets")};
    DbError error;
};

TEST_F(NelvoDbSchemaTest, ObjectsOfANewFile)
{
    // sqlite_master's rowid follows creation order, so these lists check the order in which the
    // schema creates its objects, not only their names.
    const std::vector<std::string> tables{"Users",   "PresetBasedOn", "PresetHistory", "Info",
                                          "Presets", "TagGroups",     "Tags",          "PresetTags",
                                          "Authors", "PresetAuthors", "Banks",         "BankPresets"};
    // The schema's indexes, then those of the filtered list.
    const std::vector<std::string> indexes{"PresetsHash",     "PresetsRating",       "PresetsName",
                                           "AuthorsName",     "BanksName",           "BanksAuthor",
                                           "PresetsNameList", "PresetsIdList",       "PresetsRatingList",
                                           "PresetTagsTag",   "PresetAuthorsAuthor", "BankPresetsPreset",
                                           "PresetsCommentList"};
    const std::vector<std::string> views{"V_PresetTagsForColoring",
                                         "V_Presets",
                                         "V_Authors",
                                         "V_Banks",
                                         "V_TagsForPreset",
                                         "V_BanksForPreset",
                                         "V_AuthorsForPreset",
                                         "V_Tags",
                                         "V_PresetAuthorsForColoring",
                                         "V_PresetBanksForColoring",
                                         "V_TagGroups"};
    EXPECT_EQ(Column(db.Handle, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"), tables);
    // SQLite's automatic indexes for UNIQUE and PRIMARY KEY constraints have a NULL sql column, so
    // this keeps only the indexes the schema creates itself.
    EXPECT_EQ(Column(db.Handle,
                     "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY rowid"),
              indexes);
    EXPECT_EQ(Column(db.Handle, "SELECT name FROM sqlite_master WHERE type='view' ORDER BY rowid"), views);

    std::int64_t version = 0;
    ASSERT_TRUE(db.GetUserVersion(version, error));
    EXPECT_EQ(version, 11);
    // Starts at -1 so that a call that succeeds without writing the value cannot pass the check
    // against 0.
    std::int32_t applicationId = -1;
    ASSERT_TRUE(db.GetApplicationId(applicationId, error));
    EXPECT_EQ(applicationId, 0);

    // Every view runs (a double-quoted literal or a wrong column would fail here).
    for (const std::string& view : views)
        EXPECT_TRUE(Run("SELECT * FROM " + view)) << view << ": " << error.ToString();
}

TEST_F(NelvoDbSchemaTest, ColumnOrder)
{
    const std::map<std::string, std::string> columns{
        {"Users", "ID,MachineName,UserName,DisplayName,RegionCode,CreatedAt"},
        {"PresetBasedOn", "PresetID,BasedOnPresetID,BasedOnPresetModifiedAt"},
        {"PresetHistory", "PresetID,ModifiedAt,ModifiedBy,Name,Data"},
        {"Info", "Key,Value"},
        {"Presets", "ID,Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy"},
        {"TagGroups", "ID,SortNo,Color,Name,CreatedAt,CreatedBy"},
        {"Tags", "ID,Name,TagGroupID,SortNo,Color,CreatedAt,CreatedBy"},
        {"PresetTags", "PresetID,TagID,MinWins"},
        {"Authors", "ID,Name,FirstName,MiddleName,LastName,Company,Comment,Rating,Color,CreatedAt,CreatedBy"},
        {"PresetAuthors", "PresetID,AuthorID,MinWins"},
        {"Banks", "ID,Name,OriginalLocation,AuthorID,Comment,Rating,Color,ImportedAt,ImportedBy"},
        {"BankPresets", "BankID,Position,PresetID"},
        {"V_Presets", "ID,Name,Rating,Comment,AuthorID,ImportedAt,ImportedAtLocalTime,ImportedBy,ImportUser,"
                      "ModifiedAt,ModifiedAtLocalTime,ModifiedBy,ModifyUser,BasedOnPresetID,"
                      "BasedOnPresetModifiedAt,BasedOnPresetName,BankID,Position,TagID,TagGroupID"},
        {"V_PresetTagsForColoring", "PresetID,TagIDForColoring,TagGroupIDForColoring,CurrentMin"},
        {"V_Authors", "ID,Name,FirstName,MiddleName,LastName,Company,Comment,Rating,Color,CreatedAt,"
                      "CreatedAtLocalTime,CreatedBy,CreateUser,BanksCount,PresetsCount"},
        {"V_Banks", "ID,Name,OriginalLocation,AuthorID,AuthorName,Comment,Rating,Color,ImportedAt,"
                    "ImportedAtLocalTime,ImportedBy,ImportUser"},
        {"V_TagsForPreset", "ID,TagGroupID,PresetID,Name"},
        {"V_BanksForPreset", "Name,OriginalLocation,PresetID"},
        {"V_AuthorsForPreset", "ID,PresetID,Name"},
        {"V_Tags", "ID,Name,TagGroupID,SortNo,Color,CreatedAt,CreatedAtLocalTime,CreatedBy,CreateUser,"
                   "TagGroupSortNo,TagGroupColor,TagGroupName"},
        {"V_PresetAuthorsForColoring", "PresetID,AuthorIDForColoring,CurrentMin"},
        {"V_PresetBanksForColoring", "PresetID,BankIDForColoring,CurrentMin"},
        {"V_TagGroups", "ID,Name,SortNo,Color,CreatedAt,CreatedAtLocalTime,CreatedBy,CreateUser"},
    };
    for (const auto& [table, expected] : columns)
    {
        std::string actual;
        for (const std::string& name :
             Column(db.Handle, "SELECT name FROM pragma_table_info('" + table + "')"))
            actual += (actual.empty() ? "" : ",") + name;
        EXPECT_EQ(actual, expected) << table;
    }
}

TEST_F(NelvoDbSchemaTest, Constraints)
{
    // Seed rows that the cases below collide with: preset 1 with hash 7, tag group -1 named
    // "Category", author 1 "A" and bank 1 "B" at "/b.fxb". ImportedBy and CreatedBy point at user
    // 1 from SetUp.
    ASSERT_TRUE(Run("INSERT INTO Presets(ID,Name,Hash,Data,ImportedAt,ImportedBy) VALUES(1,'P',7,x'00',1,1)"))
        << error.ToString();
    ASSERT_TRUE(Run("INSERT INTO TagGroups(ID,SortNo,Name,CreatedAt,CreatedBy) VALUES(-1,1,'Category',1,1)"));
    ASSERT_TRUE(Run("INSERT INTO Authors(ID,Name,CreatedAt,CreatedBy) VALUES(1,'A',1,1)"));
    ASSERT_TRUE(
        Run("INSERT INTO Banks(ID,Name,OriginalLocation,ImportedAt,ImportedBy) VALUES(1,'B','/b.fxb',1,1)"));
    struct Case
    {
        const char* sql;
        int code;
    };
    // Each case breaks one rule: a preset rating of 6 or -1, an empty name, a second hash 7 (even
    // with other data), an unknown importer 99, missing data, a one-letter region, a repeated
    // machine and user name, a preset based on itself, an empty history name, a repeated group or
    // author name, an author rating of 6, a repeated bank name and location, unknown group -9 or
    // author 5 or 2, a negative position, tag -101 (the new file holds no tags) and a second
    // VSTUID key.
    const Case cases[] = {
        {"INSERT INTO Presets(Name,Hash,Data,Rating,ImportedAt,ImportedBy) VALUES('Q',1,x'00',6,1,1)",
         SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO Presets(Name,Hash,Data,Rating,ImportedAt,ImportedBy) VALUES('Q',1,x'00',-1,1,1)",
         SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO Presets(Name,Hash,Data,ImportedAt,ImportedBy) VALUES('',1,x'00',1,1)",
         SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO Presets(Name,Hash,Data,ImportedAt,ImportedBy) VALUES('P',7,x'01',1,1)",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO Presets(Name,Hash,Data,ImportedAt,ImportedBy) VALUES('Q',1,x'00',1,99)",
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO Presets(Name,Hash,ImportedAt,ImportedBy) VALUES('Q',1,1,1)", SQLITE_CONSTRAINT_NOTNULL},
        {"INSERT INTO Users(MachineName,UserName,DisplayName,RegionCode,CreatedAt) VALUES('m','u','d','A',1)",
         SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO Users(MachineName,UserName,DisplayName,RegionCode,CreatedAt) "
         "VALUES('studio','anna','x','AT',1)",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO PresetBasedOn(PresetID,BasedOnPresetID) VALUES(1,1)", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO PresetHistory(PresetID,ModifiedAt,ModifiedBy,Name) VALUES(1,1,1,'')",
         SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO TagGroups(SortNo,Name,CreatedAt,CreatedBy) VALUES(2,'Category',1,1)",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO Tags(Name,TagGroupID,CreatedAt,CreatedBy) VALUES('T',-9,1,1)",
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO Authors(Name,CreatedAt,CreatedBy) VALUES('A',1,1)", SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO Authors(Name,Rating,CreatedAt,CreatedBy) VALUES('Z',6,1,1)", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO Banks(Name,OriginalLocation,ImportedAt,ImportedBy) VALUES('B','/b.fxb',1,1)",
         SQLITE_CONSTRAINT_UNIQUE},
        {"INSERT INTO Banks(Name,OriginalLocation,AuthorID,ImportedAt,ImportedBy) VALUES('C','',5,1,1)",
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO BankPresets(BankID,Position,PresetID) VALUES(1,-1,1)", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO PresetAuthors(PresetID,AuthorID) VALUES(1,2)", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO PresetTags(PresetID,TagID) VALUES(1,-101)", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"INSERT INTO Info(Key,Value) VALUES('VSTUID','x')", SQLITE_CONSTRAINT_PRIMARYKEY},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Run(c.sql)) << c.sql;
        // The expected values are extended result codes, so a failure reported only as
        // SQLITE_CONSTRAINT would not match any case.
        EXPECT_EQ(error.Code, c.code) << c.sql << ": " << error.ToString();
    }
    // What the constraints let through.
    EXPECT_TRUE(Run("INSERT INTO BankPresets(BankID,Position,PresetID) VALUES(1,0,1)")) << error.ToString();
    // Rating 5 is the top value accepted, and the name "P" may repeat: only the hash 8 has to be
    // new.
    EXPECT_TRUE(
        Run("INSERT INTO Presets(Name,Hash,Data,Rating,ImportedAt,ImportedBy) VALUES('P',8,x'00',5,1,1)"));
    // Bank name "B" is accepted again with an empty location, so only a second "B" at "/b.fxb" was
    // refused above.
    EXPECT_TRUE(Run("INSERT INTO Banks(Name,OriginalLocation,ImportedAt,ImportedBy) VALUES('B','',1,1)"));
}

// V_Presets yields one row per combination of a preset's links. Preset 1 has two tags, one bank
// and no author, giving 2 × 1 rows; preset 2 has no links and still appears once, with NULLs.
TEST_F(NelvoDbSchemaTest, ViewsOverAFewRows)
{
    ASSERT_TRUE(
        Run("INSERT INTO Presets(ID,Name,Hash,Data,ImportedAt,ImportedBy) VALUES"
            "(1,'Linked',1,x'00',1,1),(2,'Alone',2,x'00',1,1);"
            "INSERT INTO TagGroups(ID,SortNo,Name,CreatedAt,CreatedBy) VALUES(-1,1,'Category',1,1);"
            "INSERT INTO Tags(ID,Name,TagGroupID,CreatedAt,CreatedBy) "
            "VALUES(-101,'Bass',-1,1,1),(-102,'Lead',-1,1,1);"
            "INSERT INTO PresetTags(PresetID,TagID,MinWins) VALUES(1,-102,20),(1,-101,10);"
            "INSERT INTO Banks(ID,Name,OriginalLocation,ImportedAt,ImportedBy) VALUES(1,'B','/b.fxb',5,1);"
            "INSERT INTO BankPresets(BankID,Position,PresetID) VALUES(1,0,1);"))
        << error.ToString();
    // Two tags and one bank link, no author: two rows; nothing linked: one row.
    EXPECT_EQ(Column(db.Handle, "SELECT Count(*) FROM V_Presets WHERE ID=1"), std::vector<std::string>{"2"});
    // Each IS NULL test gives 1 when true, so "111" means the author, bank and tag columns are all
    // NULL.
    EXPECT_EQ(
        Column(db.Handle,
               "SELECT (AuthorID IS NULL)||(BankID IS NULL)||(TagID IS NULL) FROM V_Presets WHERE ID=2"),
        std::vector<std::string>{"111"});
    // The import user is shown as user name, "@" and machine name of user 1.
    EXPECT_EQ(Column(db.Handle, "SELECT ImportUser FROM V_Presets WHERE ID=2"),
              std::vector<std::string>{"anna@studio"});
    // The tag assigned first colours the preset.
    EXPECT_EQ(Column(db.Handle, "SELECT TagIDForColoring FROM V_PresetTagsForColoring WHERE PresetID=1"),
              std::vector<std::string>{"-101"});
    // Preset 1 is the only one with a bank, so the view holds a single row.
    EXPECT_EQ(Column(db.Handle, "SELECT BankIDForColoring FROM V_PresetBanksForColoring"),
              std::vector<std::string>{"1"});
    // Ordered by ID, tag -102 "Lead" comes before -101 "Bass"; both join to group -1 and to user
    // 1.
    EXPECT_EQ(Column(db.Handle, "SELECT Name||':'||TagGroupName||':'||CreateUser FROM V_Tags ORDER BY ID"),
              (std::vector<std::string>{"Lead:Category:anna@studio", "Bass:Category:anna@studio"}));
}

// Checks what SetUp's creation wrote: user 1 and the Info rows in insert order. The raw VSTUID row
// is left out of the text query because its value holds a zero byte.
TEST_F(NelvoDbSchemaTest, FirstUserAndInfoRows)
{
    EXPECT_EQ(db.CurrentUser.ID, 1);
    EXPECT_EQ(db.CurrentUser.Name, "anna");
    EXPECT_EQ(db.CurrentUser.MachineName, "studio");
    EXPECT_EQ(db.CurrentUser.RegionCode, "AT");
    EXPECT_EQ(db.CurrentUser.DisplayName, "anna@studio");
    EXPECT_EQ(Column(db.Handle, "SELECT Key||'='||Value FROM Info WHERE Key!='VSTUID' ORDER BY rowid"),
              (std::vector<std::string>{"VSTUID_AsInt=4276803", "VSTUID_AsAscii=!ABC", "CreatedBy=1",
                                        "CreatedAt=1700000000"}));
    // The raw ID keeps all four bytes, a zero byte included.
    std::string vstUid;
    // SelectVSTUID returns the stored value with its length, not cut at the zero byte.
    ASSERT_TRUE(db.SelectVSTUID(vstUid, error)) << error.ToString();
    EXPECT_EQ(vstUid, std::string("\0ABC", 4));
}

TEST_F(NelvoDbSchemaTest, CurrentUser)
{
    // Found again on the same connection: it exists.
    bool existed = false;
    // The user inserted by CreateInitialDatabase is found, with existed set to true.
    ASSERT_TRUE(db.GetOrInsertCurrentUser("anna", "studio", "AT", existed, error));
    EXPECT_TRUE(existed);

    struct Case
    {
        const char* region;
        const char* stored;
    };
    const Case cases[] = {{"", "??"}, {"DE", "DE"}, {"D", "?D"}, {"AUT", "?AUT"}};
    for (const Case& c : cases)
    {
        // A second connection to the same file. Every case inserts "ben" on "laptop" anew because
        // only the region differs, so the lookup matches the stored region as well as the names.
        Nelvo::NelvoDb other(db.Path);
        ASSERT_TRUE(other.Open("QJX@Abcd", {}, error));
        existed = false;
        ASSERT_TRUE(other.GetOrInsertCurrentUser("ben", "laptop", c.region, existed, error))
            << error.ToString();
        EXPECT_FALSE(existed) << c.region;
        EXPECT_EQ(other.CurrentUser.RegionCode, c.stored);
        EXPECT_EQ(other.CurrentUser.DisplayName, "ben@laptop");
        // The new user's ID is the row ID of that connection's last insert.
        EXPECT_EQ(other.CurrentUser.ID, other.GetLastInsertRowId());

        // A third connection finds the same row, so the insert reached the file rather than
        // staying with `other`.
        Nelvo::NelvoDb again(db.Path);
        ASSERT_TRUE(again.Open("QJX@Abcd", {}, error));
        ASSERT_TRUE(again.GetOrInsertCurrentUser("ben", "laptop", c.region, existed, error));
        EXPECT_TRUE(existed) << c.region;
        EXPECT_EQ(again.CurrentUser.ID, other.CurrentUser.ID);
    }
}

TEST_F(NelvoDbSchemaTest, InfoOperations)
{
    // VSTUID already exists after creation, so the insert fails on the Info primary key.
    EXPECT_FALSE(db.InsertInfo(InfoVSTUID, "dup", error));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_PRIMARYKEY);
    // The pair is inserted AsInt first. With both rows present, the context names VSTUID_AsInt.
    EXPECT_FALSE(db.InsertVSTUIDAsIntAndAsAscii("1", "2", error));
    EXPECT_EQ(error.Context, "Failed to insert 'VSTUID_AsInt' into table 'Info'");
    ASSERT_TRUE(Run("DELETE FROM Info WHERE Key='VSTUID_AsInt'"));
    // With AsInt deleted, that insert now succeeds, and the context names the AsAscii row that
    // still collides.
    EXPECT_FALSE(db.InsertVSTUIDAsIntAndAsAscii("1", "2", error));
    EXPECT_EQ(error.Context, "Failed to insert 'VSTUID_AsAscii' into table 'Info'");
    EXPECT_FALSE(db.InsertInfo(9, "x", error));

    // A file without the row leaves the text as it was.
    ASSERT_TRUE(Run("DELETE FROM Info WHERE Key='VSTUID'"));
    std::string vstUid;
    ASSERT_TRUE(db.SelectVSTUID(vstUid, error));
    EXPECT_TRUE(vstUid.empty());
}

TEST_F(NelvoDbSchemaTest, ColumnUpdates)
{
    ASSERT_TRUE(Run("INSERT INTO Presets(ID,Name,Hash,Data,ImportedAt,ImportedBy) VALUES"
                    "(1,'A',1,x'00',1,1),(2,'B',2,x'00',1,1),(3,'C',3,x'00',1,1)"));
    // An empty ID list fails before any SQL runs, with code 1 and a message built from the column
    // and table names.
    EXPECT_FALSE(db.UpdateTextColumn("Presets", "Comment", std::string_view("x"), {}, error,
                                     SlotUpdatePresetComment, "ID"));
    EXPECT_EQ(error.Code, 1);
    EXPECT_EQ(error.Message, "No IDs passed into 'Update Comment of Presets'.");

    // Two IDs: a local statement, the slot stays empty.
    ASSERT_TRUE(db.UpdateTextColumn("Presets", "Comment", std::string_view("two"), {1, 2}, error,
                                    SlotUpdatePresetComment, "ID"));
    // An update of several IDs uses a statement of its own and leaves the slot empty.
    EXPECT_EQ(db.Slots[SlotUpdatePresetComment].Get(), nullptr);
    // One ID: the slot's statement, reused by the next call.
    ASSERT_TRUE(db.UpdateTextColumn("Presets", "Comment", std::string_view("one"), {3}, error,
                                    SlotUpdatePresetComment, "ID"));
    sqlite3_stmt* cached = db.Slots[SlotUpdatePresetComment].Get();
    ASSERT_NE(cached, nullptr);
    ASSERT_TRUE(db.UpdateTextColumn("Presets", "Comment", std::string_view("again"), {2}, error,
                                    SlotUpdatePresetComment, "ID"));
    EXPECT_EQ(db.Slots[SlotUpdatePresetComment].Get(), cached);
    // After the calls above, IDs 1 and 2 got "two", then ID 3 got "one" and ID 2 was overwritten
    // with "again".
    EXPECT_EQ(Column(db.Handle, "SELECT IFNULL(Comment,'NULL') FROM Presets ORDER BY ID"),
              (std::vector<std::string>{"two", "again", "one"}));
    ASSERT_TRUE(
        db.UpdateTextColumn("Presets", "Comment", std::nullopt, {1}, error, SlotUpdatePresetComment, "ID"));
    // Writing NULL reuses the cached statement, and the column then holds SQL NULL, not an empty
    // string.
    EXPECT_EQ(db.Slots[SlotUpdatePresetComment].Get(), cached);
    EXPECT_EQ(Column(db.Handle, "SELECT typeof(Comment) FROM Presets WHERE ID=1"),
              std::vector<std::string>{"null"});

    ASSERT_TRUE(db.UpdateUInt8Column("Presets", "Rating", std::uint8_t{5}, {1, 3}, error, "ID"));
    ASSERT_TRUE(db.UpdateUInt8Column("Presets", "Rating", std::uint8_t{4}, {2}, error, "ID"));
    // UpdateUInt8Column takes no slot argument, yet the rating slot is filled after a single-ID
    // update.
    EXPECT_NE(db.Slots[SlotUpdatePresetRating].Get(), nullptr);
    // A rating of 6 breaks the CHECK, and the failed update leaves rows 1 to 3 at 5, 4 and 5.
    EXPECT_FALSE(db.UpdateUInt8Column("Presets", "Rating", std::uint8_t{6}, {2}, error, "ID"));
    EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_CHECK);
    EXPECT_EQ(Column(db.Handle, "SELECT Rating FROM Presets ORDER BY ID"),
              (std::vector<std::string>{"5", "4", "5"}));

    ASSERT_TRUE(Run("INSERT INTO TagGroups(ID,SortNo,Name,CreatedAt,CreatedBy) VALUES(-1,1,'Category',1,1)"));
    // A negative 32-bit colour is stored as that signed number. Value and NULL updates each use
    // their own slot.
    ASSERT_TRUE(db.UpdateInt32Column("TagGroups", "Color", std::int32_t{-16777216}, {-1}, error,
                                     SlotUpdateTagGroupColor, SlotUpdateTagGroupColorNull, "ID"));
    EXPECT_EQ(Column(db.Handle, "SELECT Color FROM TagGroups"), std::vector<std::string>{"-16777216"});
    ASSERT_TRUE(db.UpdateInt32Column("TagGroups", "Color", std::nullopt, {-1}, error, SlotUpdateTagGroupColor,
                                     SlotUpdateTagGroupColorNull, "ID"));
    EXPECT_NE(db.Slots[SlotUpdateTagGroupColorNull].Get(), nullptr);
    EXPECT_EQ(Column(db.Handle, "SELECT Color FROM TagGroups"), std::vector<std::string>{"NULL"});
}

// Creation on a connection that was never opened.
TEST(NelvoDbSchemaCreation, WithoutAnOpenConnection)
{
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db(folder.file("closed.db"));
    DbError error;
    DbError commitError;
    EXPECT_FALSE(db.CreateInitialDatabase("ABCD", "1", "ABCD", "u", "m", "AT", "1", error, commitError));
    // The failure is reported with code 2 at the insert of the current user. commitError keeps
    // code 0.
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(error.Context, "Failed to insert current user into table 'Users'");
    EXPECT_EQ(commitError.Code, 0);
}

// A table named Banks already exists, so creating the schema fails at the eleventh table.
TEST(NelvoDbSchemaCreation, FailureRollsEverythingBack)
{
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db(folder.file("half.db"));
    DbError error;
    DbError commitError;
    ASSERT_TRUE(db.Open("QJX@Abcd", {}, error));
    ASSERT_TRUE(db.Execute("CREATE TABLE Banks(X)", error));
    EXPECT_FALSE(db.CreateInitialDatabase("ABCD", "1", "ABCD", "u", "m", "AT", "1", error, commitError));
    EXPECT_EQ(error.Context, "Failed to create table 'Banks'");
    // Only the table made before the call remains: the ten tables created ahead of Banks are
    // rolled back with the rest.
    EXPECT_EQ(Column(db.Handle, "SELECT name FROM sqlite_master"), std::vector<std::string>{"Banks"});
}

} // namespace

namespace
{

// A Users table with only ID, MachineName and UserName columns. InsertFirstUser still writes the
// row and fills CurrentUser with the display name and region, which the table cannot hold.
TEST(NelvoDbUsers, FirstUserOfAnOldUsersTable)
{
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db(folder.file("old.db"));
    DbError error;
    ASSERT_TRUE(db.Open("QJX@Abcd", {}, error));
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE Users(ID INTEGER NOT NULL PRIMARY KEY,MachineName TEXT,UserName TEXT)", error));
    ASSERT_TRUE(db.InsertFirstUser("anna", "studio", "AT", error)) << error.ToString();
    EXPECT_EQ(db.CurrentUser.ID, 1);
    EXPECT_EQ(db.CurrentUser.DisplayName, "anna@studio");
    EXPECT_EQ(db.CurrentUser.RegionCode, "AT");
    EXPECT_EQ(Column(db.Handle, "SELECT MachineName||'/'||UserName FROM Users"),
              std::vector<std::string>{"studio/anna"});
}

} // namespace
