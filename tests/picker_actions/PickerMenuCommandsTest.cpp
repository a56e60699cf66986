/*
 * Drives PickerMenuCommands against the PickerActionsDb fixture. Each test builds a menu for a row
 * with PickerMenus, then hands an item ID and the menu's selection (or PresetsMenuContext) to a
 * handle*MenuResult method. It checks the rows, the database, the log and the calls recorded by
 * host. Item IDs follow the numbering the menu tests check: 1 add, 2 edit, 3 delete, 4 colour for
 * tag groups, tags and authors; banks use 2 to 5. host.takeCalls is called before a handler so
 * that calls made while the menu was built are dropped and only the command's own calls are
 * compared.
 */
#include "PickerActionsDb.h"
#include "PickerMenuCommands.h"
#include "PickerMenus.h"

#include <gmock/gmock.h>

namespace picker_menu_commands_test
{
// Linear search by Name. A miss records a non-fatal failure and returns rows.size(), so the test
// goes on and the later checks report the mismatch.
template <typename T>
std::size_t RowOf(const std::vector<T>& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name)
            return i;
    ADD_FAILURE() << "no row " << name;
    return rows.size();
}

// True when any row has that Name; used to see whether a delete removed a record or kept it.
template <typename T>
bool Listed(const std::vector<T>& rows, const std::string& name)
{
    for (const auto& row : rows)
        if (row.Name == name)
            return true;
    return false;
}

// The ID of the enabled item with that text in the submenu path.
int ItemId(const PickerMenu& menu, const std::vector<std::string>& path, const std::string& text)
{
    // findSubMenu follows the path of submenu texts. Only an enabled item matches, so asking for a
    // ticked, disabled item fails the test and yields 0.
    if (const auto* subMenu = menu.findSubMenu(path))
        for (const auto& item : subMenu->subItems)
            if (item.text == text && item.enabled)
                return item.id;
    ADD_FAILURE() << "no item " << text;
    return 0;
}

// Adds the object under test to the fixture. commands is built from the fixture's host and
// actions, so its effects show in host's recorded calls and edits and in actions' state such as
// presetsToDelete.
class CommandsTest : public PickerActionsDb
{
public:
    // host and actions are base-class members, so they are constructed before this member uses
    // them.
    PickerMenuCommands commands{host, actions};
};

TEST_F(CommandsTest, FilterCommandsEnableTheChoosersUnlessADialogTakesOver)
{
    struct Case
    {
        const char* what;
        // 0 is what a dismissed menu returns, and 99 matches no item; both only re-enable the
        // choosers.
        int itemId;
        // Whether host reports the clicked cell as visible; it decides whether the colour command
        // ends by re-enabling the choosers itself.
        bool cellVisible;
        std::vector<std::string> calls;
    };
    // Add and edit open an edit dialog through host.edits, so no "enable 1" follows. Colour on a
    // visible cell records "color Bob" alone, while a cell out of view also gets "enable 1".
    const std::vector<Case> cases{
        {"dismissed", 0, true, {"enable 1"}},
        {"unknown item", 99, true, {"enable 1"}},
        {"add", 1, true, {"edit Add new author / Add"}},
        {"edit", 2, true, {"edit Edit author / Save"}},
        {"colour", 4, true, {"color Bob"}},
        {"colour of a cell out of view", 4, false, {"color Bob", "enable 1"}},
    };
    for (const auto& c : cases)
    {
        host.cellVisible = c.cellVisible;
        // The menu is rebuilt from Bob's row on every pass, and the takeCalls below drops what
        // building it recorded.
        const auto menu = PickerMenus::authorsMenu(host, static_cast<int>(RowOf(authors->Rows, "Bob")), {});
        host.takeCalls();
        commands.handleAuthorsMenuResult(c.itemId, menu.selection);
        EXPECT_EQ(host.takeCalls(), c.calls) << c.what;
    }
    // Only add and edit record an edit. Add offers a new author with ID 0 at index 0, and edit
    // offers Bob at his own row index.
    ASSERT_EQ(host.edits.size(), 2u);
    EXPECT_EQ(std::get<Nelvo::CDbAuthor>(host.edits[0].item).ID, 0);
    EXPECT_EQ(host.edits[0].index, 0u);
    EXPECT_EQ(std::get<Nelvo::CDbAuthor>(host.edits[1].item).Name, "Bob");
    EXPECT_EQ(host.edits[1].index, RowOf(authors->Rows, "Bob"));
    // The colour request names the item kind and the record ID, 2, which is Bob's ID, not his row
    // index.
    EXPECT_EQ(host.colors.back().kind, PickerItemKind::Author);
    EXPECT_EQ(host.colors.back().id, 2);
}

TEST_F(CommandsTest, DeletingTagGroupsTagsAndAuthorsNeedsNoQuestion)
{
    // Item 3 is delete. Empty is a tag group without tags, so it may go.
    auto menu = PickerMenus::tagGroupsMenu(host, static_cast<int>(RowOf(tagGroups->Rows, "Empty")), {});
    commands.handleTagGroupsMenuResult(3, menu.selection);
    EXPECT_FALSE(Listed(tagGroups->Rows, "Empty"));

    menu = PickerMenus::tagsMenu(host, static_cast<int>(RowOf(tags->Rows, "Warm")), {});
    host.takeCalls();
    commands.handleTagsMenuResult(3, menu.selection);
    EXPECT_FALSE(Listed(tags->Rows, "Warm"));
    // Mood held Warm, so its TagsCount drops to 1 only if the tag groups were read again after the
    // delete.
    EXPECT_EQ(tagGroups->Rows[RowOf(tagGroups->Rows, "Mood")].TagsCount, 1)
        << "the tag counts were read again";
    EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"refillColorChoice", "enable 1"}));

    menu = PickerMenus::authorsMenu(host, static_cast<int>(RowOf(authors->Rows, "Bob")), {});
    commands.handleAuthorsMenuResult(3, menu.selection);
    EXPECT_FALSE(Listed(authors->Rows, "Bob"));
    // None of these deletes asks host a question first.
    EXPECT_TRUE(host.questions.empty());

    // A tag that a preset carries is kept even when the command comes.
    menu = PickerMenus::tagsMenu(host, static_cast<int>(RowOf(tags->Rows, "Dark")), {});
    // Dark is carried by a preset. The handler still refuses even though the command arrives, so
    // Dark stays listed.
    commands.handleTagsMenuResult(3, menu.selection);
    EXPECT_TRUE(Listed(tags->Rows, "Dark"));
}

TEST_F(CommandsTest, ACommandActsOnTheRecordOfItsMenuAfterTheRowsMoved)
{
    // The selection pairs each row index (first) with the record ID (second) taken when the menu
    // was built.
    const auto menu = PickerMenus::authorsMenu(host, static_cast<int>(RowOf(authors->Rows, "Bob")), {});
    // Another author sorts in before Bob while the menu is open.
    DbError error;
    ASSERT_TRUE(authors->Insert("Al", error, "", "", "", "", ""));
    // After Al sorts in, the stored index names Amy. The handler must look the record up by the
    // stored ID, or it would delete Amy.
    ASSERT_EQ(authors->Rows[menu.selection.rows.front().first].Name, "Amy");
    commands.handleAuthorsMenuResult(3, menu.selection);
    EXPECT_FALSE(Listed(authors->Rows, "Bob"));
    EXPECT_TRUE(Listed(authors->Rows, "Amy"));

    // An item gone meanwhile: nothing happens but the choosers come back.
    host.takeCalls();
    // Bob's record is gone, so edit (item 2) finds nothing to open, records no edit and only
    // re-enables the choosers.
    commands.handleAuthorsMenuResult(2, menu.selection);
    EXPECT_TRUE(host.edits.empty());
    EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"enable 1"});
}

TEST_F(CommandsTest, AddingATagProposesTheUpperSelectedTagGroup)
{
    // Both Empty and Mood are selected; the tag proposed below carries group 101, which is Mood's
    // ID.
    host.filter.selectedTagGroupRows = {RowOf(tagGroups->Rows, "Empty"), RowOf(tagGroups->Rows, "Mood")};
    // -1 builds the background menu; the same menu and selection serve both calls below.
    const auto menu = PickerMenus::tagsMenu(host, -1, {});
    commands.handleTagsMenuResult(1, menu.selection);
    ASSERT_EQ(host.edits.size(), 1u);
    EXPECT_EQ(std::get<Nelvo::CDbTag>(host.edits[0].item).TagGroupID, 101);
    EXPECT_EQ(host.edits[0].title, "Add new tag");

    // With no group selected, the first tag group row's ID is proposed instead.
    host.filter.selectedTagGroupRows.clear();
    commands.handleTagsMenuResult(1, menu.selection);
    EXPECT_EQ(std::get<Nelvo::CDbTag>(host.edits[1].item).TagGroupID, tagGroups->Rows.front().ID);
}

TEST_F(CommandsTest, RemovingABankKeepsItsPresetsAndDeletingKeepsThoseOfOtherBanks)
{
    DbError error;
    // Links P2 to bank 100001 as well, so P2 now sits in two banks.
    ASSERT_TRUE(db->InsertBankPreset(100001, 0, PresetId("P2"), false, error)) << error.ToString();

    auto menu = PickerMenus::banksMenu(host, static_cast<int>(RowOf(banks->Rows, "Factory")), {});
    // Item 4 deletes the bank and its presets. P1, listed only by Factory, goes, while P2 stays
    // because another bank still lists it.
    commands.handleBanksMenuResult(4, menu.selection);
    EXPECT_EQ(log.TextsAt(30),
              std::vector<std::string>{"Successfully deleted bank 'Factory' and all its presets."});
    EXPECT_EQ(PresetId("P1"), -1);
    EXPECT_NE(PresetId("P2"), -1) << "P2 is also in Mine";
    EXPECT_FALSE(Listed(banks->Rows, "Factory"));
    // busy 1 and busy 0 bracket the work; presets are reloaded after the filter bars and buttons
    // are refreshed.
    EXPECT_THAT(host.takeCalls(),
                ::testing::ElementsAre("busy 1", "barTags", "buttonsTags", "buttonsAuthors", "ratings 0",
                                       "buttonsRatings", "updatePresets 0 0", "busy 0", "enable 1"));

    menu = PickerMenus::banksMenu(host, static_cast<int>(RowOf(banks->Rows, "Mine")), {});
    // Item 3 removes the bank but keeps every preset it listed.
    commands.handleBanksMenuResult(3, menu.selection);
    EXPECT_FALSE(Listed(banks->Rows, "Mine")) << "the bank's listeners were told";
    EXPECT_NE(PresetId("P2"), -1);

    // The edit title of a 'virtual' bank.
    Sql("INSERT INTO Banks(ID,Name,OriginalLocation,ImportedAt,ImportedBy) VALUES(100002,'Mix','',1,"
        + std::to_string(db->CurrentUser.ID) + ")");
    // Refresh re-reads the banks so that the row inserted by SQL appears in banks->Rows.
    banks->Refresh();
    menu = PickerMenus::banksMenu(host, static_cast<int>(RowOf(banks->Rows, "Mix")), {});
    // Item 2 is edit; the recorded dialog title names the bank's kind.
    commands.handleBanksMenuResult(2, menu.selection);
    EXPECT_EQ(host.edits.back().title, "Edit 'virtual' bank");
}

TEST_F(CommandsTest, PresetCommandsReachAuthorsAndTagsAboveTenThousand)
{
    // P4 with Amy (ID 1): the item for Zed (10001) must add Zed and leave Amy.
    DbError error;
    ASSERT_TRUE(db->InsertPresetAuthor(PresetId("P4"), 1, error));
    PresetsMenuContext context;
    // Row 3 is P4. The menu fills context with the author and tag ID lists that the item IDs index
    // into.
    auto menu = PickerMenus::presetsMenu(host, 3, {}, context);
    commands.handlePresetsMenuResult(ItemId(menu, {"Author", "Add"}, "Zed"), context);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PresetAuthors WHERE PresetID=" + std::to_string(PresetId("P4"))),
              2);
    EXPECT_TRUE(log.Has(30, "Successfully assigned author 'Zed' to 1 preset."));

    menu = PickerMenus::presetsMenu(host, 3, {}, context);
    // Removing Zed must delete only Zed's link, so P4 keeps Amy and one link is left.
    commands.handlePresetsMenuResult(ItemId(menu, {"Author", "Remove"}, "Zed"), context);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PresetAuthors WHERE PresetID=" + std::to_string(PresetId("P4"))
                     + " AND AuthorID=1"),
              1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PresetAuthors WHERE PresetID=" + std::to_string(PresetId("P4"))),
              1);

    menu = PickerMenus::presetsMenu(host, 3, {}, context);
    commands.handlePresetsMenuResult(ItemId(menu, {"Mood", "Add"}, "Warm"), context);
    EXPECT_EQ(TagsOf(PresetId("P4")), std::vector<std::string>{"Warm"});
    menu = PickerMenus::presetsMenu(host, 3, {}, context);
    commands.handlePresetsMenuResult(ItemId(menu, {"Mood", "Remove"}, "Warm"), context);
    EXPECT_TRUE(TagsOf(PresetId("P4")).empty());

    // A position outside the menu's list is an internal error, and nothing changes.
    commands.handlePresetsMenuResult(PresetsMenuIds::addTagBase + 50, context);
    EXPECT_TRUE(log.Has(60, "Add tag: Index into vector of tags is >= 2 (49)."));
    // Likewise removeTagBase + 7 is position 6 of a one-entry list.
    commands.handlePresetsMenuResult(PresetsMenuIds::removeTagBase + 7, context);
    EXPECT_TRUE(log.Has(60, "Remove tag: Index into vector of tags is >= 1 (6)."));

    menu = PickerMenus::presetsMenu(host, 3, {}, context);
    // The log shows that ratingFirst + 5 maps to 'favorite'.
    commands.handlePresetsMenuResult(PresetsMenuIds::ratingFirst + 5, context);
    EXPECT_TRUE(log.Has(30, "Successfully assigned rating 'favorite' to 1 preset."));
}

TEST_F(CommandsTest, RemovingATagFromPresetsIsAllOrNothing)
{
    DbError error;
    // P1 and P2 already carry Dark (101001), so after this all five presets carry it.
    for (const auto* name : {"P3", "P4", "P5"})
        ASSERT_TRUE(db->InsertPresetTag(PresetId(name), 101001, error));
    // The trigger aborts any delete of P3's link, so the removal fails partway through the five
    // presets.
    Sql("CREATE TRIGGER refuse BEFORE DELETE ON PresetTags WHEN OLD.PresetID="
        + std::to_string(PresetId("P3")) + " BEGIN SELECT RAISE(ABORT,'refused'); END");
    PresetsMenuContext context;
    // A background click with rows 0 to 4 selects all five presets.
    const auto menu = PickerMenus::presetsMenu(host, -1, {0, 1, 2, 3, 4}, context);
    host.takeCalls();
    commands.handlePresetsMenuResult(ItemId(menu, {"Mood", "Remove"}, "Dark (5)"), context);
    // Every preset still carries Dark, so the links already deleted for other presets were rolled
    // back.
    for (const auto* name : {"P1", "P2", "P3", "P4", "P5"})
        EXPECT_EQ(TagsOf(PresetId(name)), std::vector<std::string>{"Dark"}) << name;
    ASSERT_EQ(log.TextsAt(50).size(), 1u);
    EXPECT_THAT(
        log.TextsAt(50)[0],
        ::testing::StartsWith("The following error occurred when removing tag 'Dark' from 5 presets: "));
    EXPECT_TRUE(host.takeCalls().empty()) << "nothing refreshed";

    Sql("DROP TRIGGER refuse");
    // With Dark in the tag filter, a successful removal reloads the presets before refreshing the
    // tag bars and buttons.
    host.filter.tagIds = {101001};
    commands.handlePresetsMenuResult(ItemId(menu, {"Mood", "Remove"}, "Dark (5)"), context);
    EXPECT_TRUE(TagsOf(PresetId("P3")).empty());
    EXPECT_THAT(host.takeCalls(), ::testing::ElementsAre("updatePresets 0 0", "barTags", "buttonsTags"));
}

TEST_F(CommandsTest, DeleteAsksWithTheCountOfPresetsThatCanGo)
{
    struct Case
    {
        // Count of presets that can be deleted.
        std::size_t d;
        // Count of presets held back because a bank lists them; the question's total is d + b,
        // e.g. 2 of 3.
        std::size_t b;
        std::string text;
    };
    const std::vector<Case> cases{
        {2, 1,
         "Are you sure you want to delete 2 of 3 presets?\r\nNote: 1 preset can not be deleted, because it "
         "belongs to a bank."},
        {1, 2,
         "Are you sure you want to delete 1 of 3 presets?\r\nNote: 2 presets can not be deleted, because "
         "they "
         "belong to a bank."},
        {3, 0, "Are you sure you want to delete 3 selected presets?"},
        {1, 0, "Are you sure you want to delete 1 selected preset?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerMenuCommands::deletePresetsQuestion(c.d, c.b).toStdString(), c.text);

    PresetsMenuContext context;
    // Rows 0, 3 and 4 are P1, P4 and P5. Only P1 is in a bank, which matches the first case: 2 of
    // 3.
    PickerMenus::presetsMenu(host, -1, {0, 3, 4}, context);
    commands.handlePresetsMenuResult(PresetsMenuIds::delete_, context);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], cases[0].text);
    // The command only asks. The deletable IDs wait in actions.presetsToDelete for the answer.
    EXPECT_EQ(actions.presetsToDelete, (std::set<long long>{PresetId("P4"), PresetId("P5")}));

    // false is the "Yes" answer; deleting P4 and P5 leaves 3 of 5 presets.
    actions.deleteSelectedPresets(false); // "Yes"
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Presets"), 3);
}
} // namespace picker_menu_commands_test
