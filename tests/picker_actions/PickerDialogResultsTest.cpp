/*
 * Tests PickerDialogResults, which turns the outcome of the picker's colour and edit dialogs into
 * database writes, container refreshes and host calls. The colour tests drive applyColor for an
 * author, a bank, a tag and a tag group, then compare three views: the cached container row, the
 * Color column read back by Stored, and the calls the fake host recorded. The edit test runs
 * storeTagGroup, storeTag, storeBank and storeAuthor in turn on one fixture, each step working on
 * the rows the one before it left.
 */
#include "PickerActionsDb.h"
#include "PickerDialogResults.h"

#include <gmock/gmock.h>

#include <sqlite3.h>

namespace
{
// Returns the first row whose Name matches; when none does, it records a non-fatal failure and
// hands back the first row so the test can go on.
template <typename T>
const T& Row(const std::vector<T>& rows, const std::string& name)
{
    for (const auto& row : rows)
        if (row.Name == name)
            return row;
    ADD_FAILURE() << "no row " << name;
    return rows.front();
}
} // namespace

class DialogResultsTest : public PickerActionsDb
{
public:
    // Reads one item's Color straight from the file, bypassing the containers' cache.
    std::optional<std::int32_t> Stored(const std::string& table, long long id)
    {
        std::optional<std::int32_t> color;
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT Color FROM " + table + " WHERE ID=" + std::to_string(id);
        EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        // The column type check tells a NULL colour, returned as nullopt, from a stored 0; a
        // missing row also gives nullopt.
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            color = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return color;
    }
};

TEST_F(DialogResultsTest, ColourPreviewCancelOkAndFailedWrite)
{
    const std::optional<std::int32_t> red = static_cast<std::int32_t>(0xffff0000u);
    const std::optional<std::int32_t> blue = static_cast<std::int32_t>(0xff0000ffu);
    struct Case
    {
        const char* what;
        std::optional<std::int32_t> colour;
        // final and cancelled describe how the dialog ended: a preview is neither, a cancel is
        // both, an OK is final only.
        bool final;
        bool cancelled;
        bool failWrite;
        std::optional<std::int32_t> cached;
        std::optional<std::int32_t> stored;
    };
    // Bob starts with no colour; each case starts from there.
    const std::vector<Case> cases{
        {"preview", red, false, false, false, red, std::nullopt},
        {"cancel", red, true, true, false, std::nullopt, std::nullopt},
        {"ok", blue, true, false, false, blue, blue},
        {"ok with white: no colour", PickerDialogResults::colorFromPicker(0xffffffffu), true, false, false,
         std::nullopt, std::nullopt},
        {"failed write", red, true, false, true, std::nullopt, std::nullopt},
    };
    // Each case clears every author's colour and refreshes the container, so no case sees what the
    // previous one wrote.
    for (const auto& c : cases)
    {
        Sql("UPDATE Authors SET Color=NULL");
        authors->Refresh();
        // The trigger aborts every update of Authors, making the colour write fail; the expected
        // cached value is then nullopt, so the cache must not keep the refused colour.
        if (c.failWrite)
            Sql("CREATE TRIGGER refuse BEFORE UPDATE ON Authors BEGIN SELECT RAISE(ABORT,'refused'); END");
        // Earlier calls are dropped, so called("enable 1") looks only at this case.
        host.takeCalls();
        // ID 2 is Bob.
        PickerDialogResults::applyColor(host, PickerItemKind::Author, 2, c.colour, c.final, c.cancelled,
                                        std::nullopt);
        EXPECT_EQ(Row(authors->Rows, "Bob").Color, c.cached) << c.what;
        // The trigger is dropped before the next case, whose reset at the top of the loop is
        // itself an update of Authors.
        if (c.failWrite)
            Sql("DROP TRIGGER refuse");
        EXPECT_EQ(Stored("Authors", 2), c.stored) << c.what;
        // The choosers are enabled again only when the dialog ended (cancel or OK); a preview
        // leaves them disabled.
        EXPECT_EQ(host.called("enable 1"), c.final) << c.what;
    }
    // White counts as no colour whatever its alpha, while a colour with alpha 0 comes back fully
    // opaque: 0x00123456 gives 0xff123456.
    EXPECT_EQ(PickerDialogResults::colorFromPicker(0x80ffffffu), std::nullopt) << "alpha does not count";
    EXPECT_EQ(PickerDialogResults::colorFromPicker(0x00123456u), static_cast<std::int32_t>(0xff123456u));
}

TEST_F(DialogResultsTest, StoredColoursReachTheColourBarsOfTheirSourceOnly)
{
    const std::optional<std::int32_t> green = static_cast<std::int32_t>(0xff00ff00u);
    // With the bars coloured by banks, an author's colour is stored but triggers no repaint.
    host.options.colorBarSource = 200000; // banks
    PickerDialogResults::applyColor(host, PickerItemKind::Author, 2, green, true, false, std::nullopt);
    EXPECT_EQ(Stored("Authors", 2), green);
    EXPECT_FALSE(host.called("repaintPresets"));

    // Mine (100001) is a bank, so its colour reaches the bars as an item colour and the presets
    // are repainted.
    PickerDialogResults::applyColor(host, PickerItemKind::Bank, 100001, green, true, false, std::nullopt);
    EXPECT_THAT(host.takeCalls(), ::testing::IsSupersetOf({"itemColor 100001 ff00ff00", "repaintPresets"}));

    // 101 is the Mood group, so its tag Dark (101001) now reaches the bars.
    host.options.colorBarSource = 101;
    PickerDialogResults::applyColor(host, PickerItemKind::Tag, 101001, green, true, false, std::nullopt);
    EXPECT_TRUE(host.called("itemColor 101001 ff00ff00"));
}

TEST_F(DialogResultsTest, AGroupColourReachesItsTagsWithoutChangingTheirOwn)
{
    const std::optional<std::int32_t> tagColour = static_cast<std::int32_t>(0xff112233u);
    const std::optional<std::int32_t> groupColour = static_cast<std::int32_t>(0xff445566u);
    // Dark gets its own colour first, so the test can show the group colour leaves it in place.
    PickerDialogResults::applyColor(host, PickerItemKind::Tag, 101001, tagColour, true, false, std::nullopt);
    PickerDialogResults::applyColor(host, PickerItemKind::TagGroup, 101, groupColour, true, false,
                                    std::nullopt);
    EXPECT_EQ(Stored("TagGroups", 101), groupColour);
    EXPECT_EQ(Stored("Tags", 101001), tagColour);
    // The refreshed tag rows carry the group colour in TagGroupColor next to their own Color.
    const auto& dark = Row(tags->Rows, "Dark");
    EXPECT_EQ(dark.TagGroupColor, groupColour);
    EXPECT_EQ(dark.Color, tagColour) << "a later colour dialog of the tag starts from its own colour";
    EXPECT_EQ(Row(tags->Rows, "Warm").TagGroupColor, groupColour);
}

TEST_F(DialogResultsTest, EditResultsInsertOrUpdateAndRefreshWhatCounts)
{
    // A new group is stored with row 0 and gets the next free ID after Empty's 102.
    PickerDialogResults::storeTagGroup(host, Nelvo::CDbTagGroup(0, "Genre X"), Nelvo::CDbTagGroup(0, ""), 0);
    EXPECT_EQ(Row(tagGroups->Rows, "Genre X").ID, 103);

    // A renamed tag: the tag-group counts stay, so nothing else is read.
    auto dark = Row(tags->Rows, "Dark");
    // A copy, so dark stays the unchanged initial value storeTag compares against.
    auto renamed = dark;
    renamed.Name = "Darker";
    host.takeCalls();
    // Row 0 holds Bass, not Dark; the update must follow the tag's ID, not the row it was given.
    PickerDialogResults::storeTag(host, renamed, dark, 0 /* a stale row */);
    EXPECT_EQ(Row(tags->Rows, "Darker").ID, 101001);
    EXPECT_EQ(Row(tags->Rows, "Bass").ID, -101) << "the stale row was not overwritten";
    EXPECT_FALSE(host.called("refillColorChoice"));

    // Moved to another group: the group counts and the colour-bar choice follow.
    auto moved = Row(tags->Rows, "Darker");
    auto initial = moved;
    // Moving Dark (now Darker) into Genre X changes both groups' tag counts.
    moved.TagGroupID = 103;
    PickerDialogResults::storeTag(host, moved, initial, 1);
    EXPECT_EQ(Row(tagGroups->Rows, "Genre X").TagsCount, 1);
    EXPECT_TRUE(host.called("refillColorChoice"));

    // A bank with another author: the authors' bank counts follow.
    auto factory = Row(banks->Rows, "Factory");
    auto edited = factory;
    // Factory goes from Amy to Bob, so each author's bank count changes by one.
    edited.AuthorID = 2;
    PickerDialogResults::storeBank(host, edited, factory, 1);
    EXPECT_EQ(Row(authors->Rows, "Bob").BanksCount, 1);
    EXPECT_EQ(Row(authors->Rows, "Amy").BanksCount, 0);

    PickerDialogResults::storeAuthor(host, Nelvo::CDbAuthor(0, "Cleo"), Nelvo::CDbAuthor(0, ""), 0);
    // A successful insert logs nothing at all.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_GT(Row(authors->Rows, "Cleo").ID, 0);
}
