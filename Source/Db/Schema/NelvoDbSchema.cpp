/*
 * Holds the complete schema of the current version as compile-time arrays of name and CREATE
 * statement pairs: twelve tables, six indexes, seven list indexes and eleven views. The accessors
 * return spans over these arrays, which live for the whole program, so callers may keep the Name
 * and Sql pointers. NelvoDb::CreateInitialDatabase runs the lists in the order tables, indexes,
 * list indexes, views. The upgrade steps pick single statements out of them by exact name, so
 * renaming an entry changes what both paths create.
 */
#include "NelvoDbSchema.h"

// Texts in SQL are single-quoted: this SQLite is built without double-quoted string literals.

namespace Nelvo
{

namespace
{

// Every Name, MachineName, UserName and DisplayName must be non-empty, and RegionCode must be at
// least two characters long. Each Rating column is held to 0 through 5. Presets are unique by name
// and hash together, so two presets may share a name when their hashes differ. A tag name is
// unique only within its group. A bank position holds one preset, while one preset may sit at
// several positions. MinWins defaults to the insert time in Unix seconds, and the coloring views
// pick the lowest. A REFERENCES clause may name a table later in this list, since SQLite does not
// require it to exist yet.
constexpr DbSchemaObject tables[] = {
    {"Users", "CREATE TABLE Users("
              "ID INTEGER NOT NULL PRIMARY KEY,"
              "MachineName TEXT NOT NULL CHECK(Length(MachineName)>0),"
              "UserName TEXT NOT NULL CHECK(Length(UserName)>0),"
              "DisplayName TEXT NOT NULL CHECK(Length(DisplayName)>0),"
              "RegionCode TEXT NOT NULL CHECK(Length(RegionCode)>1),"
              "CreatedAt INTEGER NOT NULL,"
              "UNIQUE(MachineName,UserName,RegionCode))"},
    {"PresetBasedOn",
     "CREATE TABLE PresetBasedOn("
     "PresetID INTEGER NOT NULL PRIMARY KEY REFERENCES Presets(ID),"
     "BasedOnPresetID INTEGER NOT NULL CHECK(BasedOnPresetID!=PresetID) REFERENCES Presets(ID),"
     "BasedOnPresetModifiedAt INTEGER)"},
    {"PresetHistory", "CREATE TABLE PresetHistory("
                      "PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
                      "ModifiedAt INTEGER NOT NULL,"
                      "ModifiedBy INTEGER NOT NULL REFERENCES Users(ID),"
                      "Name TEXT CHECK(Length(Name)>0),"
                      "Data BLOB,"
                      "PRIMARY KEY(PresetID,ModifiedAt))"},
    {"Info", "CREATE TABLE Info("
             "Key TEXT NOT NULL PRIMARY KEY,"
             "Value TEXT NOT NULL)"},
    {"Presets", "CREATE TABLE Presets("
                "ID INTEGER NOT NULL PRIMARY KEY,"
                "Name TEXT NOT NULL CHECK(Length(Name)>0),"
                "Hash INTEGER NOT NULL,"
                "Data BLOB NOT NULL,"
                "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),"
                "Comment TEXT,"
                "ImportedAt INTEGER NOT NULL,"
                "ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
                "UNIQUE(Name,Hash))"},
    {"TagGroups", "CREATE TABLE TagGroups("
                  "ID INTEGER NOT NULL PRIMARY KEY,"
                  "SortNo INTEGER,"
                  "Color INTEGER,"
                  "Name TEXT NOT NULL UNIQUE CHECK(Length(Name)>0),"
                  "CreatedAt INTEGER NOT NULL,"
                  "CreatedBy INTEGER NOT NULL REFERENCES Users(ID))"},
    {"Tags", "CREATE TABLE Tags("
             "ID INTEGER NOT NULL PRIMARY KEY,"
             "Name TEXT NOT NULL CHECK(Length(Name)>0),"
             "TagGroupID INTEGER NOT NULL REFERENCES TagGroups(ID),"
             "SortNo INTEGER,"
             "Color INTEGER,"
             "CreatedAt INTEGER NOT NULL,"
             "CreatedBy INTEGER NOT NULL REFERENCES Users(ID),"
             "UNIQUE(TagGroupID,Name))"},
    {"PresetTags", "CREATE TABLE PresetTags("
                   "PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
                   "TagID INTEGER NOT NULL REFERENCES Tags(ID),"
                   "MinWins INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
                   "PRIMARY KEY(PresetID,TagID))"},
    {"Authors", "CREATE TABLE Authors("
                "ID INTEGER NOT NULL PRIMARY KEY,"
                "Name TEXT NOT NULL UNIQUE CHECK(Length(Name)>0),"
                "FirstName TEXT,"
                "MiddleName TEXT,"
                "LastName TEXT,"
                "Company TEXT,"
                "Comment TEXT,"
                "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),"
                "Color INTEGER,"
                "CreatedAt INTEGER NOT NULL,"
                "CreatedBy INTEGER NOT NULL REFERENCES Users(ID))"},
    {"PresetAuthors", "CREATE TABLE PresetAuthors("
                      "PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
                      "AuthorID INTEGER NOT NULL REFERENCES Authors(ID),"
                      "MinWins INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
                      "PRIMARY KEY(PresetID,AuthorID))"},
    {"Banks", "CREATE TABLE Banks("
              "ID INTEGER NOT NULL PRIMARY KEY,"
              "Name TEXT NOT NULL CHECK(Length(Name)>0),"
              "OriginalLocation TEXT NOT NULL,"
              "AuthorID INTEGER REFERENCES Authors(ID),"
              "Comment TEXT,"
              "Rating INTEGER NOT NULL DEFAULT 0 CHECK(Rating>-1 AND Rating<6),"
              "Color INTEGER,"
              "ImportedAt INTEGER NOT NULL,"
              "ImportedBy INTEGER NOT NULL REFERENCES Users(ID),"
              "UNIQUE(Name,OriginalLocation))"},
    {"BankPresets", "CREATE TABLE BankPresets("
                    "BankID INTEGER NOT NULL REFERENCES Banks(ID),"
                    "Position INTEGER NOT NULL CHECK(Position>-1),"
                    "PresetID INTEGER NOT NULL REFERENCES Presets(ID),"
                    "UNIQUE(BankID,Position))"},
};

// These indexes belong to the schema version. The NOCASE ones let case-insensitive searches and
// sorts use an index while the columns themselves keep binary collation. They carry no IF NOT
// EXISTS, so creating one that already exists fails, and an upgrade step that recreates one drops
// it first.
constexpr DbSchemaObject indexes[] = {
    {"PresetsHash", "CREATE INDEX PresetsHash ON Presets(Hash)"},
    {"PresetsRating", "CREATE INDEX PresetsRating ON Presets(Rating)"},
    {"PresetsName", "CREATE INDEX PresetsName ON Presets(Name COLLATE NOCASE)"},
    {"AuthorsName", "CREATE INDEX AuthorsName ON Authors(Name COLLATE NOCASE)"},
    {"BanksName", "CREATE INDEX BanksName ON Banks(Name COLLATE NOCASE)"},
    {"BanksAuthor", "CREATE INDEX BanksAuthor ON Banks(AuthorID)"},
};

// Each index holds every column its queries read, so SQLite can answer from the index without
// touching table rows. IF NOT EXISTS lets AddListIndexes run them on any opened file.
// HasAllListIndexes counts them by name against this array's size, so adding an entry makes every
// existing file count as missing until the indexes are created again.
constexpr DbSchemaObject listIndexes[] = {
    // The whole list in name order, and the list rows of chosen presets, read from an index alone
    // (the rows of Presets hold the preset data and are many times larger).
    {"PresetsNameList",
     "CREATE INDEX IF NOT EXISTS PresetsNameList ON Presets(Name COLLATE NOCASE,ID,Rating)"},
    {"PresetsIdList", "CREATE INDEX IF NOT EXISTS PresetsIdList ON Presets(ID,Name,Rating)"},
    // The list of one rating in name order.
    {"PresetsRatingList",
     "CREATE INDEX IF NOT EXISTS PresetsRatingList ON Presets(Rating,Name COLLATE NOCASE,ID)"},
    // The presets of a tag, of an author; the banks of a preset.
    {"PresetTagsTag", "CREATE INDEX IF NOT EXISTS PresetTagsTag ON PresetTags(TagID,PresetID)"},
    {"PresetAuthorsAuthor",
     "CREATE INDEX IF NOT EXISTS PresetAuthorsAuthor ON PresetAuthors(AuthorID,PresetID)"},
    {"BankPresetsPreset", "CREATE INDEX IF NOT EXISTS BankPresetsPreset ON BankPresets(PresetID,BankID)"},
    // The comments of chosen presets (a comment is stored after the preset data).
    {"PresetsCommentList", "CREATE INDEX IF NOT EXISTS PresetsCommentList ON Presets(ID,Comment)"},
};

// Views hold no data and are recreated from these statements; readers depend on the column names
// set by the AS aliases. The LocalTime columns render Unix seconds as local date and time text. An
// INNER JOIN on the creating or importing user drops any row whose user is missing. In V_Presets
// the link joins multiply: a preset with 2 bank positions, 3 tags and 1 author gives 2×3×1 = 6
// rows, and one with no links gives one row of nulls. The H subquery takes ModifiedBy from the
// newest history row, by the same bare-column rule as MIN.
constexpr DbSchemaObject views[] = {
    // Per preset and tag group, the tag assigned first (a lone MIN takes the other columns from
    // the row that holds the minimum).
    {"V_PresetTagsForColoring", "CREATE VIEW V_PresetTagsForColoring AS SELECT "
                                "PT.PresetID AS PresetID,"
                                "PT.TagID AS TagIDForColoring,"
                                "T.TagGroupID AS TagGroupIDForColoring,"
                                "MIN(PT.MinWins) AS CurrentMin "
                                "FROM PresetTags PT INNER JOIN Tags T ON T.ID=PT.TagID "
                                "GROUP BY PT.PresetID,T.TagGroupID"},
    // One row per combination of a preset with its bank links, tags and authors.
    {"V_Presets", "CREATE VIEW V_Presets AS SELECT "
                  "P.ID AS ID,"
                  "P.Name AS Name,"
                  "P.Rating AS Rating,"
                  "P.Comment AS Comment,"
                  "PA.AuthorID AS AuthorID,"
                  "P.ImportedAt AS ImportedAt,"
                  "datetime(P.ImportedAt,'unixepoch','localtime') AS ImportedAtLocalTime,"
                  "P.ImportedBy AS ImportedBy,"
                  "IU.DisplayName AS ImportUser,"
                  "H.ModifiedAt AS ModifiedAt,"
                  "datetime(H.ModifiedAt,'unixepoch','localtime') AS ModifiedAtLocalTime,"
                  "H.ModifiedBy AS ModifiedBy,"
                  "MU.DisplayName AS ModifyUser,"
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
                  "LEFT JOIN Presets BOP ON BOP.ID=B.BasedOnPresetID"},
    {"V_Authors", "CREATE VIEW V_Authors AS SELECT "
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
                  "U.DisplayName AS CreateUser,"
                  "(SELECT COUNT(*) FROM Banks BA WHERE BA.AuthorID=A.ID) AS BanksCount,"
                  "(SELECT COUNT(*) FROM PresetAuthors PA WHERE PA.AuthorID=A.ID) AS PresetsCount "
                  "FROM Authors A INNER JOIN Users U ON U.ID=A.CreatedBy"},
    {"V_Banks", "CREATE VIEW V_Banks AS SELECT "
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
                "U.DisplayName AS ImportUser "
                "FROM Banks B INNER JOIN Users U ON U.ID=B.ImportedBy "
                "LEFT JOIN Authors A ON A.ID=B.AuthorID"},
    {"V_TagsForPreset", "CREATE VIEW V_TagsForPreset AS SELECT "
                        "T.ID AS ID,"
                        "T.TagGroupID AS TagGroupID,"
                        "PT.PresetID AS PresetID,"
                        "T.Name AS Name "
                        "FROM Tags T INNER JOIN PresetTags PT ON PT.TagID=T.ID"},
    {"V_BanksForPreset", "CREATE VIEW V_BanksForPreset AS SELECT DISTINCT "
                         "B.Name AS Name,"
                         "B.OriginalLocation AS OriginalLocation,"
                         "BP.PresetID AS PresetID "
                         "FROM Banks B INNER JOIN BankPresets BP ON BP.BankID=B.ID"},
    {"V_AuthorsForPreset", "CREATE VIEW V_AuthorsForPreset AS SELECT "
                           "A.ID AS ID,"
                           "PA.PresetID AS PresetID,"
                           "A.Name AS Name "
                           "FROM Authors A INNER JOIN PresetAuthors PA ON PA.AuthorID=A.ID"},
    {"V_Tags", "CREATE VIEW V_Tags AS SELECT "
               "T.ID AS ID,"
               "T.Name AS Name,"
               "T.TagGroupID AS TagGroupID,"
               "T.SortNo AS SortNo,"
               "T.Color AS Color,"
               "T.CreatedAt AS CreatedAt,"
               "datetime(T.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
               "T.CreatedBy AS CreatedBy,"
               "U.DisplayName AS CreateUser,"
               "G.SortNo AS TagGroupSortNo,"
               "G.Color AS TagGroupColor,"
               "G.Name AS TagGroupName "
               "FROM Tags T INNER JOIN TagGroups G ON G.ID=T.TagGroupID "
               "INNER JOIN Users U ON U.ID=T.CreatedBy"},
    // Per preset, the author assigned first.
    {"V_PresetAuthorsForColoring", "CREATE VIEW V_PresetAuthorsForColoring AS SELECT "
                                   "PA.PresetID AS PresetID,"
                                   "PA.AuthorID AS AuthorIDForColoring,"
                                   "MIN(PA.MinWins) AS CurrentMin "
                                   "FROM PresetAuthors PA INNER JOIN Authors A ON A.ID=PA.AuthorID "
                                   "GROUP BY PA.PresetID"},
    // Per preset, the bank imported first.
    {"V_PresetBanksForColoring", "CREATE VIEW V_PresetBanksForColoring AS SELECT "
                                 "BP.PresetID AS PresetID,"
                                 "BP.BankID AS BankIDForColoring,"
                                 "MIN(B.ImportedAt) AS CurrentMin "
                                 "FROM BankPresets BP INNER JOIN Banks B ON B.ID=BP.BankID "
                                 "GROUP BY BP.PresetID"},
    {"V_TagGroups", "CREATE VIEW V_TagGroups AS SELECT "
                    "G.ID AS ID,"
                    "G.Name AS Name,"
                    "G.SortNo AS SortNo,"
                    "G.Color AS Color,"
                    "G.CreatedAt AS CreatedAt,"
                    "datetime(G.CreatedAt,'unixepoch','localtime') AS CreatedAtLocalTime,"
                    "G.CreatedBy AS CreatedBy,"
                    "U.DisplayName AS CreateUser "
                    "FROM TagGroups G INNER JOIN Users U ON U.ID=G.CreatedBy"},
};

} // namespace

// A span over the static array, valid for the program's lifetime and ordered for creation.
std::span<const DbSchemaObject> NelvoDbSchema::Tables()
{
    return tables;
}
// Unlike the list indexes, these carry no IF NOT EXISTS.
std::span<const DbSchemaObject> NelvoDbSchema::Indexes()
{
    return indexes;
}
// Each view must come after the tables it reads.
std::span<const DbSchemaObject> NelvoDbSchema::Views()
{
    return views;
}
// Kept apart from Indexes, which is the only list the upgrade steps search by name, so no upgrade
// step creates a list index.
std::span<const DbSchemaObject> NelvoDbSchema::ListIndexes()
{
    return listIndexes;
}

} // namespace Nelvo
