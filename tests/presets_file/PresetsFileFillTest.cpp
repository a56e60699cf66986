// A freshly opened presets file filled for the bar: the current user, the built-in tag groups and
// tags for an instrument (none for an effect), the genre migration of an upgraded file and the
// current preset found by the wrapped plug-in's current program.

#include "BuiltInTags.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "ConvertUIDStringToInt.h"
#include "LegacyPresetsFile.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "PresetDataBlob.h"
#include "PresetsFileFiller.h"
#include "PresetsFileOpener.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace presets_file_fill_test
{

// The same instance number goes to the log capture and to every opening and filling, so the
// entries the tests look for are the ones made under it.
constexpr std::uint16_t instance = 4104;
constexpr std::int32_t ownUid = 0x4E667853;
// The upgrade test builds its legacy file under the key KeyText makes of this uid, so the fill
// must open that file with this uid too.
constexpr std::int32_t legacyUid = 0x41626364;

class PresetsFileFillTest : public ::testing::Test
{
protected:
    nelvo::test::TempFolder folder;
    LogCapture log{instance};
    // Members are built in declaration order: the path needs the temporary folder above it, and
    // the database below needs the path.
    const std::string path = (folder.path() / "Wrap.NelvotrixPresets").string();
    Nelvo::NelvoDb db{path};
    // Each container is built on db, so it sees whatever file db has open at the time.
    Nelvo::CDbTagGroupContainer tagGroups{db};
    Nelvo::CDbTagContainer tags{db};
    Nelvo::CDbAuthorContainer authors{db};
    Nelvo::CDbBankContainer banks{db};
    CPresetFilter filter;
    // OpenPresetsFile fills outcome and dbVersion, and OpenAndFill then passes them to the filler,
    // so both are rewritten on each opening.
    PresetsFileOpener::SOutcome outcome;
    std::int64_t dbVersion = 0;
    // Hands the fill the wrapped plug-in's current program; left empty, the fill is told there is
    // none to be had.
    juce::MemoryBlock currentProgram;

    // Models one opening of the editor: it opens the file under uid, then fills the containers and
    // the filter from it. Callers close db between two calls.
    void OpenAndFill(std::int32_t uid, bool instrument)
    {
        PresetsFileOpener::SContext open{db, instance, uid, "Fixture", "tester", "machine", "DE", {}};
        ASSERT_TRUE(PresetsFileOpener::OpenPresetsFile(open, outcome, dbVersion));
        PresetsFileFiller::SContext fill{db,
                                         instance,
                                         "tester",
                                         "machine",
                                         "DE",
                                         outcome.existed,
                                         outcome.oldVersion,
                                         dbVersion,
                                         instrument,
                                         tagGroups,
                                         tags,
                                         authors,
                                         banks,
                                         filter,
                                         [this](juce::MemoryBlock& image)
                                         {
                                             // JUCE copies an empty block with a null memcpy.
                                             if (currentProgram.isEmpty())
                                                 return false;
                                             image = currentProgram;
                                             return true;
                                         }};
        // Fill writes into tagGroups, tags, authors, banks and filter, which the tests read
        // afterwards.
        PresetsFileFiller::Fill(fill);
    }

    // Collects the first column of every row as text. If preparing fails, the failure is reported,
    // statement stays null, the loop never runs and the result is empty.
    std::vector<std::string> Texts(const std::string& sql)
    {
        std::vector<std::string> texts;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return texts;
    }

    // Reads the first row's text as a number; at throws when the query gives no row.
    std::size_t Count(const std::string& sql) { return std::stoul(Texts(sql).at(0)); }
};

TEST_F(PresetsFileFillTest, NewFileOfAnInstrumentGetsTheBuiltInsAndSelectsCategory)
{
    OpenAndFill(ownUid, true);
    EXPECT_TRUE(log.Has(SLogEntry::Verbose,
                        "The current user ('tester@machine') has been inserted into the database."));
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "All built-in tag groups have been inserted into the database."));
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "All built-in tags have been inserted into the database."));
    EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
    EXPECT_TRUE(log.TextsAt(SLogEntry::InternalError).empty());
    EXPECT_EQ(Texts("SELECT Name FROM TagGroups ORDER BY ID DESC"),
              (std::vector<std::string>{"Category", "Expression", "Genre"}));
    const std::size_t builtInTags = Nelvo::BuiltInCategoryTags.size() + Nelvo::BuiltInExpressionTags.size()
                                    + Nelvo::BuiltInGenreTags.size();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags"), builtInTags);
    // The built-in tags take negative IDs, so none may be zero or above.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags WHERE ID>=0"), 0u);
    // ID -1 is the Category group (see the upgrade test), the one selected for an instrument's new
    // file.
    EXPECT_EQ(filter.selectedTagGroupIds, (CPresetFilter::Ids{-1}));
    ASSERT_EQ(filter.selectedTagGroupRows.size(), 1u);
    EXPECT_EQ(tagGroups.Rows.at(*filter.selectedTagGroupRows.begin()).ID, -1);
    // The tags container shows the Category group.
    ASSERT_EQ(tags.TagGroupFilter.size(), 1u);
    EXPECT_EQ(tags.TagGroupFilter[0].ID, -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Authors WHERE Name='tester'"), 1u);
    // Mode 0 here: a file that did not exist before looks for no current preset.
    EXPECT_EQ(filter.mode, 0); // a new file: no recognition of the current preset

    // A second bar on the same file inserts nothing again.
    log.entries.clear();
    DbError error;
    // Closing and reopening on the same path stands for a second bar; the filter is reset so that
    // only the fill sets it.
    ASSERT_TRUE(db.Close(error));
    filter = CPresetFilter();
    OpenAndFill(ownUid, true);
    // No verbose entry at all means the user, groups and tags were all found and none inserted.
    EXPECT_TRUE(log.TextsAt(SLogEntry::Verbose).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags"), builtInTags);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Authors WHERE Name='tester'"), 1u);
}

// The filter state outlives the editor: opening the file again (the editor closed and opened)
// chooses no tag group of its own over what the user chose since the first opening.
TEST_F(PresetsFileFillTest, AnotherOpeningKeepsTheUsersTagGroupChoice)
{
    struct Case
    {
        const char* what;
        CPresetFilter::Ids chosen;
    };
    // -3 is the Genre group and -1 Category; the empty set stands for every group shown.
    const Case cases[] = {
        {"all groups (none selected)", {}}, {"Genre", {-3}}, {"Genre and Category", {-3, -1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        filter = CPresetFilter();
        OpenAndFill(ownUid, true);
        ASSERT_EQ(filter.selectedTagGroupIds, (CPresetFilter::Ids{-1}));
        filter.selectedTagGroupIds = c.chosen;
        filter.selectedTagGroupRows.clear();
        // The selected rows are rebuilt from the IDs in Rows' order, the way a user's selection
        // would leave both sets.
        for (std::size_t row = 0; row < tagGroups.Rows.size(); ++row)
            if (c.chosen.count(tagGroups.Rows[row].ID) != 0)
                filter.selectedTagGroupRows.insert(row);
        const auto rows = filter.selectedTagGroupRows;

        DbError error;
        ASSERT_TRUE(db.Close(error));
        // The filter is not reset here, so this fill meets the user's choice and must leave it as
        // it is.
        OpenAndFill(ownUid, true);
        EXPECT_EQ(filter.selectedTagGroupIds, c.chosen);
        EXPECT_EQ(filter.selectedTagGroupRows, rows);
        ASSERT_TRUE(db.Close(error));
    }
}

// An effect's new file: no built-ins and no tag group chosen; a group the user makes afterwards is
// not chosen for him when the file is opened again (the editor closed and opened).
TEST_F(PresetsFileFillTest, NewFileOfAnEffectGetsNoBuiltIns)
{
    OpenAndFill(ownUid, false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TagGroups"), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags"), 0u);
    EXPECT_TRUE(filter.selectedTagGroupIds.empty());
    EXPECT_TRUE(filter.selectedTagGroupRows.empty());

    DbError error;
    // Made after the first fill, so on the next opening the group exists but was never chosen.
    ASSERT_TRUE(tagGroups.Insert(false, std::nullopt, "Mood", error)) << error.ToString();
    ASSERT_TRUE(db.Close(error));
    OpenAndFill(ownUid, false);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM TagGroups"), 1u);
    EXPECT_TRUE(filter.selectedTagGroupIds.empty());
    EXPECT_TRUE(filter.selectedTagGroupRows.empty());
}

TEST_F(PresetsFileFillTest, UpgradedFileGetsTheGenreTagsAgain)
{
    {
        // A second connection builds a version 9 file and damages it: group -1 renamed Type, group
        // -3 named Style holding a non-built-in tag. It is closed before the fixture's db opens
        // the file.
        Nelvo::NelvoDb other(path);
        DbError error;
        std::string failure;
        ASSERT_TRUE(other.Open(PresetsFileOpener::KeyText(legacyUid), {}, error)) << error.ToString();
        ASSERT_TRUE(LegacyPresetsFile::Build(other, 9, failure)) << failure;
        for (const char* sql :
             {"UPDATE TagGroups SET Name='Type' WHERE ID=-1",
              "INSERT INTO TagGroups(ID,SortNo,Color,Name)VALUES(-3,3,NULL,'Style')",
              "INSERT INTO Tags(ID,Name,TagGroupID,SortNo,Color)VALUES(-301,'Old genre',-3,1,NULL)"})
            ASSERT_TRUE(other.Execute(sql, error)) << sql << ": " << error.ToString();
        ASSERT_TRUE(other.Close(error));
    }
    OpenAndFill(legacyUid, true);
    EXPECT_EQ(outcome.oldVersion, 9);
    EXPECT_TRUE(
        log.Has(SLogEntry::Verbose, "The built-in genre tags have been re-inserted into the database."));
    EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
    EXPECT_EQ(Texts("SELECT Name FROM TagGroups WHERE ID IN (-1,-3) ORDER BY ID DESC"),
              (std::vector<std::string>{"Category", "Genre"}));
    // The migration replaces every tag of group -3 with the built-in genre tags, so the old one is
    // gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags WHERE Name='Old genre'"), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags WHERE TagGroupID=-3"), Nelvo::BuiltInGenreTags.size());
    // The stored Category tags stay as they were.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags WHERE TagGroupID=-1"), 2u);
}

TEST_F(PresetsFileFillTest, CurrentProgramEqualToAStoredPresetBecomesTheCurrentPreset)
{
    // A preset image: 56 header bytes, then the body that the hash covers.
    const auto image = [](char fill)
    {
        // Zero-filled, so two images differ only in the 16 bytes filled after the header.
        juce::MemoryBlock block(56 + 16, true);
        std::memset(static_cast<char*>(block.getData()) + 56, fill, 16);
        return block;
    };
    // The effect's fill creates the file with no presets; the loop below reopens it case by case.
    OpenAndFill(ownUid, false);
    DbError error;
    ASSERT_TRUE(db.Close(error));

    struct Case
    {
        const char* what;
        juce::MemoryBlock program;
        std::int64_t presetId;
        std::uint8_t mode;
    };
    // Two presets with the same data: the smaller name wins.
    const std::vector<Case> cases{
        {"no preset stored yet", image('a'), 0, 1},
        {"equal to two presets", image('a'), 2, 0},
        {"equal to none", image('z'), 0, 1},
        {"no image to be had", juce::MemoryBlock(), 0, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Inserted once, through the opener alone, so nothing else the fill does changes the
        // stored rows.
        if (i == 1)
        {
            PresetsFileOpener::SContext open{db, instance, ownUid, "Fixture", "tester", "machine", "DE", {}};
            ASSERT_TRUE(PresetsFileOpener::OpenPresetsFile(open, outcome, dbVersion));
            const auto stored = image('a');
            // Both presets get the hash of the whole 72-byte image, so both match image('a').
            // Their stored four bytes are not the image, so only the hash ties them to it.
            const long long hash =
                PresetDataBlob::Hash(static_cast<const std::uint8_t*>(stored.getData()), stored.getSize());
            const std::uint8_t data[] = {0, 0, 0, 0};
            bool found = false;
            ASSERT_TRUE(db.GetOrInsertCurrentUser("tester", "machine", "DE", found, error))
                << error.ToString();
            // Zeta goes in first; the expected ID 2 is Alpha's, the smaller name, not the first
            // inserted.
            ASSERT_TRUE(db.InsertPreset("Zeta", hash, data, 4, error, db.CurrentUser.ID, 1))
                << error.ToString();
            ASSERT_TRUE(db.InsertPreset("Alpha", hash, data, 4, error, db.CurrentUser.ID, 2));
            ASSERT_TRUE(db.Close(error));
        }
        filter = CPresetFilter();
        // Reset on every case, so a program from an earlier case never reaches a case that gives
        // none.
        currentProgram.reset();
        if (!c.program.isEmpty())
            currentProgram = c.program;
        OpenAndFill(ownUid, false);
        EXPECT_EQ(filter.currentPresetId, c.presetId);
        EXPECT_EQ(filter.mode, c.mode);
        ASSERT_TRUE(db.Close(error));
    }

    // A current preset already chosen is kept.
    filter = CPresetFilter();
    // Preset 1 is set before the fill, although the program matches Alpha (ID 2); the fill must
    // not replace it.
    filter.currentPresetId = 1;
    currentProgram = image('a');
    OpenAndFill(ownUid, false);
    EXPECT_EQ(filter.currentPresetId, 1);
}
} // namespace presets_file_fill_test
