// The filter the user chose outlives the editor: closed and opened again, the bar and the picker
// show the tag the presets list is filtered by.
#include "CPresetFilter.h"
#include "EditorHarness.h"
#include "NelvoDb.h"
#include "PresetPicker.h"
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

// An effect with the tag group "Space" (Hall, Cave) and a preset tagged Hall. In the picker the
// lone group is clicked off ("All groups") and the tag Cave chosen: the list empties. After the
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

    // The first opening with a tag group chooses it for the filter.
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& filter = *h.processor->presetFilter;
    filter.mode = 0;
    {
        auto& bar = editor->GetPilot();
        bar.ApplyBankMode();
        ASSERT_EQ(filter.selectedTagGroupRows.size(), 1u);
        bar.OpenPresetPicker(false);
        ASSERT_NE(bar.presetPicker, nullptr);
        auto& picker = *bar.presetPicker;
        Click(*picker.tagGroupsChooser, static_cast<int>(*filter.selectedTagGroupRows.begin()));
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
