/*
 * Builds databases in the shape that each older schema version from 1 to 10 had, as input for
 * upgrade tests. Tables, Indexes and Views list each schema object with the inclusive range of
 * versions that carried that form. Forms that still hold take their text from the current schema,
 * and older forms are spelled out. Rows lists the INSERT statements for one version. Build runs
 * the matching objects (tables, then indexes, then views), then the rows, then sets user_version,
 * and it stops at the first failing statement.
 */
#include "LegacyPresetsFile.h"

#include "NelvoDbSchema.h"

#include <span>
#include <string_view>
#include <vector>

namespace legacy_presets_file
{

// Looks up an object by exact name. An unknown name returns text that is not valid SQL, so Build
// fails on it and its failure message names the missing object, instead of the build quietly
// lacking it.
std::string Current(std::span<const Nelvo::DbSchemaObject> objects, std::string_view name)
{
    for (const Nelvo::DbSchemaObject& object : objects)
        if (name == object.Name)
            return object.Sql;
    return "missing schema object " + std::string(name);
}

std::string CurrentTable(std::string_view name)
{
    return Current(Nelvo::NelvoDbSchema::Tables(), name);
}
std::string CurrentIndex(std::string_view name)
{
    return Current(Nelvo::NelvoDbSchema::Indexes(), name);
}
std::string CurrentView(std::string_view name)
{
    return Current(Nelvo::NelvoDbSchema::Views(), name);
}

// One schema object in the form that versions From to To have.
struct VersionedSql
{
    // From and To are both inclusive, so an entry {7, 8, ...} is run for versions 7 and 8 only.
    int From;
    int To;
    std::string Sql;
};

// ---- Tables, in an order that creates parents first ---------------------------------------------

std::vector<VersionedSql> Tables()
{
    // For each table, the version ranges of its forms don't overlap, so a version creates each
    // table at most once. Versions outside all of a table's ranges, such as Users before 7, don't
    // have that table. Entries built from CurrentTable carry the current schema text for their
    // whole range.
    return {
        {1, 10, CurrentTable("Info")},

        {7, 8,
         "CREATE TABLE Users(ID INTEGER NOT NULL PRIMARY KEY,"
         "MachineName TEXT NOT NULL COLLATE NOCASE CHECK(Length(MachineName)>0),"
         "UserName TEXT NOT NULL COLLATE NOCASE CHECK(Length(UserName)>0),"
         "UNIQUE(MachineName,UserName))"},
        {9, 10,
         "CREATE TABLE Users(ID INTEGER NOT NULL PRIMARY KEY,"
         "MachineName TEXT NOT NULL CHECK(Length(MachineName)>0),"
         "UserName TEXT NOT NULL CHECK(Length(UserName)>0),"
         "UNIQUE(MachineName,UserName))"},

        {1, 5,
         "CREATE TABLE Presets(ID INTEGER NOT NULL PRIMARY KEY,Name TEXT NOT NULL,"
         "Hash INTEGER NOT NULL,Data BLOB NOT NULL,Rating INTEGER,Comment TEXT,UNIQUE(Name,Hash))"},
        {6, 6,
         "CREATE TABLE Presets(ID INTEGER NOT NULL PRIMARY KEY,Name TEXT NOT NULL,"
         "Hash INTEGER NOT NULL,Data BLOB NOT NULL,"
         "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),Comment TEXT,"
         "UNIQUE(Name,Hash))"},
        {7, 8,
         "CREATE TABLE Presets(ID INTEGER NOT NULL PRIMARY KEY,"
         "Name TEXT NOT NULL COLLATE NOCASE CHECK(Length(Name)>0),"
         "Hash INTEGER NOT NULL,Data BLOB NOT NULL,"
         "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),Comment TEXT,"
         "ImportedAt INTEGER NOT NULL,ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
         "UNIQUE(Name,Hash))"},
        {9, 10, CurrentTable("Presets")},

        {7, 10, CurrentTable("PresetBasedOn")},
        {7, 10, CurrentTable("PresetHistory")},

        {1, 10,
         "CREATE TABLE TagGroups(ID INTEGER NOT NULL PRIMARY KEY,SortNo INTEGER,Color INTEGER,"
         "Name TEXT NOT NULL UNIQUE CHECK(Length(Name)>0))"},
        {1, 10,
         "CREATE TABLE Tags(ID INTEGER NOT NULL PRIMARY KEY,Name TEXT NOT NULL CHECK(Length(Name)>0),"
         "TagGroupID INTEGER NOT NULL REFERENCES TagGroups(ID),SortNo INTEGER,Color INTEGER,"
         "UNIQUE(TagGroupID,Name))"},

        {1, 3,
         "CREATE TABLE PresetTags(PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
         "TagID INTEGER NOT NULL REFERENCES Tags(ID),PRIMARY KEY(PresetID,TagID))"},
        {4, 10, CurrentTable("PresetTags")},

        {1, 6,
         "CREATE TABLE Authors(ID INTEGER NOT NULL PRIMARY KEY,"
         "Name TEXT NOT NULL UNIQUE CHECK(Length(Name)>0),FirstName TEXT,MiddleName TEXT,"
         "LastName TEXT,Company TEXT,Comment TEXT)"},
        {7, 8,
         "CREATE TABLE Authors(ID INTEGER NOT NULL PRIMARY KEY,"
         "Name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK(Length(Name)>0),FirstName TEXT,"
         "MiddleName TEXT,LastName TEXT,Company TEXT,Comment TEXT,Color INTEGER,"
         "CreatedAt INTEGER NOT NULL,CreatedBy INTEGER NOT NULL REFERENCES Users(ID))"},
        {9, 10, CurrentTable("Authors")},

        {1, 8,
         "CREATE TABLE PresetAuthors(PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
         "AuthorID INTEGER NOT NULL REFERENCES Authors(ID),PRIMARY KEY(PresetID,AuthorID))"},
        {9, 10, CurrentTable("PresetAuthors")},

        {1, 6,
         "CREATE TABLE Banks(ID INTEGER NOT NULL PRIMARY KEY,Name TEXT NOT NULL CHECK(Length(Name)>0),"
         "OriginalLocation TEXT NOT NULL,AuthorID INTEGER REFERENCES Authors(ID),"
         "UNIQUE(Name,OriginalLocation))"},
        {7, 8,
         "CREATE TABLE Banks(ID INTEGER NOT NULL PRIMARY KEY,"
         "Name TEXT NOT NULL COLLATE NOCASE CHECK(Length(Name)>0),"
         "OriginalLocation TEXT NOT NULL COLLATE NOCASE CHECK(Length(OriginalLocation)>0),"
         "AuthorID INTEGER REFERENCES Authors(ID),Comment TEXT,Color INTEGER,"
         "ImportedAt INTEGER NOT NULL,ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
         "UNIQUE(Name,OriginalLocation))"},
        {9, 10, CurrentTable("Banks")},

        {1, 10, CurrentTable("BankPresets")},
    };
}

// Version 6 gets no index at all, and BanksAuthor appears only from version 8.
std::vector<VersionedSql> Indexes()
{
    return {
        // Older files may carry it; it goes with its table when step 6 rebuilds Presets.
        {1, 5, "CREATE INDEX PresetsHash ON Presets(Hash)"},
        {7, 10, CurrentIndex("PresetsHash")},
        {7, 10, CurrentIndex("PresetsRating")},
        {7, 10, CurrentIndex("PresetsName")},
        {7, 10, CurrentIndex("AuthorsName")},
        {7, 10, CurrentIndex("BanksName")},
        {8, 10, CurrentIndex("BanksAuthor")},
    };
}

// Views. The older forms carry the columns of their version; the upgrade replaces them.
std::vector<VersionedSql> Views()
{
    // Older views show a user as UserName@MachineName. These fragments are shared by the forms of
    // V_Authors and V_Banks.
    const std::string userName7 = "U.UserName||'@'||U.MachineName";
    const std::string authorsColumns7 =
        "A.ID AS ID,A.Name AS Name,A.FirstName AS FirstName,A.MiddleName AS MiddleName,"
        "A.LastName AS LastName,A.Company AS Company,A.Comment AS Comment,";
    const std::string authorsTail7 = "A.Color AS Color,A.CreatedAt AS CreatedAt,"
                                     "datetime(A.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
                                     "A.CreatedBy AS CreatedBy,"
                                     + userName7 + " AS CreateUser";
    const std::string authorsCounts =
        ",(SELECT COUNT(*) FROM Banks X WHERE X.AuthorID=A.ID) AS BanksCount,"
        "(SELECT COUNT(*) FROM PresetAuthors X WHERE X.AuthorID=A.ID) AS PresetsCount";
    const std::string authorsFrom = " FROM Authors A INNER JOIN Users U ON U.ID=A.CreatedBy";
    const std::string banksView =
        "CREATE VIEW V_Banks AS SELECT B.ID AS ID,B.Name AS Name,"
        "B.OriginalLocation AS OriginalLocation,B.AuthorID AS AuthorID,"
        "A.Name AS AuthorName,B.Comment AS Comment,B.Color AS Color,B.ImportedAt AS ImportedAt,"
        "datetime(B.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
        "B.ImportedBy AS ImportedBy,"
        + userName7
        + " AS ImportUser "
          "FROM Banks B INNER JOIN Users U ON U.ID=B.ImportedBy "
          "LEFT JOIN Authors A ON A.ID=B.AuthorID";
    // The version 9 form of V_Banks is the version 7 form with a Rating column inserted just
    // before Color. A zero-length replace at the found position inserts text, giving ...B.Comment
    // AS Comment,B.Rating AS Rating,B.Color AS Color,... If the anchor text were absent, find
    // would return npos and replace would throw std::out_of_range.
    std::string banksView9 = banksView;
    banksView9.replace(banksView9.find("B.Color AS Color"), 0, "B.Rating AS Rating,");

    // V_Authors is assembled in three stages. Version 7 has the plain columns, 8 adds the bank and
    // preset counts, and 9 onward also inserts Rating after Comment.
    return {
        {1, 10, CurrentView("V_TagsForPreset")},
        {1, 10, CurrentView("V_BanksForPreset")},
        {1, 10, CurrentView("V_AuthorsForPreset")},
        {1, 10,
         "CREATE VIEW V_Tags AS SELECT T.ID AS ID,T.Name AS Name,T.TagGroupID AS TagGroupID,"
         "T.SortNo AS SortNo,T.Color AS Color,G.SortNo AS TagGroupSortNo,"
         "G.Color AS TagGroupColor,G.Name AS TagGroupName "
         "FROM Tags T INNER JOIN TagGroups G ON G.ID=T.TagGroupID"},
        // Views of the first versions that step 4 drops.
        {1, 3,
         "CREATE VIEW V_PresetTags AS SELECT PT.PresetID AS PresetID,T.ID AS TagID,T.Name AS Name "
         "FROM PresetTags PT INNER JOIN Tags T ON T.ID=PT.TagID"},
        {1, 3,
         "CREATE VIEW V_PresetsForBanks AS SELECT P.ID AS ID,P.Name AS Name,BP.BankID AS BankID "
         "FROM Presets P INNER JOIN BankPresets BP ON BP.PresetID=P.ID"},
        // An older V_Presets: step 4 keeps it, step 5 replaces it.
        {3, 3, "CREATE VIEW V_Presets AS SELECT ID,Name FROM Presets"},
        {4, 6,
         "CREATE VIEW V_Presets AS SELECT P.ID AS ID,P.Name AS Name,P.Rating AS Rating,"
         "P.Comment AS Comment,PA.AuthorID AS AuthorID,BP.BankID AS BankID,"
         "BP.Position AS Position,PT.TagID AS TagID,T.TagGroupID AS TagGroupID "
         "FROM Presets P LEFT JOIN BankPresets BP ON BP.PresetID=P.ID "
         "LEFT JOIN PresetTags PT ON PT.PresetID=P.ID "
         "LEFT JOIN PresetAuthors PA ON PA.PresetID=P.ID LEFT JOIN Tags T ON T.ID=PT.TagID"},
        {7, 10,
         "CREATE VIEW V_Presets AS SELECT P.ID AS ID,P.Name AS Name,P.Rating AS Rating,"
         "P.Comment AS Comment,PA.AuthorID AS AuthorID,P.ImportedAt AS ImportedAt,"
         "datetime(P.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
         "P.ImportedBy AS ImportedBy,U.UserName||'@'||U.MachineName AS ImportUser,"
         "H.ModifiedAt AS ModifiedAt,"
         "datetime(H.ModifiedAt,'unixepoch','localtime') AS ModifiedAtLocalTime,"
         "H.ModifiedBy AS ModifiedBy,MU.UserName||'@'||MU.MachineName AS ModifyUser,"
         "B.BasedOnPresetID AS BasedOnPresetID,"
         "B.BasedOnPresetModifiedAt AS BasedOnPresetModifiedAt,BOP.Name AS BasedOnPresetName,"
         "BP.BankID AS BankID,BP.Position AS Position,PT.TagID AS TagID,"
         "T.TagGroupID AS TagGroupID FROM Presets P "
         "LEFT JOIN (SELECT PresetID,MAX(ModifiedAt) AS ModifiedAt,ModifiedBy FROM PresetHistory "
         "GROUP BY PresetID) H ON H.PresetID=P.ID LEFT JOIN PresetBasedOn B ON B.PresetID=P.ID "
         "LEFT JOIN BankPresets BP ON BP.PresetID=P.ID LEFT JOIN PresetTags PT ON PT.PresetID=P.ID "
         "LEFT JOIN PresetAuthors PA ON PA.PresetID=P.ID LEFT JOIN Tags T ON T.ID=PT.TagID "
         "INNER JOIN Users U ON U.ID=P.ImportedBy LEFT JOIN Users MU ON MU.ID=H.ModifiedBy "
         "LEFT JOIN Presets BOP ON BOP.ID=B.BasedOnPresetID"},
        {4, 10, CurrentView("V_PresetTagsForColoring")},
        {7, 7, "CREATE VIEW V_Authors AS SELECT " + authorsColumns7 + authorsTail7 + authorsFrom},
        {8, 8,
         "CREATE VIEW V_Authors AS SELECT " + authorsColumns7 + authorsTail7 + authorsCounts + authorsFrom},
        {9, 10,
         "CREATE VIEW V_Authors AS SELECT " + authorsColumns7 + "A.Rating AS Rating," + authorsTail7
             + authorsCounts + authorsFrom},
        {7, 8, banksView},
        {9, 10, banksView9},
        {9, 10, CurrentView("V_PresetAuthorsForColoring")},
        {9, 10, CurrentView("V_PresetBanksForColoring")},
    };
}

// ---- Rows ----------------------------------------------------------------------------------------

// The rows of version v, parents first. Columns that v does not have are left out; what the
// upgrade must make of them is checked by the tests.
std::vector<std::string> Rows(int v)
{
    std::vector<std::string> rows;
    const auto add = [&rows](std::string sql) { rows.push_back(std::move(sql)); };

    // Info rows go in at every version. CreatedAt takes the shared constant so tests can compare
    // against it.
    add("INSERT INTO Info(Key,Value)VALUES('VSTUID','Abcd'),('CreatedBy','1'),"
        "('CreatedAt','"
        + std::string(LegacyPresetsFile::createdAt) + "')");
    // The two stored forms of the plug-in ID are written only from version 10 on.
    if (v >= 10)
        add("INSERT INTO Info(Key,Value)VALUES('VSTUID_AsInt','" + std::string(LegacyPresetsFile::vstUidAsInt)
            + "'),('VSTUID_AsAscii','" + LegacyPresetsFile::vstUidAsAscii + "')");

    // Users exist from version 7. Later rows point at IDs 1 and 2 through ImportedBy and
    // CreatedBy, so these rows must go in first.
    if (v >= 7)
        add("INSERT INTO Users(ID,MachineName,UserName)VALUES(1,'oldbox','olduser'),"
            "(2,'Studio','Guest')");

    // Preset 1 is unrated: NULL before version 6, 0 from then on.
    const std::string unrated = v < 6 ? "NULL" : "0";
    // Before version 7, Presets has no import columns and preset 1's Rating comes from unrated.
    // The version 7 branch writes 0 directly, since from version 6 the shown forms declare Rating
    // NOT NULL.
    if (v < 7)
        add("INSERT INTO Presets(ID,Name,Hash,Data,Rating,Comment)VALUES"
            "(1,'Init Bass',-7046029254386353131,X'00000001',"
            + unrated
            + ",NULL),"
              "(2,'Bright Lead',42,X'0000000000000002',3,'nice'),"
              "(3,'Pad',7,X'01',5,'warm')");
    else
        add("INSERT INTO Presets(ID,Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy)VALUES"
            "(1,'Init Bass',-7046029254386353131,X'00000001',0,NULL,1500000001,1),"
            "(2,'Bright Lead',42,X'0000000000000002',3,'nice',1500000002,1),"
            "(3,'Pad',7,X'01',5,'warm',1500000003,2)");
    // Only version 7 and later have these tables. Preset 3 gets one history row by user 2 and is
    // marked as based on preset 1.
    if (v >= 7)
    {
        add("INSERT INTO PresetHistory(PresetID,ModifiedAt,ModifiedBy,Name,Data)VALUES"
            "(3,1500000500,2,'Pad (old)',X'02')");
        add("INSERT INTO PresetBasedOn(PresetID,BasedOnPresetID,BasedOnPresetModifiedAt)VALUES"
            "(3,1,1500000600)");
    }

    // The Tags rows use TagGroupID values -1 and 101, which match the two groups inserted here, so
    // the groups must come first.
    add("INSERT INTO TagGroups(ID,SortNo,Color,Name)VALUES(-1,1,NULL,'Category'),"
        "(101,2,-16711936,'Mood')");
    add("INSERT INTO Tags(ID,Name,TagGroupID,SortNo,Color)VALUES(-101,'Bass',-1,1,NULL),"
        "(-102,'Lead',-1,2,-65536),(101001,'Dark',101,1,NULL)");
    // PresetTags gains MinWins with its version 4 form. From then on, each link carries its own
    // value, from 1500000101 to 1500000104.
    if (v < 4)
        add("INSERT INTO PresetTags(PresetID,TagID)VALUES(1,-101),(2,-102),(2,101001),(3,101001)");
    else
        add("INSERT INTO PresetTags(PresetID,TagID,MinWins)VALUES(1,-101,1500000101),"
            "(2,-102,1500000102),(2,101001,1500000103),(3,101001,1500000104)");

    // From version 9, Authors also has Rating. The column name and each value are spliced in
    // together so the two lists stay aligned. At version 9, Alice's values read
    // ...,'first',4,-256,1500000200,1 and Bob's get 0 before NULL.
    if (v < 7)
        add("INSERT INTO Authors(ID,Name,FirstName,MiddleName,LastName,Company,Comment)VALUES"
            "(1,'Alice','Alice',NULL,'Smith','ACME','first'),(2,'Bob',NULL,NULL,NULL,NULL,NULL)");
    else
        add("INSERT INTO Authors(ID,Name,FirstName,MiddleName,LastName,Company,Comment,"
            + std::string(v >= 9 ? "Rating," : "")
            + "Color,CreatedAt,CreatedBy)VALUES"
              "(1,'Alice','Alice',NULL,'Smith','ACME','first',"
            + (v >= 9 ? "4," : "")
            + "-256,1500000200,1),"
              "(2,'Bob',NULL,NULL,NULL,NULL,NULL,"
            + (v >= 9 ? "0," : "") + "NULL,1500000201,2)");
    // PresetAuthors has MinWins only in its version 9 and later form.
    if (v < 9)
        add("INSERT INTO PresetAuthors(PresetID,AuthorID)VALUES(1,1),(2,1),(2,2)");
    else
        add("INSERT INTO PresetAuthors(PresetID,AuthorID,MinWins)VALUES(1,1,1500000301),"
            "(2,1,1500000302),(2,2,1500000303)");

    // Banks follows the Authors pattern, with Rating spliced in from version 9 (2 for Factory, 0
    // for Favourites). Bank 1 names author 1, while bank 100001 has no author.
    if (v < 7)
        add("INSERT INTO Banks(ID,Name,OriginalLocation,AuthorID)VALUES"
            "(1,'Factory','/banks/Factory.fxb',1),(100001,'Favourites','virtual',NULL)");
    else
        add("INSERT INTO Banks(ID,Name,OriginalLocation,AuthorID,Comment,"
            + std::string(v >= 9 ? "Rating," : "")
            + "Color,ImportedAt,ImportedBy)VALUES"
              "(1,'Factory','/banks/Factory.fxb',1,'from the box',"
            + (v >= 9 ? "2," : "")
            + "NULL,1500000401,1),"
              "(100001,'Favourites','virtual',NULL,NULL,"
            + (v >= 9 ? "0," : "") + "-16776961,1500000402,2)");
    // This insert is the same at every version. Bank 1 holds presets 1 and 2 at positions 0 and 1,
    // and bank 100001 holds 3 then 1, so preset 1 sits in two banks.
    add("INSERT INTO BankPresets(BankID,Position,PresetID)VALUES(1,0,1),(1,1,2),(100001,0,3),"
        "(100001,1,1)");
    return rows;
}

} // namespace legacy_presets_file

bool LegacyPresetsFile::Build(Nelvo::NelvoDb& db, int version, std::string& failure)
{
    // One DbError is reused for every statement. The run helper turns a failed Execute into a
    // failure message with the version, the error text and the full statement.
    DbError error;
    const auto run = [&](const std::string& sql)
    {
        if (db.Execute(sql.c_str(), error))
            return true;
        failure = "version " + std::to_string(version) + ": " + error.ToString() + " in: " + sql;
        return false;
    };
    // Tables come first, then indexes, then views, so each index and view is created after the
    // tables it names.
    for (const auto& objects : {legacy_presets_file::Tables(), legacy_presets_file::Indexes(),
                                legacy_presets_file::Views()})
        for (const legacy_presets_file::VersionedSql& object : objects)
            if (version >= object.From && version <= object.To && !run(object.Sql))
                return false;
    // Rows are inserted only after the whole schema exists, in the order Rows returns them.
    for (const std::string& row : legacy_presets_file::Rows(version))
        if (!run(row))
            return false;
    // The version is set only after every statement has succeeded, so a failed build never gets
    // the target user_version.
    if (!db.SetUserVersion(static_cast<std::uint64_t>(version), error))
    {
        // This message carries no statement, because the failure comes from setting the version
        // rather than from running SQL.
        failure = "version " + std::to_string(version) + ": " + error.ToString();
        return false;
    }
    return true;
}
