// The picker on a filled presets file: rating counts, restoring selections, the layout in the
// local settings file, the simple search, the Or/And switches, selecting presets and tag groups,
// a rename of the current preset that the bar shows, and a refresh that must not reload the
// current preset.
#include "MessagePump.h"
#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "CFilterBanksAuthorsPanel.h"
#include "CFilterConcertina.h"
#include "CFilterTagsPanel.h"
#include "CInfoComponent.h"
#include "CPresetPickerGUI.h"
#include "CTagGroupsComponent.h"
#include "CTagsComponent.h"
#include "NelvoDb.h"
#include "NelvoLookAndFeel.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "TabbedComponentEx.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
// Copies the table's selected-cells collection, element by element, into an ordered set. Tests can
// then compare the selection with a brace list without caring about order.
template <typename Chooser>
std::set<int> selectedCells(Chooser& chooser)
{
    std::set<int> cells;
    const auto set = chooser.getTable().getSelectedCells();
    for (int i = 0; i < set.size(); ++i)
        cells.insert(set[i]);
    return cells;
}
} // namespace

TEST(PickerRatings, CountsAndAFailingQuery)
{
    PickerHarness p(72);
    p.Fill(12);
    auto& picker = p.MakePicker();
    // Fill(12) is expected to give each rating exactly two presets.
    for (const auto& rating : p.bar->ratings)
        EXPECT_EQ(rating.PresetsCount, 2) << rating.ID;

    // A query that fails at its first step keeps the counts and logs one Error.
    auto* handle = p.bar->GetDb().Handle;
    // A temporary view named Presets hides the main table, because SQLite looks up unqualified
    // names in the temp schema first. abs() of the smallest 64-bit integer raises an
    // integer-overflow error as soon as the first row is evaluated.
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TEMP VIEW Presets AS SELECT abs(-9223372036854775808) AS Rating",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The counts are set to 9 as a marker, to show that the failing query leaves them untouched.
    for (auto& rating : p.bar->ratings)
        rating.PresetsCount = 9;
    const auto before = p.h.Logged(50).size();
    picker.updateRatingsChooser(true);
    const auto errors = p.h.Logged(50);
    ASSERT_EQ(errors.size(), before + 1);
    // rfind with a start position of 0 returns 0 only when the logged error begins with this
    // prefix.
    EXPECT_EQ(errors.back().rfind("In 'PresetPicker::updateRatingsChooser' 'SelectPresetCountForRatings' failed "
                                  "with the following error: ",
                                  0),
              0u);
    for (const auto& rating : p.bar->ratings)
        EXPECT_EQ(rating.PresetsCount, 9);
    // Dropping the view makes the real table visible again, so a refresh brings back the count of
    // 2.
    ASSERT_EQ(sqlite3_exec(handle, "DROP VIEW temp.Presets", nullptr, nullptr, nullptr), SQLITE_OK);
    picker.updateRatingsChooser(false);
    EXPECT_EQ(p.bar->ratings[5].PresetsCount, 2);
}

TEST(PickerSelections, RestoredInBothViewsWithTheCountText)
{
    PickerHarness p(73);
    p.Fill(20);
    auto& picker = p.MakePicker();
    auto& f = p.h.filter;
    f.selectedTagGroupRows = {3};
    f.selectedRatingRows = {1, 2};
    f.searchText = "Pad";
    f.selectedAuthorRows = {1};
    f.selectedBankRows = {2};
    f.selectedPresetRows = {0, 1};
    // Database row 1 must become the chooser's current item. The status text reports the total
    // number of presets together with the number selected.
    f.currentDatabaseRow = 1;
    picker.restoreSelections();
    EXPECT_EQ(selectedCells(*picker.tagGroupsChooser), std::set<int>{3});
    EXPECT_EQ(selectedCells(*picker.ratingsChooser), (std::set<int>{1, 2}));
    EXPECT_EQ(picker.searchEditor->getText(), "Pad");
    EXPECT_EQ(selectedCells(*picker.authorsChooser), std::set<int>{1});
    EXPECT_EQ(selectedCells(*picker.banksChooser), std::set<int>{2});
    EXPECT_EQ(selectedCells(*picker.presetsChooser), (std::set<int>{0, 1}));
    EXPECT_EQ(picker.presetsChooser->getCurrentItem(), std::optional<std::size_t>(1));
    EXPECT_EQ(picker.presetsChooser->statusBar.getText(), "20 presets (2 selected)");
    EXPECT_TRUE(picker.filterConcertina->isVisible());

    // Mode 1 switches the chooser to the plug-in's internal program list. That list allows only
    // single selection, and the filter column is hidden.
    f.mode = 1;
    f.selectedPresetRows = {3};
    f.currentInternalRow = 3;
    picker.restoreSelections();
    const auto programs = p.bar->internalPresets.size();
    for (const auto& program : p.bar->internalPresets)
        EXPECT_EQ(program.ID, 0); // no database rows: the list shows their numbers
    EXPECT_EQ(&picker.presetsChooser->getRecords(), &p.bar->internalPresets);
    EXPECT_FALSE(picker.presetsChooser->getTable().isMultipleSelectionEnabled());
    EXPECT_EQ(picker.presetsChooser->getCurrentItem(), std::optional<std::size_t>(3));
    EXPECT_EQ(picker.presetsChooser->statusBar.getText(), juce::String(programs) + " presets (1 selected)");
    EXPECT_FALSE(picker.filterConcertina->isVisible());
    // A current row beyond the list leaves the current item alone.
    f.currentInternalRow = 999;
    // The selected rows are restored, but the out-of-range current row is ignored.
    picker.restoreSelections();
    EXPECT_EQ(picker.presetsChooser->getCurrentItem(), std::optional<std::size_t>(3));
}

TEST(PickerLayout, DefaultsSavedValuesAndDamagedValues)
{
    PickerHarness p(74);
    p.Fill(4);
    auto& picker = p.MakePicker();
    auto& groups = *picker.tagGroupsComponent;
    picker.restoreLayout();
    // With no saved layout, the default size and panel heights are used.
    EXPECT_EQ(picker.gui->getWidth(), 1078);
    EXPECT_EQ(picker.gui->getHeight(), 754);
    // Five tag groups in two columns: three lines and the header.
    EXPECT_EQ(groups.getHeight(), 3 * 22 + 22);
    EXPECT_EQ(picker.filterTagsPanel->getHeight(), 286);
    EXPECT_EQ(picker.ratingsChooser->getHeight(), 44);
    EXPECT_EQ(picker.searchEditor->getHeight(), 22);
    // The banks/authors panel gets what is left of the 744-pixel column after the four 22-pixel
    // headers and 16 lines of 22 pixels: 286 for tags (13 lines), 44 for ratings (2 lines) and 22
    // for search (1 line). That is 744 - 88 - 352 = 304.
    EXPECT_EQ(picker.banksAuthorsPanel->getHeight(), 744 - 4 * 22 - 16 * 22);

    // 66 pixels is the 22-pixel header plus 44 pixels for two lines. The four panel sizes add up
    // to 744 - 88 pixels: 200 + 22 + 22 + 412.
    groups.setSize(groups.getWidth(), 22 + 44);
    picker.filterConcertina->setPanelSizes(200, 22, 22, 744 - 4 * 22 - 244); // filling the column
    picker.saveLayout();
    auto& file = *p.settings.localSettings;
    // FTGH stores the tag groups' height without the header: 66 - 22 = 44.
    EXPECT_EQ(file.getIntValue("FTGH"), 44);
    EXPECT_EQ(file.getIntValue("FTPH"), 200);
    EXPECT_EQ(file.getIntValue("FRPH"), 22);
    EXPECT_EQ(file.getIntValue("FSPH"), 22);
    EXPECT_EQ(file.getIntValue("FBAPH"), picker.banksAuthorsPanel->getHeight());
    // Writing the file shows that the saved values can be stored, not just held in memory.
    ASSERT_TRUE(file.saveIfNeeded());

    // The sizes are disturbed first, so that restoring has to read the saved values back: 44 + 22
    // = 66, with 200 and 22 for the other panels.
    picker.filterConcertina->setPanelSizes(286, 44, 22, 100);
    groups.setSize(groups.getWidth(), 88);
    picker.restoreLayout();
    EXPECT_EQ(groups.getHeight(), 66);
    EXPECT_EQ(picker.filterTagsPanel->getHeight(), 200);
    EXPECT_EQ(picker.ratingsChooser->getHeight(), 22);

    // Values from a damaged file stay within what the panels can show.
    file.setValue("FTGH", -5000);
    file.setValue("FTPH", 2000000000);
    picker.restoreLayout();
    EXPECT_EQ(groups.getHeight(), 22);
    EXPECT_LE(picker.filterTagsPanel->getHeight(), 744);
    // A huge stored height for the tag groups is capped at 88, the header plus the three lines
    // that five groups in two columns need.
    file.setValue("FTGH", 99999999);
    picker.restoreLayout();
    EXPECT_EQ(groups.getHeight(), 88);
}

TEST(PickerSearch, PatternsAndEditorColours)
{
    PickerHarness p(75);
    p.Fill(30);
    auto& picker = p.MakePicker();
    auto& editor = *picker.searchEditor;
    const auto selected = picker.getLookAndFeel().findColour(Nelvo::NelvoLookAndFeel::selectedCellBackgroundColourId);
    struct Case
    {
        const char* text;
        const char* pattern;
        std::size_t presets;
    };
    const Case cases[] = {{"Pad", "%Pad%", 16},
                          {"50%_off\\", "%50\\%\\_off\\\\%", 0},
                          {"bass 1", "%bass 1%", 3},
                          {"", "", 30}};
    for (const auto& c : cases)
    {
        // With false as its second argument, setText sends no change message, so the listener
        // method is called directly.
        editor.setText(c.text, false);
        picker.textEditorTextChanged(editor);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.h.filter.searchText, c.text);
        EXPECT_EQ(p.h.filter.namePattern, c.pattern);
        EXPECT_EQ(picker.presetsChooser->searchText, c.text);
        EXPECT_EQ(p.bar->dbPresets.size(), c.presets);
        // The editor's background takes the selected-cell colour only while it holds search text.
        EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId) == selected, *c.text != 0);
    }
}

TEST(PickerSwitches, AtMostOneAndAndRefreshOnlyWhenItMatters)
{
    struct Case
    {
        const char* what;
        bool clickTags; // else the banks/authors switch
        bool tagsAnded, banksAnded;
        CPresetFilter::Rows tagRows, bankRows;
        bool tagsAfter, banksAfter, refreshed;
    };
    // Turning on one switch's And turns off the other's. The list is refreshed only when the
    // switch that was on or off had two or more rows selected, because with zero or one row And
    // and Or give the same result.
    const Case cases[] = {
        {"tags And, one tag", true, false, false, {1}, {}, true, false, false},
        {"tags And, two tags", true, false, false, {1, 2}, {}, true, false, true},
        {"tags And over banks And, two banks", true, false, true, {1}, {1, 2}, true, false, true},
        {"tags And over banks And, one bank", true, false, true, {}, {1}, true, false, false},
        {"banks And over tags And, two tags", false, true, false, {1, 2}, {1}, false, true, true},
        {"banks And, two banks", false, false, false, {}, {1, 2}, false, true, true},
    };
    PickerHarness p(76);
    p.Fill(8);
    auto& picker = p.MakePicker();
    auto& f = p.h.filter;
    auto& tags = picker.tagsComponent->toggles;
    auto& banks = picker.banksAuthorsPanel->toggles;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The picker's listeners are removed while the starting state is set, so setting up the
        // case neither turns off the other switch nor refreshes the list.
        tags.secondToggle.removeListener(&picker);
        banks.secondToggle.removeListener(&picker);
        (c.tagsAnded ? tags.secondToggle : tags.firstToggle).setToggleState(true, juce::sendNotificationSync);
        (c.banksAnded ? banks.secondToggle : banks.firstToggle).setToggleState(true, juce::sendNotificationSync);
        tags.secondToggle.addListener(&picker);
        banks.secondToggle.addListener(&picker);
        f.TagsAnded = c.tagsAnded;
        f.BankOrAuthorsAnded = c.banksAnded;
        f.selectedTagRows = c.tagRows;
        f.selectedBankRows = c.bankRows;
        f.authorsInsteadOfBanks = false;
        // Emptying the list means that any presets found afterwards can only have come from a
        // refresh caused by the click.
        p.bar->dbPresets.clear();

        (c.clickTags ? tags : banks).secondToggle.setToggleState(true, juce::sendNotificationSync);
        EXPECT_EQ(f.TagsAnded, c.tagsAfter);
        EXPECT_EQ(f.BankOrAuthorsAnded, c.banksAfter);
        EXPECT_EQ(tags.secondToggle.getToggleState(), c.tagsAfter);
        EXPECT_EQ(banks.secondToggle.getToggleState(), c.banksAfter);
        EXPECT_EQ(!p.bar->dbPresets.empty(), c.refreshed);
    }
}

TEST(PickerSelection, ReselectTwoRowsAndAFailingLoad)
{
    PickerHarness p(77);
    p.Fill(6);
    auto& picker = p.MakePicker();
    auto& f = p.h.filter;
    auto& presets = *picker.presetsChooser;
    picker.restoreSelections();

    PickerHarness::Select(presets, {2});
    EXPECT_EQ(f.currentDatabaseRow, CPresetFilter::OptionalRow(2));
    EXPECT_EQ(f.currentPresetId, p.bar->dbPresets[2].ID);
    EXPECT_EQ(presets.getCurrentItem(), std::optional<std::size_t>(2));
    // Selecting one row loads that preset into the wrapped plug-in, so the plug-in's current
    // program name must equal the row's Name.
    EXPECT_EQ(p.h.wrapped->getProgramName(p.h.wrapped->getCurrentProgram()).toStdString(), p.bar->dbPresets[2].Name);
    EXPECT_EQ(picker.infoComponent->selectionGroup.getText(), "1 selected preset");
    EXPECT_EQ(picker.infoComponent->propertiesComponent->nameEditor.getText().toStdString(), p.bar->dbPresets[2].Name);

    // Deselecting every preset selects the current one again.
    PickerHarness::Select(presets, {});
    // An empty selection falls back to the current row, both in the table and in the filter state.
    EXPECT_EQ(selectedCells(presets), std::set<int>{2});
    EXPECT_EQ(f.selectedPresetRows, CPresetFilter::Rows{2});

    // Two presets load nothing.
    PickerHarness::Select(presets, {0, 1});
    EXPECT_EQ(picker.infoComponent->selectionGroup.getText(), "2 selected presets");
    // Selecting two rows leaves the current row, row 2, where it was.
    EXPECT_EQ(f.currentDatabaseRow, CPresetFilter::OptionalRow(2));
    EXPECT_EQ(f.selectedPresetRows, (CPresetFilter::Rows{0, 1}));
    EXPECT_EQ(presets.statusBar.getText(), "6 presets (2 selected)");

    // A preset the plug-in refuses (a chunk for a plug-in without chunks) marks nothing.
    DbError error;
    const std::uint8_t chunk[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
    long long bad = 0;
    // The inserted preset's ID is written to bad, and the chooser is then refreshed so that the
    // preset is listed.
    ASSERT_TRUE(p.bar->GetDb().InsertPreset("AAA Refused", 99, chunk, sizeof(chunk), error,
                                            p.bar->GetDb().CurrentUser.ID, 1700000000, &bad));
    picker.updatePresetsChooser(false, false);
    // The refused preset's position in the sorted list is found by its ID.
    int badRow = -1;
    for (std::size_t i = 0; i < p.bar->dbPresets.size(); ++i)
        if (p.bar->dbPresets[i].ID == bad)
            badRow = static_cast<int>(i);
    ASSERT_GE(badRow, 0);
    const auto current = f.currentDatabaseRow;
    ASSERT_TRUE(current.has_value());
    const auto errorsBefore = p.h.Logged(50).size();
    // The refused load logs one level-50 error. The current row and the current item stay on the
    // previous preset.
    PickerHarness::Select(presets, {badRow});
    EXPECT_EQ(f.currentDatabaseRow, current);
    EXPECT_EQ(presets.getCurrentItem(), std::optional<std::size_t>(*current));
    EXPECT_EQ(p.h.Logged(50).size(), errorsBefore + 1);

    // A second click on it (the state's selection back on the current row, as a refresh leaves
    // it) tries the load again and still marks nothing.
    const auto programName = p.h.wrapped->getProgramName(p.h.wrapped->getCurrentProgram());
    f.selectedPresetRows = {*current};
    // A single left-button click at the cell's origin, built by hand so that
    // cellTableExCellClicked can be called directly.
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {},
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &presets, &presets, juce::Time::getCurrentTime(), {},
                                 juce::Time::getCurrentTime(), 1, false);
    picker.cellTableExCellClicked(&presets, badRow, click);
    EXPECT_EQ(f.currentDatabaseRow, current);
    EXPECT_EQ(presets.getCurrentItem(), std::optional<std::size_t>(*current));
    EXPECT_EQ(p.h.wrapped->getProgramName(p.h.wrapped->getCurrentProgram()), programName);
    // The second attempt logs a second error and leaves the plug-in's current program untouched.
    EXPECT_EQ(p.h.Logged(50).size(), errorsBefore + 2);
}

TEST(PickerSelection, RenamingTheCurrentPresetRenamesItOnTheBar)
{
    PickerHarness p(97);
    p.Fill(6);
    auto& picker = p.MakePicker();
    picker.restoreSelections();
    // Loading row 2 makes the bar's preset display show its name. That name is the one the rename
    // has to replace.
    PickerHarness::Select(*picker.presetsChooser, {2});
    ASSERT_EQ(p.bar->presetDisplay.getText().toStdString(), p.bar->dbPresets[2].Name);

    auto& info = *picker.infoComponent;
    info.propertiesComponent->nameEditor.setText("Big Room", true);
    // The editor tells of its change in a message of its own.
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    // Clicking Apply saves the new name to the listed record and to the bar's display.
    info.buttonClicked(&info.applyButton);
    EXPECT_EQ(p.bar->dbPresets[2].Name, "Big Room");
    EXPECT_EQ(p.bar->presetDisplay.getText().toStdString(), "Big Room");
}

// A comment that cannot be read is logged and shown as not shared: never as an empty comment that
// the chosen presets would share.
TEST(PickerSelection, AnUnreadableCommentIsLoggedAndNotShownAsShared)
{
    PickerHarness p(98);
    p.Fill(6);
    auto& picker = p.MakePicker();
    picker.restoreSelections();
    auto& properties = *picker.infoComponent->propertiesComponent;
    PickerHarness::Select(*picker.presetsChooser, {0, 1});
    // The two fixture presets have no comment, and they share that empty comment, so commonComment
    // holds a value.
    ASSERT_TRUE(properties.commonComment.has_value()) << "no preset of the fixture has a comment";

    // Presets without a comment column, in front of the file's own table.
    auto* handle = p.bar->GetDb().Handle;
    // This temporary view hides the main Presets table and exposes only ID, so the next query that
    // reads the shared comment fails.
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TEMP VIEW Presets AS SELECT ID FROM main.Presets", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const auto errorsBefore = p.h.Logged(50).size();
    PickerHarness::Select(*picker.presetsChooser, {1, 2});
    const auto errors = p.h.Logged(50);
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_EQ(
        errors.back().rfind("In 'PresetPicker::presetsSelectionChanged' 'SelectSharedComment' failed with "
                            "the following error: ",
                            0),
        0u)
        << errors.back();
    // After the failure the comment counts as not shared: the editor is empty and shows "mixed" as
    // its placeholder.
    EXPECT_FALSE(properties.commonComment.has_value());
    EXPECT_TRUE(properties.commentEditor.getText().isEmpty());
    EXPECT_EQ(properties.commentEditor.getTextToShowWhenEmpty(), "mixed");
    ASSERT_EQ(sqlite3_exec(handle, "DROP VIEW temp.Presets", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(PickerSelection, TagGroupChangesKeepOnlyWhatTheTagsListShows)
{
    PickerHarness p(78);
    p.Fill(24);
    auto& picker = p.MakePicker();
    auto& f = p.h.filter;
    picker.restoreSelections();
    // Returns the index of the tag-group row with this ID, or -1 if no row has it.
    auto groupRow = [&](long long id)
    {
        const auto& rows = p.bar->tagGroups->Rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].ID == id)
                return static_cast<int>(i);
        return -1;
    };
    const int mood = groupRow(p.moodGroup), era = groupRow(p.eraGroup);

    // One group: its "no tag of the group" row comes first; selecting it excludes the group.
    PickerHarness::Select(*picker.tagGroupsChooser, {mood});
    // With one group selected, the tags list starts with an entry whose ID is 0. Selecting that
    // entry excludes the group.
    ASSERT_EQ(p.bar->tags->Rows[0].ID, 0);
    EXPECT_TRUE(picker.tagsChooser->oneTagGroupSelected);
    PickerHarness::Select(*picker.tagsChooser, {0});
    EXPECT_EQ(f.excludedTagGroupIds, CPresetFilter::Ids{p.moodGroup});
    const auto withoutMood = p.bar->dbPresets.size();
    // Excluding the mood group must remove at least one of the 24 presets.
    EXPECT_LT(withoutMood, 24u);

    // Two groups list no such row: the exclusion goes with it and the list shows all again.
    PickerHarness::Select(*picker.tagGroupsChooser, {mood, era});
    EXPECT_TRUE(f.excludedTagGroupIds.empty());
    EXPECT_TRUE(f.selectedTagRows.empty());
    EXPECT_TRUE(selectedCells(*picker.tagsChooser).empty());
    EXPECT_EQ(p.bar->dbPresets.size(), 24u);

    // A real tag that stays listed stays selected, without a refresh.
    int dark = -1;
    for (std::size_t i = 0; i < p.bar->tags->Rows.size(); ++i)
        if (p.bar->tags->Rows[i].Name == "Dark")
            dark = static_cast<int>(i);
    PickerHarness::Select(*picker.tagsChooser, {dark});
    EXPECT_EQ(f.tagIds, CPresetFilter::Ids{p.tagIds[0]});
    // Clearing the list lets the next step show whether the group change triggered a refresh.
    p.bar->dbPresets.clear();
    PickerHarness::Select(*picker.tagGroupsChooser, {mood});
    EXPECT_EQ(f.tagIds, CPresetFilter::Ids{p.tagIds[0]});
    EXPECT_TRUE(p.bar->dbPresets.empty()); // no refresh
    ASSERT_EQ(f.selectedTagRows.size(), 1u);
    // The selected tag row now points at Dark's position in the new list, which need not be its
    // old index.
    EXPECT_EQ(p.bar->tags->Rows[*f.selectedTagRows.begin()].Name, "Dark");
    EXPECT_EQ(selectedCells(*picker.tagsChooser), std::set<int>{static_cast<int>(*f.selectedTagRows.begin())});
}

TEST(PickerSelection, ARefreshKeepsUnsavedParameterChanges)
{
    PickerHarness p(79);
    p.Fill(10);
    auto& picker = p.MakePicker();
    auto& f = p.h.filter;
    picker.restoreSelections();
    ASSERT_EQ(picker.authorsBanksTabs->getCurrentTabName(), "Banks");
    // The banks list: "<no bank>", "Factory", "My favourites".
    PickerHarness::Select(*picker.banksChooser, {1});
    // The "Factory" bank row lists five of the ten presets.
    ASSERT_EQ(p.bar->dbPresets.size(), 5u);
    PickerHarness::Select(*picker.presetsChooser, {3});
    const auto id = f.currentPresetId;
    ASSERT_EQ(id, p.bar->dbPresets[3].ID);
    // This parameter change exists only in the plug-in. It is lost if the refresh reloads the
    // preset.
    p.h.wrapped->getParameters()[0]->setValue(0.875f);

    // The bank loses a preset listed before the current one: the current preset moves one row up.
    const std::string removal = "DELETE FROM BankPresets WHERE PresetID=" + std::to_string(p.bar->dbPresets[0].ID);
    // This removes the bank's first listed preset, which comes before the current row 3.
    ASSERT_EQ(sqlite3_exec(p.bar->GetDb().Handle, removal.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    picker.updatePresetsChooser(false, false);
    EXPECT_EQ(f.currentPresetId, id);
    // The current preset keeps its ID but moves from row 3 to row 2. The unchanged parameter shows
    // that the preset was not reloaded.
    EXPECT_EQ(f.currentDatabaseRow, CPresetFilter::OptionalRow(2));
    EXPECT_EQ(f.selectedPresetRows, CPresetFilter::Rows{2});
    EXPECT_EQ(picker.presetsChooser->getCurrentItem(), std::optional<std::size_t>(2));
    EXPECT_FLOAT_EQ(p.h.wrapped->getParameters()[0]->getValue(), 0.875f);
}
