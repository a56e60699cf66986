/*
 * Checks PickerMenus, which builds the context menus of the tag group, tag, author, bank and
 * preset lists from the fixture's host rows and database. The tests check each item's ID, text and
 * enabled state, and for the preset menu the counts, ticks and ID lists it writes into a
 * PresetsMenuContext. ItemsOf flattens a menu into comparable ItemCase values and Marked turns a
 * submenu into marked texts, so each case is a table of expected items. A cell of -1 is a click on
 * the background, where the passed selection decides what the menu acts on.
 */
#include "PickerActionsDb.h"
#include "PickerMenus.h"

#include <gmock/gmock.h>

namespace
{
// One top-level item as compared by the tests; the == and << below let gmock match and print it.
struct ItemCase
{
    int id;
    std::string text;
    bool enabled;
};

// Keeps only entries of type Item; headers and other entry types are skipped.
std::vector<ItemCase> ItemsOf(const PickerMenu& menu)
{
    std::vector<ItemCase> items;
    for (const auto& item : menu.items)
        if (item.type == PickerMenuItem::Type::Item)
            items.push_back({item.id, item.text, item.enabled});
    return items;
}

bool operator==(const ItemCase& a, const ItemCase& b)
{
    return a.id == b.id && a.text == b.text && a.enabled == b.enabled;
}

std::ostream& operator<<(std::ostream& out, const ItemCase& item)
{
    return out << "{" << item.id << ", \"" << item.text << "\", " << item.enabled << "}";
}

// Returns -1 on a miss, the same value the menu builders take as a background click.
template <typename T>
int RowOf(const std::vector<T>& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no row " << name;
    return -1;
}

// The texts (with marks: "[x]" ticked, "(-)" disabled) of a submenu's items.
std::vector<std::string> Marked(const PickerMenuItem* subMenu)
{
    std::vector<std::string> texts;
    // A missing submenu yields no texts, so it compares equal to an empty list.
    if (subMenu == nullptr)
        return texts;
    for (const auto& item : subMenu->subItems)
        texts.push_back(item.text + (item.ticked ? " [x]" : "") + (item.enabled ? "" : " (-)"));
    return texts;
}
} // namespace

using MenusTest = PickerActionsDb;

TEST_F(MenusTest, FilterMenusActOnTheClickedRowOrTheSelectionAndEnableByTheRowsKind)
{
    const int category = RowOf(tagGroups->Rows, "Category");
    const int mood = RowOf(tagGroups->Rows, "Mood");
    const int empty = RowOf(tagGroups->Rows, "Empty");
    const std::vector<std::size_t> both{static_cast<std::size_t>(mood), static_cast<std::size_t>(empty)};
    struct Case
    {
        const char* what;
        int cell;
        std::vector<std::size_t> selected;
        std::vector<ItemCase> items;
    };
    // Category is built in, so only adding is enabled. A clicked row wins over the selection. A
    // background click with two rows selected names no group and enables nothing, but with one row
    // selected it acts on that row.
    const std::vector<Case> cases{
        {"built-in group: only adding",
         category,
         {},
         {{1, "Add new tag group", true},
          {2, "Edit tag group 'Category'", false},
          {3, "Delete tag group 'Category'", false},
          {4, "Set color for tag group 'Category'", false}}},
        {"group with tags: no deleting",
         mood,
         both,
         {{1, "Add new tag group", true},
          {2, "Edit tag group 'Mood'", true},
          {3, "Delete tag group 'Mood'", false},
          {4, "Set color for tag group 'Mood'", true}}},
        {"background: the selection of two",
         -1,
         both,
         {{1, "Add new tag group", true},
          {2, "Edit tag group", false},
          {3, "Delete tag group", false},
          {4, "Set color for tag group", false}}},
        {"background: the selection of one",
         -1,
         {static_cast<std::size_t>(empty)},
         {{1, "Add new tag group", true},
          {2, "Edit tag group 'Empty'", true},
          {3, "Delete tag group 'Empty'", true},
          {4, "Set color for tag group 'Empty'", true}}},
    };
    for (const auto& c : cases)
    {
        const auto menu = PickerMenus::tagGroupsMenu(host, c.cell, c.selected);
        EXPECT_THAT(ItemsOf(menu.menu), ::testing::ElementsAreArray(c.items)) << c.what;
    }

    // The menu keeps the ID of the row it was built for.
    const auto menu = PickerMenus::tagGroupsMenu(host, mood, both);
    // Only the clicked row is kept even though two were selected; second is its record ID, 101.
    ASSERT_EQ(menu.selection.size(), 1u);
    EXPECT_EQ(menu.selection.rows.front().second, 101);
}

TEST_F(MenusTest, TagAuthorAndBankMenusFollowTheirRules)
{
    struct Case
    {
        const char* what;
        PickerTable table;
        std::string row;
        std::vector<ItemCase> items;
    };
    // The tag and author menus disable delete for a record that is carried or used, and disable
    // everything but add for built-in rows. The bank menu has no item 1, so its IDs run 2 to 5,
    // and its texts name a 'virtual' bank's kind.
    const std::vector<Case> cases{
        {"tag a preset carries",
         PickerTable::Tags,
         "Dark",
         {{1, "Add new tag", true},
          {2, "Edit tag 'Dark'", true},
          {3, "Delete tag 'Dark'", false},
          {4, "Set color for tag 'Dark'", true}}},
        {"unused tag",
         PickerTable::Tags,
         "Warm",
         {{1, "Add new tag", true},
          {2, "Edit tag 'Warm'", true},
          {3, "Delete tag 'Warm'", true},
          {4, "Set color for tag 'Warm'", true}}},
        {"built-in tag",
         PickerTable::Tags,
         "Bass",
         {{1, "Add new tag", true},
          {2, "Edit tag 'Bass'", false},
          {3, "Delete tag 'Bass'", false},
          {4, "Set color for tag 'Bass'", false}}},
        {"no author",
         PickerTable::Authors,
         "<no author>",
         {{1, "Add new author", true},
          {2, "Edit author '<no author>'", false},
          {3, "Delete author '<no author>'", false},
          {4, "Set color for author '<no author>'", false}}},
        {"author of a bank",
         PickerTable::Authors,
         "Amy",
         {{1, "Add new author", true},
          {2, "Edit author 'Amy'", true},
          {3, "Delete author 'Amy'", false},
          {4, "Set color for author 'Amy'", true}}},
        {"author above 10000 with a preset",
         PickerTable::Authors,
         "Zed",
         {{1, "Add new author", true},
          {2, "Edit author 'Zed'", true},
          {3, "Delete author 'Zed'", false},
          {4, "Set color for author 'Zed'", true}}},
        {"unused author",
         PickerTable::Authors,
         "Bob",
         {{1, "Add new author", true},
          {2, "Edit author 'Bob'", true},
          {3, "Delete author 'Bob'", true},
          {4, "Set color for author 'Bob'", true}}},
        {"no bank",
         PickerTable::Banks,
         "<no bank>",
         {{2, "Edit bank '<no bank>'", false},
          {3, "Remove bank '<no bank>'", false},
          {4, "Delete bank '<no bank>' and all its presets", false},
          {5, "Set color for bank '<no bank>'", false}}},
        {"bank file",
         PickerTable::Banks,
         "Factory",
         {{2, "Edit bank 'Factory'", true},
          {3, "Remove bank 'Factory'", true},
          {4, "Delete bank 'Factory' and all its presets", true},
          {5, "Set color for bank 'Factory'", true}}},
        {"'virtual' bank",
         PickerTable::Banks,
         "Mine",
         {{2, "Edit 'virtual' bank 'Mine'", true},
          {3, "Remove 'virtual' bank 'Mine'", true},
          {4, "Delete 'virtual' bank 'Mine' and all its presets", true},
          {5, "Set color for bank 'Mine'", true}}},
    };
    for (const auto& c : cases)
    {
        // Declared first and assigned in each branch, since the builder depends on the table.
        PickerMenus::FilterMenu menu;
        if (c.table == PickerTable::Tags)
            menu = PickerMenus::tagsMenu(host, RowOf(tags->Rows, c.row), {});
        else if (c.table == PickerTable::Authors)
            menu = PickerMenus::authorsMenu(host, RowOf(authors->Rows, c.row), {});
        else
            menu = PickerMenus::banksMenu(host, RowOf(banks->Rows, c.row), {});
        EXPECT_THAT(ItemsOf(menu.menu), ::testing::ElementsAreArray(c.items)) << c.what;
    }

    // Several banks, one of them 'virtual': no kind, no name, nothing that needs one bank.
    const auto several = PickerMenus::banksMenu(host, -1, {1, 2});
    EXPECT_THAT(ItemsOf(several.menu),
                ::testing::ElementsAre(ItemCase{2, "Edit bank", false}, ItemCase{3, "Remove bank", false},
                                       ItemCase{4, "Delete bank and all its presets", false},
                                       ItemCase{5, "Set color for bank", false}));

    // Without tag groups a tag cannot be added.
    tagGroups->Rows.clear();
    const auto noGroups = PickerMenus::tagsMenu(host, -1, {});
    EXPECT_EQ(ItemsOf(noGroups.menu).front(),
              (ItemCase{1, "Add new tag (Create a tag group first!)", false}));
}

TEST_F(MenusTest, PresetsMenuCountsRatingsAuthorsAndTagsOfTheChosenPresets)
{
    PresetsMenuContext context;
    // Three presets: two rated 2, one rated 4; P1 and P2 carry Dark, P1 has Zed.
    auto menu = PickerMenus::presetsMenu(host, 2, {0, 1}, context);
    ASSERT_EQ(menu.items.front().type, PickerMenuItem::Type::Header);
    EXPECT_EQ(menu.items.front().text, "3 selected presets");
    EXPECT_THAT(
        Marked(menu.findSubMenu({"Rating"})),
        ::testing::ElementsAre("favorite (3)", "**** (2)", "*** (3)", "** (1)", "* (3)", "unrated (3)"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Author", "Add"})),
                ::testing::ElementsAre("Amy (3)", "Bob (3)", "Zed (2)"));
    // A Remove item counts the presets that carry the value and is ticked.
    EXPECT_THAT(Marked(menu.findSubMenu({"Author", "Remove"})), ::testing::ElementsAre("Zed (1) [x]"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Mood", "Add"})), ::testing::ElementsAre("Dark (1)", "Warm (3)"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Mood", "Remove"})), ::testing::ElementsAre("Dark (2) [x]"));
    // Empty has no tags, so it gets no submenu.
    EXPECT_EQ(menu.findSubMenu({"Empty"}), nullptr);
    EXPECT_EQ(context.authorIdsToAdd, (std::vector<long long>{1, 2, 10001}));
    EXPECT_EQ(context.authorIdsToRemove, (std::vector<long long>{10001}));
    // The context lists span all groups in item order; -101 belongs to a group other than Mood.
    EXPECT_EQ(context.tagIdsToAdd, (std::vector<long long>{-101, 101001, 101002}));
    EXPECT_EQ(context.tagIdsToRemove, (std::vector<long long>{101001}));
    // The items carry positions in those lists, whatever the IDs.
    const auto* zed = menu.findSubMenu({"Author", "Add"});
    // Zed is at position 2, so its ID is addAuthorBase + 3: position plus one, whatever the author
    // ID.
    EXPECT_EQ(zed->subItems[2].id, PresetsMenuIds::addAuthorBase + 3);
    EXPECT_EQ(menu.findSubMenu({"Mood", "Remove"})->subItems[0].id, PresetsMenuIds::removeTagBase + 1);
    EXPECT_TRUE(menu.findItem(PresetsMenuIds::autoTagType)->enabled);
    EXPECT_TRUE(menu.findItem(PresetsMenuIds::delete_)->enabled) << "P3 belongs to no bank";

    // One preset: its rating, its tag and its author ticked and disabled, no counts.
    menu = PickerMenus::presetsMenu(host, 0, {}, context);
    EXPECT_EQ(menu.items.front().text, "P1");
    EXPECT_THAT(Marked(menu.findSubMenu({"Rating"})),
                ::testing::ElementsAre("favorite", "****", "***", "** [x] (-)", "*", "unrated"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Author", "Add"})),
                ::testing::ElementsAre("Amy", "Bob", "Zed [x] (-)"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Mood", "Add"})), ::testing::ElementsAre("Dark [x] (-)", "Warm"));
    // A tag P1 already carries gets tagAlreadyAssigned instead of a position ID.
    EXPECT_EQ(menu.findSubMenu({"Mood", "Add"})->subItems[0].id, PresetsMenuIds::tagAlreadyAssigned);
    EXPECT_FALSE(menu.findItem(PresetsMenuIds::delete_)->enabled) << "P1 belongs to a bank";

    // The background with nothing selected.
    menu = PickerMenus::presetsMenu(host, -1, {}, context);
    EXPECT_EQ(menu.items.front().text, "0 selected presets");
    // With nothing selected every rating is ticked and disabled.
    for (const auto& item : menu.findSubMenu({"Rating"})->subItems)
        EXPECT_TRUE(item.ticked && !item.enabled) << item.text;
    EXPECT_TRUE(menu.findSubMenu({"Author"})->subItems.empty());
    EXPECT_EQ(menu.findSubMenu({"Mood"}), nullptr);
    EXPECT_FALSE(menu.findItem(PresetsMenuIds::autoTagType)->enabled);
    EXPECT_FALSE(menu.findItem(PresetsMenuIds::delete_)->enabled);
    EXPECT_TRUE(context.selection.empty());
}

// A preset that the list shows twice (a bank that lists it twice) counts as two rows, for its
// tags and authors as for its rating.
TEST_F(MenusTest, PresetsMenuCountsAPresetListedTwiceTwice)
{
    // Appends a copy of P1, which becomes row 5.
    host.presets.push_back(host.presets[0]);
    PresetsMenuContext context;
    // Rows: P1, P3, P1 again: three rows, P1's Dark and Zed count twice.
    const auto menu = PickerMenus::presetsMenu(host, -1, {0, 2, 5}, context);
    EXPECT_EQ(menu.items.front().text, "3 selected presets");
    EXPECT_THAT(Marked(menu.findSubMenu({"Mood", "Remove"})), ::testing::ElementsAre("Dark (2) [x]"));
    EXPECT_THAT(Marked(menu.findSubMenu({"Author", "Remove"})), ::testing::ElementsAre("Zed (2) [x]"));
    // Zed appears once in Add because only P3 lacks it, while P1's two rows make "Zed (2)" in
    // Remove.
    EXPECT_THAT(Marked(menu.findSubMenu({"Author", "Add"})), ::testing::ElementsAre("Amy (3)", "Bob (3)", "Zed (1)"));
}

TEST_F(MenusTest, PresetsMenuDeleteNeedsAPresetWithoutBankAndNoBankFilter)
{
    PresetsMenuContext context;
    struct Case
    {
        const char* what;
        std::vector<std::size_t> rows;
        std::set<std::int64_t> bankIds;
        bool authorsTab;
        bool enabled;
    };
    // Delete needs a selected preset outside any bank. A bank filter blocks it unless the filter
    // also holds 0, the '<no bank>' entry. Under the authors tab the bank filter is not applied.
    const std::vector<Case> cases{
        {"all in a bank", {0, 1}, {}, false, false},
        {"one without bank", {0, 3}, {}, false, true},
        {"bank filter", {0, 3}, {1}, false, false},
        {"'no bank' filter", {0, 3}, {0, 1}, false, true},
        {"bank set under the authors tab", {0, 3}, {1}, true, true},
    };
    for (const auto& c : cases)
    {
        host.filter.bankIds = c.bankIds;
        host.filter.authorsInsteadOfBanks = c.authorsTab;
        const auto menu = PickerMenus::presetsMenu(host, -1, c.rows, context);
        EXPECT_EQ(menu.findItem(PresetsMenuIds::delete_)->enabled, c.enabled) << c.what;
    }
}

TEST_F(MenusTest, PresetsMenuLogsAFailedReadAndStillShowsTheRest)
{
    PresetsMenuContext context;
    // Renaming the table makes the author count read fail.
    Sql("ALTER TABLE PresetAuthors RENAME TO PresetAuthorsGone");
    const auto menu = PickerMenus::presetsMenu(host, 0, {}, context);
    EXPECT_TRUE(log.Has(
        50, "In 'PresetPicker::cellTableExPopup' 'CountAuthorLinksForPresets' failed with the following error: ",
        false));
    // The tag submenu is still built from its own read.
    EXPECT_THAT(Marked(menu.findSubMenu({"Mood", "Add"})), ::testing::ElementsAre("Dark [x] (-)", "Warm"));
    // busy 1 and busy 0 still bracket the build after the failure.
    EXPECT_EQ(host.calls.front(), "busy 1");
    EXPECT_EQ(host.calls.back(), "busy 0");
}

TEST_F(MenusTest, PresetsMenuLogsAFailedBankReadAndOffersNoDelete)
{
    PresetsMenuContext context;
    // Renaming the table makes the bank membership read fail, so no preset can be shown to be
    // outside every bank.
    Sql("ALTER TABLE BankPresets RENAME TO BankPresetsGone");
    const auto menu = PickerMenus::presetsMenu(host, -1, {0, 3}, context);
    EXPECT_FALSE(menu.findItem(PresetsMenuIds::delete_)->enabled);
    EXPECT_TRUE(log.Has(
        50, "In 'PresetPicker::cellTableExPopup' 'SelectPresetsInBanks' failed with the following error: ",
        false));
}
