// The picker acts on what it shows: clicks and keys given through the X server to the real picker
// window, a delete through its menu and question, and the properties panel after the picker
// reopens and after a menu command.
#include "CInfoComponent.h"
#include "CPresetFilter.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "PickerActions.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "ScreenProbe.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

using nelvo::test::runMessagesUntil;
using nelvo::test::runPostedMessages;

namespace
{
// Five stored presets outside every bank, named as a musician names them, in list order.
const std::vector<std::string> kNames{"Big Room", "Bright Hall", "Dark Cavern", "Small Plate", "Tiny Spring"};

void NameFivePresets(PickerHarness& p)
{
    p.Fill(5);
    auto* db = p.bar->GetDb().Handle;
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM BankPresets", nullptr, nullptr, nullptr), SQLITE_OK);
    for (std::size_t i = 0; i < kNames.size(); ++i)
    {
        const auto sql =
            "UPDATE Presets SET Name='" + kNames[i] + "' WHERE ID=" + std::to_string(p.presetIds[i]);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    p.bar->RefreshDbPresets(true);
    ASSERT_EQ(p.bar->dbPresets.size(), kNames.size());
    for (std::size_t i = 0; i < kNames.size(); ++i)
        ASSERT_EQ(p.bar->dbPresets[i].Name, kNames[i]);
}

// A click of the left (1) or right (3) button on a cell of the presets list, through the X server,
// with Ctrl held when asked.
void ClickCell(PresetPicker& picker, int cell, int button = 1, bool ctrl = false)
{
    auto& table = picker.presetsChooser->getTable();
    const auto centre = table.localPointToGlobal(table.getCellPosition(cell).getCentre());
    ASSERT_TRUE(nelvo::test::fakeMouseMove(centre.x, centre.y));
    ASSERT_TRUE(runMessagesUntil([&] { return juce::Desktop::getMousePosition() == centre; }));
    if (ctrl)
        ASSERT_TRUE(nelvo::test::fakeKey("Control_L", true));
    ASSERT_TRUE(nelvo::test::fakeMouseButton(button, true));
    ASSERT_TRUE(nelvo::test::fakeMouseButton(button, false));
    if (ctrl)
        ASSERT_TRUE(nelvo::test::fakeKey("Control_L", false));
}

std::set<int> SelectedCells(PresetPicker& picker)
{
    std::set<int> cells;
    const auto set = picker.presetsChooser->getTable().getSelectedCells();
    for (int i = 0; i < set.size(); ++i)
        cells.insert(set[i]);
    return cells;
}

std::string PanelName(PresetPicker& picker)
{
    return picker.infoComponent->propertiesComponent->nameEditor.getText().toStdString();
}

// The item of a context menu whose text starts with the given text; 0 when there is none.
int ItemStartingWith(const PickerMenu& menu, const std::string& text)
{
    for (const auto& item : menu.items)
        if (item.type == PickerMenuItem::Type::Item && item.text.rfind(text, 0) == 0)
            return item.id;
    return 0;
}

// The picker as it paints itself, for a person to look at.
void SavePicture(PresetPicker& picker, const std::string& name)
{
    const auto image = picker.createComponentSnapshot(picker.getLocalBounds());
    juce::File file(nelvo::test::picturePath(name));
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
}
} // namespace

// Bright Hall clicked (it loads), the sound changed by hand, the picker opened again, Small Plate
// added with Ctrl, both deleted through the menu's "Delete" and "Yes": the refill of the list
// loads no other preset, and the changed sound stays in the plug-in.
TEST(PickerSelectionWindow, ADeleteLoadsNoPreset)
{
    PickerHarness p(101);
    NameFivePresets(p);
    auto& f = p.h.filter;
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));

    ClickCell(picker, 1);
    ASSERT_TRUE(runMessagesUntil([&] { return f.currentPresetId == p.presetIds[1]; })) << "Bright Hall loads";
    ASSERT_TRUE(runPostedMessages());
    picker.setVisible(false);
    ASSERT_TRUE(runMessagesUntil([&] { return !picker.isVisible(); }));
    p.h.wrapped->getParameters()[0]->setValue(0.875f);

    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    ASSERT_EQ(SelectedCells(picker), std::set<int>{1});
    ClickCell(picker, 3, 1, true);
    ASSERT_TRUE(runMessagesUntil([&] { return SelectedCells(picker) == std::set<int>{1, 3}; }));

    std::function<void(int)> answer;
    int deleteItem = 0;
    picker.pickerActions->menus.show = [&](const PickerMenu& menu, std::function<void(int)> onResult)
    {
        deleteItem = ItemStartingWith(menu, "Delete");
        answer = std::move(onResult);
    };
    ClickCell(picker, 3, 3);
    ASSERT_TRUE(runMessagesUntil([&] { return answer != nullptr; })) << "the presets menu opens";
    ASSERT_NE(deleteItem, 0);
    std::exchange(answer, nullptr)(deleteItem);
    auto* question = picker.pickerActions->dialogs.openQuestion();
    ASSERT_NE(question, nullptr);
    juce::Button* yes = nullptr;
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == "Yes")
            yes = button;
    ASSERT_NE(yes, nullptr);
    yes->triggerClick();
    ASSERT_TRUE(runMessagesUntil([&] { return p.bar->dbPresets.size() == 3; })) << "both presets deleted";
    ASSERT_TRUE(runPostedMessages());

    // Nothing was loaded: the sound is the one changed by hand, and no other preset is current.
    EXPECT_FLOAT_EQ(p.h.wrapped->getParameters()[0]->getValue(), 0.875f);
    EXPECT_NE(p.h.wrapped->getProgramName(p.h.wrapped->getCurrentProgram()), "Dark Cavern");
    EXPECT_NE(f.currentPresetId, p.presetIds[2]);
    // Both selected presets are gone: nothing is selected in the list, the state or the panel (no
    // preset the user never chose takes their place).
    EXPECT_TRUE(SelectedCells(picker).empty());
    EXPECT_TRUE(f.selectedPresetRows.empty());
    EXPECT_EQ(picker.infoComponent->selectionGroup.getText(), "No preset selected");
    SavePicture(picker, "picker_after_delete.png");
}

// Big Room clicked, the bar's Preset ">" pressed three times, the picker opened again: the panel
// shows Small Plate, the preset the list highlights, and its Apply writes to Small Plate.
TEST(PickerSelectionWindow, AfterReopeningThePanelShowsAndEditsTheSelectedPreset)
{
    PickerHarness p(102);
    NameFivePresets(p);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    ClickCell(picker, 0);
    ASSERT_TRUE(runMessagesUntil([&] { return p.h.filter.currentPresetId == p.presetIds[0]; }));
    ASSERT_EQ(PanelName(picker), "Big Room");
    picker.setVisible(false);
    ASSERT_TRUE(runMessagesUntil([&] { return !picker.isVisible(); }));

    for (int i = 0; i < 3; ++i)
        p.bar->presetNextButton.triggerClick();
    ASSERT_TRUE(runMessagesUntil([&] { return p.h.filter.currentPresetId == p.presetIds[3]; }));

    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    EXPECT_EQ(SelectedCells(picker), std::set<int>{3});
    EXPECT_EQ(picker.infoComponent->selectionGroup.getText(), "1 selected preset");
    EXPECT_EQ(PanelName(picker), "Small Plate");
    SavePicture(picker, "picker_reopened_panel.png");

    auto& info = *picker.infoComponent;
    info.propertiesComponent->commentEditor.setText("Long tail", true);
    ASSERT_TRUE(runMessagesUntil([&] { return info.applyButton.isEnabled(); }));
    info.buttonClicked(&info.applyButton);
    std::optional<std::string> comment;
    DbError error;
    ASSERT_TRUE(p.bar->GetDb().SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach({p.presetIds[3]}), comment, error));
    EXPECT_EQ(comment, std::optional<std::string>("Long tail")) << "Small Plate gets the comment";
    ASSERT_TRUE(p.bar->GetDb().SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach({p.presetIds[0]}), comment, error));
    EXPECT_NE(comment, std::optional<std::string>("Long tail")) << "Big Room keeps its comment";
}

// A rating given to every preset with the panel's Apply: the ratings list counts them all under
// that rating at once, as after a rating from the presets menu.
TEST(PickerSelectionWindow, ARatingAppliedInThePanelIsCountedInTheRatingsList)
{
    PickerHarness p(104);
    NameFivePresets(p);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    PickerHarness::Select(*picker.presetsChooser, {0, 1, 2, 3, 4});
    ASSERT_EQ(picker.infoComponent->selectionGroup.getText(), "5 selected presets");
    auto& info = *picker.infoComponent;
    const long long given = 3;
    info.propertiesComponent->ratingComboBox.setSelectedId(static_cast<int>(given) + 1,
                                                           juce::sendNotificationSync);
    ASSERT_TRUE(runMessagesUntil([&] { return info.applyButton.isEnabled(); }));
    info.buttonClicked(&info.applyButton);
    ASSERT_TRUE(runPostedMessages());
    ASSERT_FALSE(p.bar->GetRatings().empty());
    for (const auto& rating : p.bar->GetRatings())
    {
        SCOPED_TRACE(rating.ID);
        EXPECT_EQ(rating.PresetsCount, rating.ID == given ? 5 : 0);
    }
}

// A rating, a tag or an author given from the presets menu: the panel shows the presets as they are
// now stored, with Apply off.
TEST(PickerSelectionWindow, ThePanelFollowsTheMenuCommands)
{
    PickerHarness p(103);
    NameFivePresets(p);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    auto& panel = *picker.infoComponent->propertiesComponent;
    PickerHarness::Select(*picker.presetsChooser, {1, 2});
    ASSERT_EQ(picker.infoComponent->selectionGroup.getText(), "2 selected presets");

    struct Case
    {
        const char* what;
        std::function<void()> command;
        std::optional<std::uint8_t> rating; // shared by both afterwards
    };
    const std::set<long long> ids{p.presetIds[1], p.presetIds[2]};
    auto& actions = picker.pickerActions->actions;
    const std::vector<Case> cases{
        {"rating",
         [&] {
             actions.assignRating(ids, 4, "****", {1, 2});
         },
         4},
        {"tag",
         [&] {
             actions.assignTag(ids, p.tagIds[1], "Bright", p.moodGroup, {1, 2});
         },
         4},
        {"rating again",
         [&] {
             actions.assignRating(ids, 2, "**", {1, 2});
         },
         2},
        {"author", [&] { actions.assignAuthor(ids, p.bob, "Bob Moog"); }, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An edit left in the panel goes with the refresh: the panel shows what is stored.
        panel.commentEditor.setText("typed", true);
        ASSERT_TRUE(runPostedMessages());
        c.command();
        ASSERT_TRUE(runPostedMessages());
        EXPECT_EQ(panel.commonRating, c.rating);
        EXPECT_EQ(panel.ratingComboBox.getSelectedId(), *c.rating + 1);
        EXPECT_FALSE(picker.infoComponent->applyButton.isEnabled());
    }
}
