// The statements of each step of the schema upgrade, and the older forms of tables and views
// that some steps create and a later step replaces. Objects in their current form come from
// NelvoDbSchema. Texts in SQL are single-quoted: this SQLite has no double-quoted literals.

#include "NelvoDbUpgradeStep.h"

#include "NelvoDbSchema.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

namespace Nelvo
{

namespace
{

// ---- Older forms ------------------------------------------------------------------------------

// Version 6: ratings become mandatory; no import data yet, no length check on Name.
constexpr const char* presetsVersion6 = "CREATE TABLE Presets("
                                        "ID INTEGER NOT NULL PRIMARY KEY,"
                                        "Name TEXT NOT NULL,"
                                        "Hash INTEGER NOT NULL,"
                                        "Data BLOB NOT NULL,"
                                        "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),"
                                        "Comment TEXT,"
                                        "UNIQUE(Name,Hash))";

// Version 7 and 8: names compare without case.
constexpr const char* usersVersion7 = "CREATE TABLE Users("
                                      "ID INTEGER NOT NULL PRIMARY KEY,"
                                      "MachineName TEXT NOT NULL COLLATE NOCASE CHECK(Length(MachineName)>0),"
                                      "UserName TEXT NOT NULL COLLATE NOCASE CHECK(Length(UserName)>0),"
                                      "UNIQUE(MachineName,UserName))";

// Created by step 7 without a Rating column. Step 9 rebuilds Authors in its current form, where
// Rating takes its default 0.
constexpr const char* authorsVersion7 = "CREATE TABLE Authors("
                                        "ID INTEGER NOT NULL PRIMARY KEY,"
                                        "Name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK(Length(Name)>0),"
                                        "FirstName TEXT,"
                                        "MiddleName TEXT,"
                                        "LastName TEXT,"
                                        "Company TEXT,"
                                        "Comment TEXT,"
                                        "Color INTEGER,"
                                        "CreatedAt INTEGER NOT NULL,"
                                        "CreatedBy INTEGER NOT NULL REFERENCES Users(ID))";

// Unlike the current Banks, OriginalLocation must be non-empty and there is no Rating column. Step
// 9's copy leaves Rating at its default 0.
constexpr const char* banksVersion7 =
    "CREATE TABLE Banks("
    "ID INTEGER NOT NULL PRIMARY KEY,"
    "Name TEXT NOT NULL COLLATE NOCASE CHECK(Length(Name)>0),"
    "OriginalLocation TEXT NOT NULL COLLATE NOCASE CHECK(Length(OriginalLocation)>0),"
    "AuthorID INTEGER REFERENCES Authors(ID),"
    "Comment TEXT,"
    "Color INTEGER,"
    "ImportedAt INTEGER NOT NULL,"
    "ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
    "UNIQUE(Name,OriginalLocation))";

// Adds the import columns to presetsVersion6. Step 9 copies it into the current Presets with
// SELECT *, which relies on both having the same columns in the same order.
constexpr const char* presetsVersion7 = "CREATE TABLE Presets("
                                        "ID INTEGER NOT NULL PRIMARY KEY,"
                                        "Name TEXT NOT NULL COLLATE NOCASE CHECK(Length(Name)>0),"
                                        "Hash INTEGER NOT NULL,"
                                        "Data BLOB NOT NULL,"
                                        "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),"
                                        "Comment TEXT,"
                                        "ImportedAt INTEGER NOT NULL,"
                                        "ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
                                        "UNIQUE(Name,Hash))";

// Version 9 and 10: the collations are gone, display names and regions are not there yet.
constexpr const char* usersVersion9 = "CREATE TABLE Users("
                                      "ID INTEGER NOT NULL PRIMARY KEY,"
                                      "MachineName TEXT NOT NULL CHECK(Length(MachineName)>0),"
                                      "UserName TEXT NOT NULL CHECK(Length(UserName)>0),"
                                      "UNIQUE(MachineName,UserName))";

// Version 4 to 6: presets with their links, before users existed.
constexpr const char* presetsViewVersion4 = "CREATE VIEW IF NOT EXISTS V_Presets AS SELECT "
                                            "P.ID AS ID,"
                                            "P.Name AS Name,"
                                            "P.Rating AS Rating,"
                                            "P.Comment AS Comment,"
                                            "PA.AuthorID AS AuthorID,"
                                            "BP.BankID AS BankID,"
                                            "BP.Position AS Position,"
                                            "PT.TagID AS TagID,"
                                            "T.TagGroupID AS TagGroupID "
                                            "FROM Presets P "
                                            "LEFT JOIN BankPresets BP ON BP.PresetID=P.ID "
                                            "LEFT JOIN PresetTags PT ON PT.PresetID=P.ID "
                                            "LEFT JOIN PresetAuthors PA ON PA.PresetID=P.ID "
                                            "LEFT JOIN Tags T ON T.ID=PT.TagID";

// Version 7 to 10: users are named by user name, at sign and machine name.
constexpr const char* presetsViewVersion7 =
    "CREATE VIEW IF NOT EXISTS V_Presets AS SELECT "
    "P.ID AS ID,"
    "P.Name AS Name,"
    "P.Rating AS Rating,"
    "P.Comment AS Comment,"
    "PA.AuthorID AS AuthorID,"
    "P.ImportedAt AS ImportedAt,"
    "datetime(P.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
    "P.ImportedBy AS ImportedBy,"
    "IU.UserName||'@'||IU.MachineName AS ImportUser,"
    "H.ModifiedAt AS ModifiedAt,"
    "datetime(H.ModifiedAt,'unixepoch','localtime') AS ModifiedAtLocalTime,"
    "H.ModifiedBy AS ModifiedBy,"
    "MU.UserName||'@'||MU.MachineName AS ModifyUser,"
    "B.BasedOnPresetID AS BasedOnPresetID,"
    "B.BasedOnPresetModifiedAt AS BasedOnPresetModifiedAt,"
    "BOP.Name AS BasedOnPresetName,"
    "BP.BankID AS BankID,"
    "BP.Position AS Position,"
    "PT.TagID AS TagID,"
    "T.TagGroupID AS TagGroupID "
    "FROM Presets P "
    "LEFT JOIN (SELECT PresetID,MAX(ModifiedAt) AS ModifiedAt,ModifiedBy FROM PresetHistory "
    "GROUP BY PresetID) H ON H.PresetID=P.ID "
    "LEFT JOIN PresetBasedOn B ON B.PresetID=P.ID "
    "LEFT JOIN BankPresets BP ON BP.PresetID=P.ID "
    "LEFT JOIN PresetTags PT ON PT.PresetID=P.ID "
    "LEFT JOIN PresetAuthors PA ON PA.PresetID=P.ID "
    "LEFT JOIN Tags T ON T.ID=PT.TagID "
    "INNER JOIN Users IU ON IU.ID=P.ImportedBy "
    "LEFT JOIN Users MU ON MU.ID=H.ModifiedBy "
    "LEFT JOIN Presets BOP ON BOP.ID=B.BasedOnPresetID";

// Used for versions 7 and 8. Step 9 drops it for banksViewVersion9, which adds the Rating column.
constexpr const char* banksViewVersion7 =
    "CREATE VIEW IF NOT EXISTS V_Banks AS SELECT "
    "B.ID AS ID,"
    "B.Name AS Name,"
    "B.OriginalLocation AS OriginalLocation,"
    "B.AuthorID AS AuthorID,"
    "A.Name AS AuthorName,"
    "B.Comment AS Comment,"
    "B.Color AS Color,"
    "B.ImportedAt AS ImportedAt,"
    "datetime(B.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
    "B.ImportedBy AS ImportedBy,"
    "U.UserName||'@'||U.MachineName AS ImportUser "
    "FROM Banks B INNER JOIN Users U ON U.ID=B.ImportedBy "
    "LEFT JOIN Authors A ON A.ID=B.AuthorID";

// Differs from banksViewVersion7 only by B.Rating. Step 11 replaces it with the current view,
// which names users by DisplayName.
constexpr const char* banksViewVersion9 =
    "CREATE VIEW IF NOT EXISTS V_Banks AS SELECT "
    "B.ID AS ID,"
    "B.Name AS Name,"
    "B.OriginalLocation AS OriginalLocation,"
    "B.AuthorID AS AuthorID,"
    "A.Name AS AuthorName,"
    "B.Comment AS Comment,"
    "B.Rating AS Rating,"
    "B.Color AS Color,"
    "B.ImportedAt AS ImportedAt,"
    "datetime(B.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
    "B.ImportedBy AS ImportedBy,"
    "U.UserName||'@'||U.MachineName AS ImportUser "
    "FROM Banks B INNER JOIN Users U ON U.ID=B.ImportedBy "
    "LEFT JOIN Authors A ON A.ID=B.AuthorID";

// Created by step 7. Step 8 drops it for authorsViewVersion8, which adds the bank and preset
// counts.
constexpr const char* authorsViewVersion7 =
    "CREATE VIEW IF NOT EXISTS V_Authors AS SELECT "
    "A.ID AS ID,"
    "A.Name AS Name,"
    "A.FirstName AS FirstName,"
    "A.MiddleName AS MiddleName,"
    "A.LastName AS LastName,"
    "A.Company AS Company,"
    "A.Comment AS Comment,"
    "A.Color AS Color,"
    "A.CreatedAt AS CreatedAt,"
    "datetime(A.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
    "A.CreatedBy AS CreatedBy,"
    "U.UserName||'@'||U.MachineName AS CreateUser "
    "FROM Authors A INNER JOIN Users U ON U.ID=A.CreatedBy";

// Step 9 drops this form for authorsViewVersion9, which adds Rating.
constexpr const char* authorsViewVersion8 =
    "CREATE VIEW IF NOT EXISTS V_Authors AS SELECT "
    "A.ID AS ID,"
    "A.Name AS Name,"
    "A.FirstName AS FirstName,"
    "A.MiddleName AS MiddleName,"
    "A.LastName AS LastName,"
    "A.Company AS Company,"
    "A.Comment AS Comment,"
    "A.Color AS Color,"
    "A.CreatedAt AS CreatedAt,"
    "datetime(A.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
    "A.CreatedBy AS CreatedBy,"
    "U.UserName||'@'||U.MachineName AS CreateUser,"
    "(SELECT COUNT(*) FROM Banks BA WHERE BA.AuthorID=A.ID) AS BanksCount,"
    "(SELECT COUNT(*) FROM PresetAuthors PA WHERE PA.AuthorID=A.ID) AS PresetsCount "
    "FROM Authors A INNER JOIN Users U ON U.ID=A.CreatedBy";

// Step 11 drops this form for the current view, which shows DisplayName instead of user name at
// machine name.
constexpr const char* authorsViewVersion9 =
    "CREATE VIEW IF NOT EXISTS V_Authors AS SELECT "
    "A.ID AS ID,"
    "A.Name AS Name,"
    "A.FirstName AS FirstName,"
    "A.MiddleName AS MiddleName,"
    "A.LastName AS LastName,"
    "A.Company AS Company,"
    "A.Comment AS Comment,"
    "A.Rating AS Rating,"
    "A.Color AS Color,"
    "A.CreatedAt AS CreatedAt,"
    "datetime(A.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
    "A.CreatedBy AS CreatedBy,"
    "U.UserName||'@'||U.MachineName AS CreateUser,"
    "(SELECT COUNT(*) FROM Banks BA WHERE BA.AuthorID=A.ID) AS BanksCount,"
    "(SELECT COUNT(*) FROM PresetAuthors PA WHERE PA.AuthorID=A.ID) AS PresetsCount "
    "FROM Authors A INNER JOIN Users U ON U.ID=A.CreatedBy";

// ---- Current forms ----------------------------------------------------------------------------

std::string FindSql(std::span<const DbSchemaObject> objects, std::string_view name)
{
    // Exact, case-sensitive match on the name. The statement is returned as a new string.
    for (const DbSchemaObject& object : objects)
        if (name == object.Name)
            return object.Sql;
    // Cannot happen with the names used below; fails the step with a syntax error naming it.
    return "missing schema object '" + std::string(name) + "'";
}

// Searches only the current tables.
std::string CurrentTable(std::string_view name)
{
    return FindSql(NelvoDbSchema::Tables(), name);
}
// Searches only Indexes, never the list indexes.
std::string CurrentIndex(std::string_view name)
{
    return FindSql(NelvoDbSchema::Indexes(), name);
}

// The current view's statement. Six views are created with "IF NOT EXISTS", which leaves an
// older view of the name in place (the steps drop them first where their definition changes);
// every other view is created plainly, so that a stale view of its name fails the step.
std::string CurrentView(std::string_view name)
{
    // A name missing from the views yields the placeholder text, which then fails as SQL.
    std::string sql = FindSql(NelvoDbSchema::Views(), name);
    // Matched exactly against the view name; any other name is returned unchanged.
    constexpr std::string_view keptIfPresent[] = {
        "V_PresetTagsForColoring", "V_Presets", "V_Authors", "V_Banks", "V_PresetAuthorsForColoring",
        "V_PresetBanksForColoring"};
    constexpr std::string_view create = "CREATE VIEW ";
    // Only a statement that starts with exactly "CREATE VIEW " is changed. The clause goes right
    // after that text, so "CREATE VIEW V_Banks AS ..." becomes "CREATE VIEW IF NOT EXISTS V_Banks
    // AS ...".
    if (std::find(std::begin(keptIfPresent), std::end(keptIfPresent), name) != std::end(keptIfPresent)
        && sql.compare(0, create.size(), create) == 0)
        sql.insert(create.size(), "IF NOT EXISTS ");
    return sql;
}

} // namespace

std::string NelvoDbUpgradeStep::ContextPrefix(int version)
{
    // For version 7 this gives "Update to Db version 7: ".
    return "Update to Db version " + std::to_string(version) + ": ";
}

// Returns only a list of actions. UpdateToCurrentDbVersion runs them, with the new user version,
// in one transaction for each step.
NelvoDbUpgradeStep NelvoDbUpgradeStep::ForVersion(int version)
{
    NelvoDbUpgradeStep step;
    // Set before any Build method runs, because Add reads Version for the context prefix.
    step.Version = version;
    switch (version)
    {
        case 2:
        // The action list stays empty, so running these steps only sets the user version.
        case 3: break; // only the version number changes
        case 4: step.BuildStep4(); break;
        case 5: step.BuildStep5(); break;
        case 6: step.BuildStep6(); break;
        case 7: step.BuildStep7(); break;
        case 8: step.BuildStep8(); break;
        case 9: step.BuildStep9(); break;
        case 10: step.BuildStep10(); break;
        case 11: step.BuildStep11(); break;
        // Version 0 marks a number that has no step; its action list stays empty.
        default: step.Version = 0; break;
    }
    return step;
}

// With prefixed set, the context reads for example "Update to Db version 9: Failed to drop index
// 'PresetsHash'". Otherwise the context is kept as given.
void NelvoDbUpgradeStep::Add(std::string sql, std::string context, bool prefixed)
{
    Action action;
    action.Sql = std::move(sql);
    action.Context = prefixed ? ContextPrefix(Version) + context : std::move(context);
    Actions.push_back(std::move(action));
}

// Replaces a table by way of a copy. It saves all rows into <table>_Save (so "Banks" uses
// "Banks_Save"), drops the table, creates the new form, runs the inserts in order, then drops the
// copy. CREATE TABLE ... AS SELECT copies no constraints, so the copy never blocks the inserts. A
// step that rebuilds a table other tables reference sets DefersForeignKeys, so that with foreign
// keys enforced, rows missing between the drop and the re-insert are checked only at commit.
void NelvoDbUpgradeStep::Rebuild(const std::string& table, const std::string& createSql,
                                 const std::vector<std::pair<std::string, std::string>>& inserts)
{
    const std::string save = table + "_Save";
    // The save table is an ordinary table in the file; a failed step's rollback removes it with
    // everything else.
    Add("CREATE TABLE " + save + " AS SELECT * FROM " + table, "Failed to create 'temporary' table '" + save
                                                                   + "' while updating to DB version '"
                                                                   + std::to_string(Version) + "'");
    Add("DROP TABLE " + table, "Failed to drop old table '" + table + "'");
    Add(createSql, "Failed to create new table '" + table + "'");
    for (const auto& [sql, context] : inserts)
        Add(sql, context);
    // Dropped last, after every insert has read from it.
    Add("DROP TABLE " + save, "Failed to drop 'temporary' table '" + save + "'");
}

void NelvoDbUpgradeStep::Rebuild(const std::string& table, const std::string& createSql,
                                 const std::string& insert)
{
    // The single-insert form, with a context that names both tables.
    Rebuild(table, createSql,
            {{insert,
              "Failed to insert into new table '" + table + "' from temporary table '" + table + "_Save'"}});
}

// IF EXISTS lets the step run on files that never had the index.
void NelvoDbUpgradeStep::DropIndexIfExists(const std::string& index)
{
    Add("DROP INDEX IF EXISTS " + index, "Failed to drop index '" + index + "'");
}

// The statement comes from the current Indexes list and has no IF NOT EXISTS, so the index must
// not exist at this point.
void NelvoDbUpgradeStep::CreateIndex(const std::string& index, bool prefixed)
{
    Add(CurrentIndex(index), "Failed to create index '" + index + "'", prefixed);
}

void NelvoDbUpgradeStep::DropViewIfExists(const std::string& view)
{
    Add("DROP VIEW IF EXISTS " + view, "Failed to drop view '" + view + "'");
}

// Without IF EXISTS, a missing view fails the step.
void NelvoDbUpgradeStep::DropView(const std::string& view)
{
    Add("DROP VIEW " + view, "Failed to drop view '" + view + "'");
}

void NelvoDbUpgradeStep::CreateView(const std::string& view, const std::string& createSql)
{
    Add(createSql, "Failed to create view '" + view + "'");
}

// Through CurrentView, six of the names get IF NOT EXISTS.
void NelvoDbUpgradeStep::CreateCurrentView(const std::string& view)
{
    CreateView(view, CurrentView(view));
}

// Preset tags get their assignment time; obsolete views go.
void NelvoDbUpgradeStep::BuildStep4()
{
    // Copies by position into the three columns PresetID, TagID and MinWins, so every existing
    // link gets the upgrade time as its MinWins.
    Rebuild("PresetTags", CurrentTable("PresetTags"),
            "INSERT INTO PresetTags SELECT PresetID,TagID,strftime('%s','now') FROM PresetTags_Save");
    // This view reads MinWins, so it is created only after the rebuilt PresetTags has that column.
    CreateCurrentView("V_PresetTagsForColoring");
    // The version-4 form, without user columns; step 7 replaces it.
    CreateView("V_Presets", presetsViewVersion4);
    for (const char* view : {"V_PresetsForTagsAndBanks", "V_PresetsForTagsAndAuthors", "V_PresetsForBanks",
                             "V_PresetsForAuthors", "V_PresetsForTags", "V_PresetTags"})
        DropViewIfExists(view);
}

// The new view form replaces an older view of the same name.
void NelvoDbUpgradeStep::BuildStep5()
{
    // Fails the step if V_Presets does not exist.
    DropView("V_Presets");
    CreateView("V_Presets", presetsViewVersion4);
}

// Ratings become mandatory: unrated presets take the default 0.
void NelvoDbUpgradeStep::BuildStep6()
{
    // Presets is referenced by the link tables, and the rebuild drops it for a time.
    DefersForeignKeys = true;
    // Rows are copied in two passes. Rows with a null Rating leave the column out, so the default
    // 0 applies, and the others keep their own value. A rating outside 0 to 5 fails the CHECK and,
    // with it, the whole step.
    Rebuild("Presets", presetsVersion6,
            {{"INSERT INTO Presets (ID,Name,Hash,Data,Comment) SELECT ID,Name,Hash,Data,Comment "
              "FROM Presets_Save WHERE Rating IS NULL",
              "Failed to insert 1 into new table 'Presets' from temporary table 'Presets_Save'"},
             {"INSERT INTO Presets (ID,Name,Hash,Data,Rating,Comment) SELECT "
              "ID,Name,Hash,Data,Rating,Comment FROM Presets_Save WHERE Rating IS NOT NULL",
              "Failed to insert 2 into new table 'Presets' from temporary table 'Presets_Save'"}});
}

// Users, and who and when for every row: everything that exists is dated to the upgrade and
// attributed to the first user, the one who runs it.
void NelvoDbUpgradeStep::BuildStep7()
{
    DefersForeignKeys = true;
    // These two tables are created directly in their current form.
    Add(CurrentTable("PresetBasedOn"), "Failed to create new table 'PresetBasedOn'", false);
    Add(CurrentTable("PresetHistory"), "Failed to create new table 'PresetHistory'", false);
    Add(usersVersion7, "Failed to create new table 'Users'", false);

    // The runner calls NelvoDb::InsertFirstUser for this action and fails the step unless the user
    // gets ID 1, because every copy below writes 1 into CreatedBy or ImportedBy.
    Action firstUser;
    firstUser.What = Action::Kind::InsertFirstUser;
    Actions.push_back(firstUser);

    // Each author is dated to the upgrade and attributed to user 1. strftime yields text, which
    // the INTEGER column stores as a number.
    Rebuild("Authors", authorsVersion7,
            "INSERT INTO Authors(ID,Name,FirstName,MiddleName,LastName,Company,Comment,CreatedAt,"
            "CreatedBy) SELECT ID,Name,FirstName,MiddleName,LastName,Company,Comment,"
            "strftime('%s', 'now'),1 FROM Authors_Save");
    // Only the listed columns are copied, so Comment and Color start null.
    Rebuild("Banks", banksVersion7,
            "INSERT INTO Banks (ID,Name,OriginalLocation,AuthorID,ImportedAt,ImportedBy) SELECT "
            "ID,Name,OriginalLocation,AuthorID,strftime('%s','now'),1 FROM Banks_Save");
    // Rating and Comment are kept, and the import columns are filled as for the other tables.
    Rebuild("Presets", presetsVersion7,
            "INSERT INTO Presets (ID,Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy) SELECT "
            "ID,Name,Hash,Data,Rating,Comment,strftime('%s','now'),1 FROM Presets_Save");

    // Dropping Presets above already removed its indexes, so these drops find nothing and each
    // index is created anew on the rebuilt table.
    DropIndexIfExists("PresetsHash");
    CreateIndex("PresetsHash", false);
    DropIndexIfExists("PresetsRating");
    CreateIndex("PresetsRating", false);
    DropIndexIfExists("PresetsName");
    CreateIndex("PresetsName");
    // Authors and Banks were rebuilt above, so their name indexes do not exist here.
    CreateIndex("AuthorsName");
    CreateIndex("BanksName");

    // Replaced by the form that names the importing and modifying users.
    DropView("V_Presets");
    CreateView("V_Presets", presetsViewVersion7);
    // V_Banks and V_Authors are new in this step. Their IF NOT EXISTS leaves any existing view of
    // the same name in place.
    CreateView("V_Banks", banksViewVersion7);
    CreateView("V_Authors", authorsViewVersion7);
}

// Author counts.
void NelvoDbUpgradeStep::BuildStep8()
{
    // Serves the per-author bank count in the V_Authors form created next.
    CreateIndex("BanksAuthor");
    DropView("V_Authors");
    CreateView("V_Authors", authorsViewVersion8);
}

// Ratings for authors and banks, link times for author links, collations removed.
void NelvoDbUpgradeStep::BuildStep9()
{
    DefersForeignKeys = true;
    // SELECT * works because presetsVersion7 and the current Presets have the same columns in the
    // same order; the rebuild drops the NOCASE collation on Name.
    Rebuild("Presets", CurrentTable("Presets"), "INSERT INTO Presets SELECT * FROM Presets_Save");
    // Rating is left out, so every existing bank gets the default 0.
    Rebuild("Banks", CurrentTable("Banks"),
            "INSERT INTO Banks (ID,Name,OriginalLocation,AuthorID,Comment,Color,ImportedAt,"
            "ImportedBy) SELECT ID,Name,OriginalLocation,AuthorID,Comment,Color,ImportedAt,"
            "ImportedBy FROM Banks_Save");
    Rebuild("Authors", CurrentTable("Authors"),
            "INSERT INTO Authors (ID,Name,FirstName,MiddleName,LastName,Company,Comment,Color,"
            "CreatedAt,CreatedBy) SELECT ID,Name,FirstName,MiddleName,LastName,Company,Comment,"
            "Color,CreatedAt,CreatedBy FROM Authors_Save");
    // MinWins takes its default, the upgrade time, for every existing author link.
    Rebuild("PresetAuthors", CurrentTable("PresetAuthors"),
            "INSERT INTO PresetAuthors (PresetID,AuthorID) SELECT PresetID,AuthorID FROM "
            "PresetAuthors_Save");
    // The copy is by position, so the saved and the current PresetHistory must list their columns
    // in the same order.
    Rebuild("PresetHistory", CurrentTable("PresetHistory"),
            "INSERT INTO PresetHistory SELECT * FROM PresetHistory_Save");
    // Users takes the version-9 form here and the current form only in step 11.
    Rebuild("Users", usersVersion9, "INSERT INTO Users SELECT * FROM Users_Save");

    // Every table these indexes cover was rebuilt above, which removed the indexes. All drops run
    // before any create.
    const char* const indexes[] = {"PresetsHash", "PresetsRating", "PresetsName",
                                   "AuthorsName", "BanksName",     "BanksAuthor"};
    for (const char* index : indexes)
        DropIndexIfExists(index);
    for (const char* index : indexes)
        CreateIndex(index);

    DropView("V_Authors");
    CreateView("V_Authors", authorsViewVersion9);
    DropView("V_Banks");
    CreateView("V_Banks", banksViewVersion9);
    // Both are new and created with IF NOT EXISTS.
    CreateCurrentView("V_PresetAuthorsForColoring");
    CreateCurrentView("V_PresetBanksForColoring");
}

// The plug-in's ID in two more forms.
void NelvoDbUpgradeStep::BuildStep10()
{
    // For this action the runner calls NelvoDb::InsertVSTUIDAsIntAndAsAscii with the values passed
    // to the upgrade.
    Action info;
    info.What = Action::Kind::InsertVSTUIDInfo;
    Actions.push_back(info);
}

// Display names, regions, creation data for tags and groups.
void NelvoDbUpgradeStep::BuildStep11()
{
    // Users, Tags and TagGroups are all referenced by other tables and are dropped for a time. The
    // Users copy turns UserName u and MachineName m into DisplayName "u@m" and gives every user
    // the same RegionCode, so the old uniqueness on machine and user name carries over.
    DefersForeignKeys = true;
    // Every user carries the file's creation time; a file without that Info row takes the time
    // of the upgrade rather than failing this step at every opening.
    Rebuild("Users", CurrentTable("Users"),
            "INSERT INTO Users(ID,MachineName,UserName,DisplayName,RegionCode,CreatedAt) SELECT "
            "ID,MachineName,UserName,UserName||'@'||MachineName,'AT',"
            "COALESCE((SELECT Value FROM Info WHERE Key='CreatedAt'),strftime('%s','now')) "
            "FROM Users_Save");
    // Existing tags and groups are dated to the upgrade and attributed to user 1.
    Rebuild("Tags", CurrentTable("Tags"),
            "INSERT INTO Tags(ID,Name,TagGroupID,SortNo,Color,CreatedAt,CreatedBy) SELECT "
            "ID,Name,TagGroupID,SortNo,Color,strftime('%s','now'),1 FROM Tags_Save");
    Rebuild("TagGroups", CurrentTable("TagGroups"),
            "INSERT INTO TagGroups(ID,Name,SortNo,Color,CreatedAt,CreatedBy) SELECT "
            "ID,Name,SortNo,Color,strftime('%s','now'),1 FROM TagGroups_Save");
    DropIndexIfExists("AuthorsName");
    // Recreated from the current Indexes list after the drop.
    CreateIndex("AuthorsName");

    // V_TagGroups is new, and its plain CREATE VIEW fails if a view of that name already exists.
    CreateCurrentView("V_TagGroups");
    // V_Authors, V_Banks and V_Presets are recreated with IF NOT EXISTS, which is harmless right
    // after the drop; V_Tags is created plainly.
    for (const char* view : {"V_Tags", "V_Authors", "V_Banks", "V_Presets"})
    {
        // A plain DROP, so the step fails if one of these views is missing.
        DropView(view);
        CreateCurrentView(view);
    }
}

} // namespace Nelvo
