// Upgrading presets files of every older schema version to the current one.

#include "TempFolder.h"
#include "DbSnapshot.h"
#include "LegacyPresetsFile.h"
#include "NelvoDb.h"
#include "NelvoDbSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace
{

using Nelvo::NelvoDb;
using Rows = std::vector<std::string>;

// Passed as the key argument of Open for every file the fixture opens, so the reference file and
// the legacy fixtures are opened the same way.
constexpr const char* keyText = "QJX@Abcd";
// The user who runs the upgrade.
constexpr const char* userName = "newuser";
// Together with userName this gives the display name "newuser@newbox" that ExpectedRows and the
// view check expect for the single user of an upgraded file older than version 7.
constexpr const char* machineName = "newbox";
constexpr const char* regionCode = "DE";

// Whole seconds since the epoch; the tests take it just before and after an upgrade and pass both
// to DbSnapshot::Query, so timestamps the upgrade writes can be matched as "now".
std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What every table of an upgraded fixture of version v holds ("now": set by the upgrade).
std::map<std::string, Rows> ExpectedRows(int v)
{
    // Fixtures from version 7 on carry a Users table and dated rows of their own; for older ones
    // the upgrade makes one user from userName and machineName and stamps the rows with the
    // upgrade time.
    const bool hasUsers = v >= 7;
    std::map<std::string, Rows> rows;
    // From version 7 the fixture's two users survive unchanged; below it the only row is the user
    // built from the constants, and the test's CurrentUser check expects that row to have ID 1.
    rows["Users"] = hasUsers ? Rows{"1|oldbox|olduser|olduser@oldbox|AT|1400000000",
                                    "2|Studio|Guest|Guest@Studio|AT|1400000000"}
                             : Rows{"1|newbox|newuser|newuser@newbox|AT|1400000000"};
    // ImportedAt keeps the fixture's value from version 7 and is "now" before it; ImportedBy is 1
    // for every old row because user 1 is the only user, while a version-7+ fixture has Pad
    // imported by user 2.
    rows["Presets"] =
        hasUsers ? Rows{"1|Init Bass|-7046029254386353131|x'00000001'|0|NULL|1500000001|1",
                        "2|Bright Lead|42|x'0000000000000002'|3|nice|1500000002|1",
                        "3|Pad|7|x'01'|5|warm|1500000003|2"}
                 : Rows{"1|Init Bass|-7046029254386353131|x'00000001'|0|NULL|now|1",
                        "2|Bright Lead|42|x'0000000000000002'|3|nice|now|1", "3|Pad|7|x'01'|5|warm|now|1"};
    // Tag groups and tags expect "now" as CreatedAt even for fixtures of versions 7 to 10, so the
    // upgrade stamps these columns for every starting version.
    rows["TagGroups"] = {"-1|1|NULL|Category|now|1", "101|2|-16711936|Mood|now|1"};
    rows["Tags"] = {"-102|Lead|-1|2|-65536|now|1", "-101|Bass|-1|1|NULL|now|1",
                    "101001|Dark|101|1|NULL|now|1"};
    // MinWins comes from the fixture from version 4 on; files of versions 1 to 3 get the upgrade
    // time for every link.
    rows["PresetTags"] =
        v < 4 ? Rows{"1|-101|now", "2|-102|now", "2|101001|now", "3|101001|now"}
              : Rows{"1|-101|1500000101", "2|-102|1500000102", "2|101001|1500000103", "3|101001|1500000104"};
    // Rating is 4 only when the fixture is version 9 or later and 0 before; the Color -256 and the
    // two creators appear only for fixtures that already have users.
    rows["Authors"] = hasUsers ? Rows{"1|Alice|Alice|NULL|Smith|ACME|first|" + std::string(v >= 9 ? "4" : "0")
                                          + "|-256|1500000200|1",
                                      "2|Bob|NULL|NULL|NULL|NULL|NULL|0|NULL|1500000201|2"}
                               : Rows{"1|Alice|Alice|NULL|Smith|ACME|first|0|NULL|now|1",
                                      "2|Bob|NULL|NULL|NULL|NULL|NULL|0|NULL|now|1"};
    // The MinWins of author links is kept only from version 9; older fixtures get the upgrade
    // time.
    rows["PresetAuthors"] = v < 9 ? Rows{"1|1|now", "2|1|now", "2|2|now"}
                                  : Rows{"1|1|1500000301", "2|1|1500000302", "2|2|1500000303"};
    // The bank comment and colour come only from fixtures with users; Rating 2 only from version
    // 9, else 0.
    rows["Banks"] = hasUsers ? Rows{"1|Factory|/banks/Factory.fxb|1|from the box|"
                                        + std::string(v >= 9 ? "2" : "0") + "|NULL|1500000401|1",
                                    "100001|Favourites|virtual|NULL|NULL|0|-16776961|1500000402|2"}
                             : Rows{"1|Factory|/banks/Factory.fxb|1|NULL|0|NULL|now|1",
                                    "100001|Favourites|virtual|NULL|NULL|0|NULL|now|1"};
    // Bank contents are the same for every version: pairs of BankID and zero-based Position, each
    // pointing at a preset.
    rows["BankPresets"] = {"1|0|1", "1|1|2", "100001|0|3", "100001|1|1"};
    // The Info rows are the same for every starting version, including the VSTUID rows that a step
    // inserts for older files (the VstUidRowsAlreadyThere case shows a version-9 upgrade inserting
    // 'VSTUID_AsInt').
    rows["Info"] = {"CreatedAt|1400000000", "CreatedBy|1", "VSTUID|Abcd", "VSTUID_AsAscii|Abcd",
                    "VSTUID_AsInt|1096966756"};
    // Only fixtures with users fill history and based-on links; for older ones the tables must
    // exist but be empty.
    rows["PresetHistory"] = hasUsers ? Rows{"3|1500000500|2|Pad (old)|x'02'"} : Rows{};
    rows["PresetBasedOn"] = hasUsers ? Rows{"3|1|1500000600"} : Rows{};
    return rows;
}

// The columns of ExpectedRows, in a fixed order.
const std::map<std::string, std::string> selectOf = {
    {"Users", "SELECT ID,MachineName,UserName,DisplayName,RegionCode,CreatedAt FROM Users ORDER BY ID"},
    {"Presets", "SELECT ID,Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy FROM Presets ORDER BY ID"},
    {"TagGroups", "SELECT ID,SortNo,Color,Name,CreatedAt,CreatedBy FROM TagGroups ORDER BY ID"},
    {"Tags", "SELECT ID,Name,TagGroupID,SortNo,Color,CreatedAt,CreatedBy FROM Tags ORDER BY ID"},
    {"PresetTags", "SELECT PresetID,TagID,MinWins FROM PresetTags ORDER BY PresetID,TagID"},
    {"Authors", "SELECT ID,Name,FirstName,MiddleName,LastName,Company,Comment,Rating,Color,"
                "CreatedAt,CreatedBy FROM Authors ORDER BY ID"},
    {"PresetAuthors", "SELECT PresetID,AuthorID,MinWins FROM PresetAuthors ORDER BY PresetID,AuthorID"},
    {"Banks", "SELECT ID,Name,OriginalLocation,AuthorID,Comment,Rating,Color,ImportedAt,ImportedBy "
              "FROM Banks ORDER BY ID"},
    {"BankPresets", "SELECT BankID,Position,PresetID FROM BankPresets ORDER BY BankID,Position"},
    {"Info", "SELECT Key,Value FROM Info ORDER BY Key"},
    {"PresetHistory", "SELECT PresetID,ModifiedAt,ModifiedBy,Name,Data FROM PresetHistory"},
    {"PresetBasedOn", "SELECT PresetID,BasedOnPresetID,BasedOnPresetModifiedAt FROM PresetBasedOn"},
};

// Columns that every version has: what no failed step may lose.
Rows CommonRows(sqlite3* db)
{
    Rows rows;
    // Only columns present in every schema version are read, so the result can be compared before
    // and after an upgrade that committed some steps; each row is prefixed with its query so a
    // mismatch names its table.
    for (const char* sql :
         {"SELECT ID,Name,Hash,Data,Comment FROM Presets ORDER BY ID",
          "SELECT ID,Name,SortNo,Color FROM TagGroups ORDER BY ID",
          "SELECT ID,Name,TagGroupID,SortNo,Color FROM Tags ORDER BY ID",
          "SELECT PresetID,TagID FROM PresetTags ORDER BY 1,2",
          "SELECT ID,Name,FirstName,MiddleName,LastName,Company,Comment FROM Authors ORDER BY ID",
          "SELECT PresetID,AuthorID FROM PresetAuthors ORDER BY 1,2",
          "SELECT ID,Name,OriginalLocation,AuthorID FROM Banks ORDER BY ID",
          "SELECT * FROM BankPresets ORDER BY 1,2", "SELECT * FROM Info ORDER BY 1"})
        for (std::string& row : DbSnapshot::Query(db, sql))
            rows.push_back(std::string(sql) + ": " + row);
    return rows;
}

std::int64_t UserVersion(sqlite3* db)
{
    const Rows rows = DbSnapshot::Query(db, "PRAGMA user_version");
    // Anything but exactly one row gives -1, which no real version equals, so a failed read makes
    // a version check fail instead of passing.
    return rows.size() == 1 ? std::stoll(rows[0]) : -1;
}

class SchemaUpgrade : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT, so a failed Open is reported but the object is still returned and
    // the checks that follow fail on it.
    std::unique_ptr<NelvoDb> OpenNew(const std::string& name)
    {
        auto db = std::make_unique<NelvoDb>((folder / name).string());
        DbError error;
        EXPECT_TRUE(db->Open(keyText, {}, error)) << error.ToString();
        return db;
    }

    // A new file of the current version, as a new presets file is made.
    std::unique_ptr<NelvoDb> CreateCurrent(const std::string& name)
    {
        auto db = OpenNew(name);
        DbError error, commitError;
        // Uses the same user, machine, region and VST UID values as Upgrade, so the reference
        // gives the exact schema an upgraded file must end with.
        EXPECT_TRUE(db->CreateInitialDatabase("Abcd", LegacyPresetsFile::vstUidAsInt,
                                              LegacyPresetsFile::vstUidAsAscii, userName, machineName,
                                              regionCode, LegacyPresetsFile::createdAt, error, commitError))
            << error.ToString() << commitError.ToString();
        return db;
    }

    std::unique_ptr<NelvoDb> CreateLegacy(int version)
    {
        // One file name per version keeps fixtures apart in the shared temp folder.
        auto db = OpenNew("v" + std::to_string(version) + ".NelvotrixPresets");
        std::string failure;
        EXPECT_TRUE(LegacyPresetsFile::Build(*db, version, failure)) << failure;
        return db;
    }

    static bool Upgrade(NelvoDb& db, DbError& error, DbError& commitError)
    {
        // error receives the failing step's context and code; commitError receives only the error
        // of a failing COMMIT, as the failure cases check.
        return db.UpdateToCurrentDbVersion(userName, machineName, regionCode, LegacyPresetsFile::vstUidAsInt,
                                           LegacyPresetsFile::vstUidAsAscii, error, commitError);
    }

    nelvo::test::TempFolder temp;
    // Members are initialised in declaration order, so temp exists before its path is read here;
    // declaring folder first would read an unconstructed temp.
    std::filesystem::path folder = temp.path();
};

class SchemaUpgradeFromVersion : public SchemaUpgrade, public ::testing::WithParamInterface<int>
{
};

// The upgraded file has exactly the schema of a new file, every row with its links, and the
// values the upgrade adds where the old version had none.
TEST_P(SchemaUpgradeFromVersion, EndsAsCurrentSchemaWithEveryRow)
{
    // The parameter is the schema version the fixture starts at.
    const int version = GetParam();
    const auto reference = CreateCurrent("current.NelvotrixPresets");
    const auto db = CreateLegacy(version);
    // Makes sure the fixture really is the requested version before anything is blamed on the
    // upgrade.
    ASSERT_EQ(UserVersion(db->Handle), version);

    DbError error, commitError;
    const std::int64_t before = Now();
    ASSERT_TRUE(Upgrade(*db, error, commitError)) << error.ToString() << commitError.ToString();
    const std::int64_t after = Now();

    // Version 11 is the current schema, the same one CreateCurrent writes.
    EXPECT_EQ(UserVersion(db->Handle), 11);
    EXPECT_EQ(DbSnapshot::Schema(db->Handle), DbSnapshot::Schema(reference->Handle));
    // An empty result means no row points at a missing parent after the tables were rebuilt.
    EXPECT_EQ(DbSnapshot::Query(db->Handle, "PRAGMA foreign_key_check"), Rows{});
    EXPECT_EQ(DbSnapshot::Query(db->Handle, "PRAGMA integrity_check"), Rows{"ok"});

    // selectOf.at throws for a table it lacks, so every key of ExpectedRows needs a query there.
    for (const auto& [table, expected] : ExpectedRows(version))
        EXPECT_EQ(DbSnapshot::Query(db->Handle, selectOf.at(table), before, after), expected) << table;

    // Every view reads (the users' display names included).
    for (const std::string& view :
         DbSnapshot::Query(db->Handle, "SELECT name FROM sqlite_master WHERE type='view'"))
        EXPECT_EQ(DbSnapshot::Query(db->Handle, "SELECT * FROM " + view + " LIMIT 1").size(), 1u) << view;
    // Preset 3 has ImportedBy 1 in old files (the upgrading user) and 2 (Guest@Studio) in fixtures
    // with users, so the view must resolve the display name through Users.
    EXPECT_EQ(DbSnapshot::Query(db->Handle, "SELECT DISTINCT ImportUser FROM V_Presets WHERE ID=3"),
              Rows{version < 7 ? "newuser@newbox" : "Guest@Studio"});

    // Files older than version 7 get the user who upgraded them as their first user.
    EXPECT_EQ(db->CurrentUser.ID, version < 7 ? 1 : 0);
    // Only then does a first user exist that the upgrade itself made and made current.
    if (version < 7)
        EXPECT_EQ(db->CurrentUser.DisplayName, "newuser@newbox");

    // A second run finds nothing to do.
    const Rows contents = DbSnapshot::Contents(db->Handle);
    // The second run must still return true and change no row, since the file is already at
    // version 11.
    EXPECT_TRUE(Upgrade(*db, error, commitError)) << error.ToString();
    EXPECT_EQ(DbSnapshot::Contents(db->Handle), contents);
}

// Range is half-open, so versions 1 to 10 run; version 11 and newer are tested by
// CurrentAndNewerFilesStayAsTheyAre.
INSTANTIATE_TEST_SUITE_P(Versions, SchemaUpgradeFromVersion, ::testing::Range(1, 11),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

// A step that fails is rolled back whole: the file stays at the last committed version with
// every row, and the error says what failed.
struct FailureCase
{
    // Becomes the test name through the instantiation's name generator.
    const char* Name;
    int Version;
    // Run on the fixture before the upgrade: makes one step fail.
    const char* Damage;
    // The user_version expected afterwards: equal to Version when the first step fails, higher
    // when earlier steps already committed.
    int VersionAfter;
    // The error's Context; null when the COMMIT fails (its error goes to the commit record).
    const char* Context;
};

class SchemaUpgradeFailure : public SchemaUpgrade, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SchemaUpgradeFailure, StopsAtLastCommittedVersionAndLosesNothing)
{
    const FailureCase& failure = GetParam();
    const auto db = CreateLegacy(failure.Version);
    DbError error, commitError;
    // Damage may hold several statements separated by ';' and is run before any snapshot, so the
    // baseline includes it.
    ASSERT_TRUE(db->Execute(failure.Damage, error)) << error.ToString();
    const Rows rowsBefore = CommonRows(db->Handle);
    const Rows contentsBefore = DbSnapshot::Contents(db->Handle);
    const Rows schemaBefore = DbSnapshot::Schema(db->Handle);
    // Steps copy tables into tables ending in _Save; the list is taken before so a leftover one
    // the damage made is not mistaken for one the upgrade left behind.
    const char* const saveTables = "SELECT name FROM sqlite_master WHERE name LIKE '%_Save'";
    const Rows saveTablesBefore = DbSnapshot::Query(db->Handle, saveTables);

    // Taken before rather than expected empty, because the orphan-author damage already leaves a
    // violation in the file.
    const Rows foreignKeyCheckBefore = DbSnapshot::Query(db->Handle, "PRAGMA foreign_key_check");

    EXPECT_FALSE(Upgrade(*db, error, commitError));
    // A null Context means the step's statements ran but its COMMIT failed on the deferred foreign
    // key, so only commitError carries a code.
    if (failure.Context != nullptr)
    {
        EXPECT_EQ(error.Context, failure.Context);
        EXPECT_NE(error.Code, 0);
        EXPECT_EQ(commitError.Code, 0);
    }
    else
    {
        EXPECT_EQ(error.Code, 0) << error.ToString();
        EXPECT_EQ(commitError.Code, SQLITE_CONSTRAINT_FOREIGNKEY) << commitError.ToString();
    }
    EXPECT_EQ(UserVersion(db->Handle), failure.VersionAfter);

    // These columns exist at every version, so they must match even when some steps committed.
    EXPECT_EQ(CommonRows(db->Handle), rowsBefore);
    // Only when no step committed must every row and the whole schema be unchanged.
    if (failure.VersionAfter == failure.Version)
    {
        EXPECT_EQ(DbSnapshot::Contents(db->Handle), contentsBefore);
        EXPECT_EQ(DbSnapshot::Schema(db->Handle), schemaBefore);
    }
    EXPECT_EQ(DbSnapshot::Query(db->Handle, saveTables), saveTablesBefore);
    EXPECT_EQ(DbSnapshot::Query(db->Handle, "PRAGMA foreign_key_check"), foreignKeyCheckBefore);
    // Only a committed step 7 makes the first user the current one.
    EXPECT_EQ(db->CurrentUser.ID, failure.Version < 7 && failure.VersionAfter >= 7 ? 1 : 0);
}

// Traced cases: LeftoverSaveTableStopsStep9 starts at 5, steps 6 to 8 commit, step 9 cannot create
// PresetHistory_Save, so the file stays at 8; FailureAfterFirstUser fails in step 7 after the
// first user was made, so with the rollback the version stays 6 and CurrentUser.ID stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaUpgradeFailure,
    ::testing::Values(
        FailureCase{"TransactionAlreadyOpen", 1, "BEGIN", 1,
                    "Failed to begin transaction for updating to DB version '2'"},
        FailureCase{"BanksWithoutColorAtVersion8", 8, "DROP VIEW V_Banks;ALTER TABLE Banks DROP COLUMN Color",
                    8,
                    "Update to Db version 9: Failed to insert into new table 'Banks' from "
                    "temporary table 'Banks_Save'"},
        FailureCase{"LeftoverSaveTableStopsStep9", 5, "CREATE TABLE PresetHistory_Save(X)", 8,
                    "Update to Db version 9: Failed to create 'temporary' table "
                    "'PresetHistory_Save' while updating to DB version '9'"},
        FailureCase{"UsersTableBeforeVersion7", 6, "CREATE TABLE Users(ID INTEGER PRIMARY KEY)", 6,
                    "Failed to create new table 'Users'"},
        FailureCase{"FailureAfterFirstUser", 6, "CREATE TABLE Authors_Save(X)", 6,
                    "Update to Db version 7: Failed to create 'temporary' table 'Authors_Save' "
                    "while updating to DB version '7'"},
        FailureCase{"VstUidRowsAlreadyThere", 9,
                    "INSERT INTO Info(Key,Value)VALUES('VSTUID_AsInt','1096966756')", 9,
                    "Failed to insert 'VSTUID_AsInt' into table 'Info'"},
        FailureCase{"OldViewMissing", 10, "DROP VIEW V_Tags", 10,
                    "Update to Db version 11: Failed to drop view 'V_Tags'"},
        // Only six views keep an older view of their name; a stale V_TagGroups is no version-11
        // view and must not pass for one.
        FailureCase{"OlderTagGroupsView", 10, "CREATE VIEW V_TagGroups AS SELECT ID,Name FROM TagGroups", 10,
                    "Update to Db version 11: Failed to create view 'V_TagGroups'"},
        // A link to an author that an old file lost: copied with deferred foreign keys, it fails
        // the COMMIT of step 9.
        FailureCase{"OrphanAuthorLinkFailsCommit", 8,
                    "PRAGMA foreign_keys=OFF;INSERT INTO PresetAuthors(PresetID,AuthorID)"
                    "VALUES(3,99);PRAGMA foreign_keys=ON",
                    8, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// A version-10 file without the Info row "CreatedAt" still upgrades: its users are dated to the
// upgrade.
TEST_F(SchemaUpgrade, MissingCreationTimeDatesUsersToUpgrade)
{
    const auto db = CreateLegacy(10);
    DbError error, commitError;
    // Removes the value the upgrade would use as the users' CreatedAt, so it must fall back to the
    // upgrade time.
    ASSERT_TRUE(db->Execute("DELETE FROM Info WHERE Key='CreatedAt'", error));
    const std::int64_t before = Now();
    ASSERT_TRUE(Upgrade(*db, error, commitError)) << error.ToString() << commitError.ToString();
    // Both users then match "now", since their creation time lies between before and Now().
    EXPECT_EQ(DbSnapshot::Query(db->Handle, "SELECT ID,CreatedAt FROM Users ORDER BY ID", before, Now()),
              (Rows{"1|now", "2|now"}));
    EXPECT_EQ(UserVersion(db->Handle), 11);
}

// Without an open file there is no version to start from.
TEST_F(SchemaUpgrade, ClosedFileFailsToReadVersion)
{
    // The file is never opened, so the upgrade has no handle to read user_version from.
    NelvoDb db((folder / "closed.NelvotrixPresets").string());
    DbError error, commitError;
    EXPECT_FALSE(Upgrade(db, error, commitError));
    EXPECT_EQ(error.Context, "Failed to retrieve user version");
    EXPECT_EQ(error.Code, 2);
}

// Files of the current version or a newer one are not touched.
TEST_F(SchemaUpgrade, CurrentAndNewerFilesStayAsTheyAre)
{
    // 11 is the current version, 12 stands for a file written by a newer program.
    for (const int version : {11, 12})
    {
        const auto db = CreateCurrent("v" + std::to_string(version) + ".NelvotrixPresets");
        DbError error, commitError;
        // Only user_version is changed; the schema stays that of a new current file.
        ASSERT_TRUE(db->SetUserVersion(static_cast<std::uint64_t>(version), error));
        const Rows schema = DbSnapshot::Schema(db->Handle);
        const Rows contents = DbSnapshot::Contents(db->Handle);
        // Returns true without touching the file, so schema, contents and version all stay as they
        // were.
        EXPECT_TRUE(Upgrade(*db, error, commitError)) << error.ToString();
        EXPECT_EQ(UserVersion(db->Handle), version);
        EXPECT_EQ(DbSnapshot::Schema(db->Handle), schema);
        EXPECT_EQ(DbSnapshot::Contents(db->Handle), contents);
    }
}

} // namespace

// A version-11 file written before the list had indexes of its own gets them when it is opened,
// and stays at version 11; a newer file is left to the program that wrote it.
TEST_F(SchemaUpgrade, OpeningAddsTheListIndexesToVersion11Files)
{
    const char* const listIndexes =
        "SELECT name FROM sqlite_master WHERE type='index' AND name IN('PresetsNameList',"
        "'PresetsIdList','PresetsRatingList','PresetTagsTag','PresetAuthorsAuthor','BankPresetsPreset',"
        "'PresetsCommentList')";
    for (const int version : {11, 12})
    {
        const auto db = CreateCurrent("w" + std::to_string(version) + ".NelvotrixPresets");
        DbError error, commitError;
        // Removes every index NelvoDbSchema lists, leaving a version-11 file as it was before
        // these indexes existed.
        for (const auto& index : Nelvo::NelvoDbSchema::ListIndexes())
            ASSERT_TRUE(db->Execute(("DROP INDEX " + std::string(index.Name)).c_str(), error))
                << error.ToString();
        ASSERT_TRUE(db->SetUserVersion(static_cast<std::uint64_t>(version), error));
        EXPECT_TRUE(Upgrade(*db, error, commitError)) << error.ToString();
        EXPECT_EQ(UserVersion(db->Handle), version);
        // For version 11 the count must equal ListIndexes().size(), so the query's name list has
        // to cover every listed index; for version 12 none come back.
        EXPECT_EQ(DbSnapshot::Query(db->Handle, listIndexes).size(),
                  version == 11 ? Nelvo::NelvoDbSchema::ListIndexes().size() : 0u);
    }
}
