// The filter the user chose outlives the editor: closed and opened again, the bar and the picker
// show the tag the presets list is filtered by.
#include "CPresetFilter.h"
#include "EditorHarness.h"
#include "NelvoDb.h"
#include "PresetPicker.h"
#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "PresetsChooser.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <FixturePaths.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// A click on a cell of a picker list as the user's click: the list's own click rule.
template <typename Chooser>
void Click(Chooser& chooser, int cell)
{
    chooser.getTable().selectCellsBasedOnModifierKeys(
        cell, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), true);
}

int RowOfTag(const std::vector<Nelvo::CDbTag>& tags, const std::string& name)
{
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> SelectedTagNames(NelvoPilot& bar, const CPresetFilter& filter)
{
    std::vector<std::string> names;
    for (const auto row : filter.selectedTagRows)
        names.push_back(row < bar.GetTags().Rows.size() ? bar.GetTags().Rows[row].Name : "(beyond the list)");
    return names;
}

std::set<int> SelectedCells(CellTable& table)
{
    std::set<int> cells;
    const auto set = table.getSelectedCells();
    for (int i = 0; i < set.size(); ++i)
        cells.insert(set[i]);
    return cells;
}
} // namespace

// An effect with the tag group "Space" (Hall, Cave), made after the presets file's first opening,
// and a preset tagged Hall. The editor opened again chooses no group for the user ("All groups");
// in the picker the tag Cave is chosen: the list empties. After the
// editor closes and opens again, the bar shows the same filter, the picker highlights Cave among
// all groups' tags, and the list is still filtered by Cave.
TEST(FilterAcrossEditors, TheChosenTagStaysWhatTheBarThePickerAndTheQueryUse)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    ASSERT_NE(h.Open(), nullptr);
    {
        auto& db = h.editor->GetPilot().GetDb();
        DbError error;
        long long space = 0, hall = 0, cave = 0, preset = 0;
        ASSERT_TRUE(db.InsertTagGroup("Space", error, false, std::nullopt, &space)) << error.ToString();
        ASSERT_TRUE(db.InsertTag("Hall", space, error, false, std::nullopt, &hall)) << error.ToString();
        ASSERT_TRUE(db.InsertTag("Cave", space, error, false, std::nullopt, &cave)) << error.ToString();
        const std::uint8_t data[] = {0, 0, 0, 0, 0, 0, 0, 0};
        ASSERT_TRUE(db.InsertPreset("Long Hall", 1, data, sizeof(data), error, db.CurrentUser.ID, 1700000000,
                                    &preset))
            << error.ToString();
        ASSERT_TRUE(db.InsertPresetTag(preset, hall, error)) << error.ToString();
    }
    h.Close();

    // Opened again: the group is there, and not chosen.
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& filter = *h.processor->presetFilter;
    filter.mode = 0;
    {
        auto& bar = editor->GetPilot();
        bar.ApplyBankMode();
        // The group was made after the first opening: it is not chosen for the user ("All
        // groups").
        EXPECT_TRUE(filter.selectedTagGroupRows.empty()) << "a group the user never chose";
        EXPECT_TRUE(filter.selectedTagGroupIds.empty()) << "a group the user never chose";
        bar.OpenPresetPicker(false);
        ASSERT_NE(bar.presetPicker, nullptr);
        auto& picker = *bar.presetPicker;
        EXPECT_EQ(picker.tagGroupsChooser->getTable().getSelectedCells().size(), 0)
            << "the picker shows a group as chosen";
        ASSERT_TRUE(filter.selectedTagGroupRows.empty()) << "All groups";
        ASSERT_EQ(RowOfTag(bar.GetTags().Rows, "<no Space>"), -1);
        Click(*picker.tagsChooser, RowOfTag(bar.GetTags().Rows, "Cave"));
        ASSERT_EQ(SelectedTagNames(bar, filter), std::vector<std::string>{"Cave"});
        ASSERT_TRUE(bar.GetShownPresets().empty()) << "no preset has the tag Cave";
        picker.setVisible(false);
    }
    const auto caption = editor->GetPilot().filterInfoButton.getButtonText();
    const auto text = editor->GetPilot().filterDisplay.getText();
    ASSERT_TRUE(text.contains("Cave")) << text;

    h.Close();
    editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    // No preset is the plug-in's current one, so the bar opens on its programs: back to the list.
    filter.mode = 0;
    bar.ApplyBankMode();
    EXPECT_TRUE(filter.selectedTagGroupRows.empty());
    EXPECT_EQ(RowOfTag(bar.GetTags().Rows, "<no Space>"), -1) << "the tags of all groups, as chosen";
    EXPECT_EQ(SelectedTagNames(bar, filter), std::vector<std::string>{"Cave"});
    EXPECT_EQ(bar.filterInfoButton.getButtonText(), caption);
    EXPECT_EQ(bar.filterDisplay.getText(), text);
    EXPECT_TRUE(bar.GetShownPresets().empty()) << "the list is still filtered by Cave";

    bar.OpenPresetPicker(false);
    ASSERT_NE(bar.presetPicker, nullptr);
    auto& picker = *bar.presetPicker;
    EXPECT_TRUE(SelectedCells(picker.tagGroupsChooser->getTable()).empty());
    EXPECT_EQ(SelectedCells(picker.tagsChooser->getTable()),
              std::set<int>{RowOfTag(bar.GetTags().Rows, "Cave")});
    picker.setVisible(false);
}

namespace
{
template <typename Record>
int RowNamed(const std::vector<Record>& records, const std::string& name)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> ShownPresetNames(NelvoPilot& bar)
{
    std::vector<std::string> names;
    for (const auto& preset : bar.GetShownPresets())
        names.push_back(preset.Name);
    return names;
}
} // namespace

// A bank or an author chosen in the picker, and while the editor is closed a new bank or author
// whose name sorts before it (as another instance of the plug-in would store one). Opened again,
// the bar's caption, the picker's highlight and the presets list all follow the chosen one, not
// the one that now lies on its old row.
TEST(FilterAcrossEditors, TheChosenBankOrAuthorStaysWhenTheListGainsARowAboveIt)
{
    struct Case
    {
        bool authors;
        const char* chosen;
        const char* added;
    };
    const Case cases[] = {{false, "Zeta Bank", "Alpha Bank"}, {true, "Zora", "Abe"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
        ASSERT_NE(h.Open(), nullptr);
        {
            auto& db = h.editor->GetPilot().GetDb();
            DbError error;
            const std::uint8_t data[] = {0, 0, 0, 0, 0, 0, 0, 0};
            long long inside = 0, outside = 0, owner = 0;
            ASSERT_TRUE(db.InsertPreset("Inside", 1, data, sizeof(data), error, db.CurrentUser.ID, 1700000000,
                                        &inside))
                << error.ToString();
            ASSERT_TRUE(db.InsertPreset("Outside", 2, data, sizeof(data), error, db.CurrentUser.ID, 1700000000,
                                        &outside))
                << error.ToString();
            if (c.authors)
            {
                ASSERT_TRUE(db.InsertAuthorIfMissing(c.chosen, &owner, error)) << error.ToString();
                ASSERT_TRUE(db.InsertPresetAuthor(inside, owner, error)) << error.ToString();
            }
            else
            {
                ASSERT_TRUE(db.InsertBank(c.chosen, &owner, error, db.CurrentUser.ID, 1700000100, true, 0))
                    << error.ToString();
                ASSERT_TRUE(db.InsertBankPreset(owner, 0, inside, false, error)) << error.ToString();
            }
        }
        h.Close();

        auto* editor = h.Open();
        ASSERT_NE(editor, nullptr);
        auto& filter = *h.processor->presetFilter;
        filter.mode = 0;
        filter.authorsInsteadOfBanks = c.authors;
        {
            auto& bar = editor->GetPilot();
            bar.ApplyBankMode();
            bar.OpenPresetPicker(false);
            ASSERT_NE(bar.presetPicker, nullptr);
            auto& picker = *bar.presetPicker;
            if (c.authors)
                Click(*picker.authorsChooser, RowNamed(bar.GetAuthors().Rows, c.chosen));
            else
                Click(*picker.banksChooser, RowNamed(bar.GetBanks().Rows, c.chosen));
            ASSERT_EQ(ShownPresetNames(bar), std::vector<std::string>{"Inside"});
            ASSERT_TRUE(bar.filterDisplay.getText().contains(c.chosen)) << bar.filterDisplay.getText();
            picker.setVisible(false);

            auto& db = bar.GetDb();
            DbError error;
            long long added = 0;
            if (c.authors)
                ASSERT_TRUE(db.InsertAuthorIfMissing(c.added, &added, error)) << error.ToString();
            else
                ASSERT_TRUE(db.InsertBank(c.added, &added, error, db.CurrentUser.ID, 1700000200, true, 0))
                    << error.ToString();
        }

        h.Close();
        editor = h.Open();
        ASSERT_NE(editor, nullptr);
        auto& bar = editor->GetPilot();
        filter.mode = 0;
        bar.ApplyBankMode();
        EXPECT_TRUE(bar.filterDisplay.getText().contains(c.chosen)) << bar.filterDisplay.getText();
        EXPECT_EQ(ShownPresetNames(bar), std::vector<std::string>{"Inside"});
        bar.OpenPresetPicker(false);
        ASSERT_NE(bar.presetPicker, nullptr);
        auto& picker = *bar.presetPicker;
        if (c.authors)
            EXPECT_EQ(SelectedCells(picker.authorsChooser->getTable()),
                      std::set<int>{RowNamed(bar.GetAuthors().Rows, c.chosen)});
        else
            EXPECT_EQ(SelectedCells(picker.banksChooser->getTable()),
                      std::set<int>{RowNamed(bar.GetBanks().Rows, c.chosen)});
        picker.setVisible(false);
    }
}
