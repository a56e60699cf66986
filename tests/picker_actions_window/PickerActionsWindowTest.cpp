// The picker's menus and dialogs inside the real window: a right click opens the chooser's menu,
// and the host closing the editor while a colour or edit dialog is open leaves nothing behind.
#include "TestPictures.h"
#include "AuthorsChooser.h"
#include "BankComponent.h"
#include "BanksChooser.h"
#include "CColorPicker.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "NelvoDb.h"
#include "TabbedComponentEx.h"
#include "FxImages.h"
#include "ImportBanksAndPresetsComponent.h"
#include "MessagePump.h"
#include "PickerActions.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "SLogEntry.h"
#include "ScreenProbe.h"
#include "TagGroupsChooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <utility>

using nelvo::test::runMessagesUntil;

namespace
{
juce::MouseEvent RightClick(juce::Component& component)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                            juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                            false);
}

// Closes the editor as the host does: the bar goes, with its picker.
void CloseEditor(PickerHarness& p)
{
    p.bar->presetPicker->removeComponentListener(p.bar.get());
    p.h.options.listeners.removeAllInstancesOf(p.bar.get());
    p.bar.reset();
}

std::size_t RowOf(const std::vector<Nelvo::CDbAuthor>& rows, long long id)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].ID == id)
            return i;
    return rows.size();
}

// A file manager's drop of one path on the picker's presets list, through the X server.
void DropOnPresetsList(PresetPicker& picker, const std::string& path)
{
    auto& list = *picker.presetsChooser;
    const auto at = list.localPointToGlobal(list.getLocalBounds().getCentre());
    const auto answers = nelvo::test::fakeFileDrop(
        picker.getWindowHandle(), at.x, at.y, {path}, [] { nelvo::test::runMessagesFor(5); },
        nelvo::test::kWaitMilliseconds);
    EXPECT_TRUE(answers.finished) << "the window ends the drop";
    ASSERT_TRUE(nelvo::test::runPostedMessages());
}
} // namespace

TEST(PickerActionsWindow, ARightClickOpensTheMenuOfTheChooserAndDisablesTheChoosers)
{
    PickerHarness p(90);
    p.Fill(5);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    // The menu stays open until the test dismisses it.
    std::vector<int> itemCounts;
    std::function<void(int)> dismiss;
    picker.pickerActions->menus.show = [&](const PickerMenu& menu, std::function<void(int)> onResult)
    {
        itemCounts.push_back(static_cast<int>(menu.items.size()));
        dismiss = std::move(onResult);
    };
    ASSERT_TRUE(picker.areChoosersEnabled());
    picker.cellTableExPopup(picker.tagGroupsChooser.get(), 0, RightClick(*picker.tagGroupsChooser));
    ASSERT_EQ(itemCounts, std::vector<int>{4});
    EXPECT_FALSE(picker.areChoosersEnabled()) << "while the menu is open";
    ASSERT_TRUE(dismiss != nullptr);
    std::exchange(dismiss, nullptr)(0);
    EXPECT_TRUE(picker.areChoosersEnabled()) << "the dismissed menu gave them back";

    // The presets list's menu opens too; only the four filter lists' menus disable the choosers.
    picker.cellTableExPopup(picker.presetsChooser.get(), 0, RightClick(*picker.presetsChooser));
    EXPECT_EQ(itemCounts.size(), 2u);
    EXPECT_TRUE(picker.areChoosersEnabled()) << "while the presets menu is open";
    ASSERT_TRUE(dismiss != nullptr);
    std::exchange(dismiss, nullptr)(0);
    EXPECT_TRUE(picker.areChoosersEnabled());
}

TEST(PickerActionsWindow, TheEditorClosesWhileAColourDialogIsOpen)
{
    PickerHarness p(91);
    p.Fill(5);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    picker.authorsBanksTabs->setCurrentTabIndex(0);

    const auto row = RowOf(p.bar->authors->Rows, p.alice);
    MenuSelection selection;
    selection.rows.emplace_back(row, p.alice);
    // The colour dialog needs the author's cell on screen, which the newly shown tab lays out on
    // the message thread: on a loaded machine that takes a while.
    for (int waited = 0;
         waited < nelvo::test::kWaitMilliseconds && picker.pickerActions->dialogs.openDialogs().empty();
         waited += 50)
    {
        nelvo::test::runMessagesFor(50);
        picker.setChoosersEnabled(false);
        picker.pickerActions->commands.handleAuthorsMenuResult(4, selection);
    }
    const auto open = picker.pickerActions->dialogs.openDialogs();
    ASSERT_EQ(open.size(), 1u) << "the author's cell is on screen";
    auto* container =
        dynamic_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons*>(open[0]->getContentComponent());
    auto* colours = dynamic_cast<Nelvo::CColorPicker*>(container->GetContent());
    ASSERT_NE(colours, nullptr);
    colours->setCurrentColour(juce::Colour(0xff00ff00u)); // a change still on its way
    juce::Component::SafePointer<Qyb_JuceEx::DialogEx> dialog(open[0]);

    CloseEditor(p);
    EXPECT_TRUE(runMessagesUntil([&] { return dialog == nullptr; }));
}

TEST(PickerActionsWindow, TheEditorClosesWhileAnEditDialogIsOpen)
{
    PickerHarness p(92);
    p.Fill(5);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    MenuSelection none;
    picker.setChoosersEnabled(false);
    picker.pickerActions->commands.handleTagGroupsMenuResult(1, none);
    const auto open = picker.pickerActions->dialogs.openDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(picker.isEnabled());
    juce::Component::SafePointer<Qyb_JuceEx::DialogEx> dialog(open[0]);

    CloseEditor(p);
    EXPECT_TRUE(runMessagesUntil([&] { return dialog == nullptr; }));
}

// After a delete the ratings list on screen shows the new counts: one of three two-star presets
// deleted, the screen changes to the count the list now holds, 2.
TEST(PickerActionsWindow, ADeleteShowsTheNewRatingCountsOnScreen)
{
    PickerHarness p(99);
    p.Fill(12);
    // Three two-star presets that no bank lists (a preset of a bank cannot be deleted), without
    // tags or authors: the delete changes no other list.
    const std::vector<long long> twoStars{p.presetIds[2], p.presetIds[3], p.presetIds[8]};
    for (const long long id : twoStars)
    {
        const auto idText = std::to_string(id);
        ASSERT_EQ(sqlite3_exec(p.bar->GetDb().Handle,
                               ("UPDATE Presets SET Rating=2 WHERE ID=" + idText
                                + "; DELETE FROM BankPresets WHERE PresetID=" + idText
                                + "; DELETE FROM PresetTags WHERE PresetID=" + idText
                                + "; DELETE FROM PresetAuthors WHERE PresetID=" + idText)
                                   .c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    p.bar->authors->Refresh();
    p.bar->UpdateTagsForFilterTagGroups();
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    picker.updateRatingsChooser(true);
    ASSERT_EQ(p.bar->ratings[2].PresetsCount, 3);
    ASSERT_TRUE(picker.ratingsChooser->displayCounts);

    const auto area = picker.ratingsChooser->getScreenBounds();
    ASSERT_FALSE(area.isEmpty());
    const auto grab = [&]
    {
        std::vector<std::uint32_t> pixels;
        nelvo::test::grabScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels);
        return pixels;
    };
    // The list as painted with its first counts: no repaint is left pending (JUCE paints what is
    // asked for on a timer, which posted messages do not reach; one left over from before the
    // delete would paint the new counts and hide a delete that asks for none), and the screen no
    // longer changes.
    const auto paintPending = [&]
    {
        if (auto* peer = picker.getPeer())
            peer->performAnyPendingRepaintsNow();
    };
    std::vector<std::uint32_t> before;
    ASSERT_TRUE(runMessagesUntil(
        [&]
        {
            paintPending();
            before = grab();
            nelvo::test::runPostedMessages();
            paintPending();
            return !before.empty() && grab() == before;
        }));

    picker.pickerActions->actions.presetsToDelete = {twoStars[1]};
    picker.pickerActions->actions.deleteSelectedPresets(false);
    EXPECT_EQ(p.bar->ratings[2].PresetsCount, 2);
    EXPECT_TRUE(runMessagesUntil([&] { return grab() != before; })) << "the ratings list still shows 3";

    // What a person sees: the two-star row with its count.
    const auto after = grab();
    juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            picture.setPixelAt(
                x, y, juce::Colour(0xff000000u | after[static_cast<std::size_t>(y * area.getWidth() + x)]));
    juce::File file(nelvo::test::picturePath("ratings_after_delete.png"));
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, out));
}

// Preset files dropped on the picker's presets list from outside: a second drop while the first
// drop's job waits for Start is refused and the user is told; only the first drop's preset is
// imported.
TEST(PickerActionsWindow, ADropDuringAnImportIsRefusedAndLogged)
{
    PickerHarness p(93);
    p.Fill(3);
    p.bar->ReadCompatibilityMap();
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    const auto presetFile = [&](const std::string& name)
    {
        const auto bytes = fximages::parameterPreset(0x4E667850, name, {0.9f, 0.1f, 0.01f * name.size()});
        return juce::String(p.h.folder.write(name + ".fxp", bytes));
    };
    const auto first = presetFile("First drop");
    const auto second = presetFile("Second drop");
    // A file manager's drop on the presets list, through the X server.
    const auto drop = [&](const juce::String& path) { DropOnPresetsList(picker, path.toStdString()); };
    const auto warnings = [&] { return p.h.Logged(SLogEntry::Warning); };

    drop(first);
    ASSERT_TRUE(p.bar->IsImportJobRunning()) << "the import dialog waits for Start";
    ASSERT_FALSE(picker.areChoosersEnabled());
    drop(second);
    EXPECT_EQ(warnings(), std::vector<std::string>{"1 dropped file was not imported, because another import "
                                                   "has not ended yet."});

    // Start: the job imports the first drop's preset alone and gives the lists back.
    auto& dialog = *p.bar->importComponent;
    ASSERT_EQ(dialog.cancelButton.getButtonText(), "Start");
    dialog.cancelButton.triggerClick();
    ASSERT_TRUE(runMessagesUntil([&] { return !p.bar->IsImportJobRunning(); }, 20000));
    EXPECT_TRUE(picker.areChoosersEnabled());
    const auto stored = [&](const char* name)
    {
        int count = -1;
        const auto sql = std::string("SELECT COUNT(*) FROM Presets WHERE Name='") + name + "'";
        sqlite3_exec(
            p.bar->GetDb().Handle, sql.c_str(),
            [](void* out, int, char** values, char**)
            {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &count, nullptr);
        return count;
    };
    EXPECT_EQ(stored("First drop"), 1);
    EXPECT_EQ(stored("Second drop"), 0);
    const auto started = p.h.Logged(SLogEntry::Info);
    EXPECT_EQ(std::count(started.begin(), started.end(), "Start importing of 1 dropped file."), 1);
}

// A folder dropped on the picker, named like a preset file, goes the way of every dropped file: the
// import dialog waits for Start, and the import's file test tells that no preset file is there.
TEST(PickerActionsWindow, ADroppedFolderIsToldAsNoPresetFileByTheImport)
{
    PickerHarness p(95);
    p.Fill(3);
    p.bar->ReadCompatibilityMap();
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    const juce::File folder((p.h.folder.path() / "x.fxp").string());
    ASSERT_TRUE(folder.createDirectory());
    DropOnPresetsList(picker, folder.getFullPathName().toStdString());
    const auto started = p.h.Logged(SLogEntry::Info);
    EXPECT_EQ(std::count(started.begin(), started.end(), "Start importing of 1 dropped file."), 1);
    ASSERT_TRUE(p.bar->IsImportJobRunning());
    EXPECT_TRUE(p.h.Logged(SLogEntry::Warning).empty());
    auto& dialog = *p.bar->importComponent;
    ASSERT_TRUE(runMessagesUntil([&] { return dialog.cancelButton.getButtonText() == "Start"; }));
    dialog.cancelButton.triggerClick();
    ASSERT_TRUE(runMessagesUntil([&] { return !p.bar->IsImportJobRunning(); }, 20000));
    EXPECT_EQ(p.h.Logged(SLogEntry::Error),
              std::vector<std::string>{"The preset file '" + folder.getFullPathName().toStdString()
                                       + "' does not exist (anymore)."});
    EXPECT_TRUE(picker.areChoosersEnabled());
}

// A drop the picker refuses (no bank or preset file among the paths) does not swallow the next one
// at the same spot or near it: each valid drop after a refused one starts its import.
TEST(PickerActionsWindow, ADropAfterARefusedDropImports)
{
    PickerHarness p(96);
    p.Fill(3);
    p.bar->ReadCompatibilityMap();
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    const juce::File folder((p.h.folder.path() / "Presets").string());
    ASSERT_TRUE(folder.createDirectory());
    const auto text = juce::String(p.h.folder.write("notes.txt", std::vector<std::uint8_t>{'a'}));
    const auto preset = juce::String(
        p.h.folder.write("Kept.fxp", fximages::parameterPreset(0x4E667850, "Kept", {0.9f, 0.1f, 0.3f})));
    auto& list = *picker.presetsChooser;
    const auto centre = list.localPointToGlobal(list.getLocalBounds().getCentre());
    const auto started = [&]
    {
        const auto info = p.h.Logged(SLogEntry::Info);
        return std::count(info.begin(), info.end(), "Start importing of 1 dropped file.");
    };
    struct Case
    {
        const char* what;
        juce::String refused;
        juce::Point<int> offset; // of the valid drop from the refused one
    };
    const Case cases[] = {{"a folder, then a preset at the same spot", folder.getFullPathName(), {}},
                          {"a text file, then a preset 3 pixels away", text, {3, 2}},
                          {"a folder, then a preset 40 pixels away", folder.getFullPathName(), {40, -30}}};
    int imports = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto refused = nelvo::test::fakeFileDrop(
            picker.getWindowHandle(), centre.x, centre.y, {c.refused.toStdString()},
            [] { nelvo::test::runMessagesFor(5); }, nelvo::test::kWaitMilliseconds);
        EXPECT_TRUE(refused.finished);
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_EQ(started(), imports) << "the refused drop starts nothing";
        EXPECT_FALSE(p.bar->IsImportJobRunning());

        const auto at = centre + c.offset;
        const auto answers = nelvo::test::fakeFileDrop(
            picker.getWindowHandle(), at.x, at.y, {preset.toStdString()}, [] { nelvo::test::runMessagesFor(5); },
            nelvo::test::kWaitMilliseconds);
        EXPECT_TRUE(answers.finished);
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        ASSERT_EQ(started(), ++imports) << "the drop after the refused one starts its import";
        auto& dialog = *p.bar->importComponent;
        ASSERT_TRUE(runMessagesUntil([&] { return dialog.cancelButton.getButtonText() == "Start"; }));
        ASSERT_TRUE(dialog.jobDialog != nullptr);
        dialog.jobDialog->closeWithResult(Qyb_JuceEx::DialogEx::resultCancel);
        ASSERT_TRUE(runMessagesUntil([&] { return !p.bar->IsImportJobRunning(); }, 20000));
        ASSERT_TRUE(runMessagesUntil([&] { return picker.areChoosersEnabled(); }));
    }
}

// The bar's filter caption names the bank the presets are filtered by: at once after the bank was
// renamed in the picker, and, without a picker, after an import added a bank that the list shows
// above it (the rows Filter < > steps from stay on the chosen bank too).
TEST(PickerActionsWindow, TheBarsBankCaptionFollowsARenameAndNewRows)
{
    PickerHarness p(94);
    p.Fill(4);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    auto& banks = p.bar->GetBanks().Rows;
    const auto rowOf = [&](long long id)
    {
        for (std::size_t i = 0; i < banks.size(); ++i)
            if (banks[i].ID == id)
                return static_cast<int>(i);
        return -1;
    };
    const auto caption = [&] { return p.bar->filterDisplay.getText().toStdString(); };
    picker.authorsBanksTabs->setCurrentTabIndex(1);
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    const int favourites = rowOf(p.favouritesBank);
    ASSERT_GE(favourites, 0);
    PickerHarness::Select(*picker.banksChooser, {favourites});
    ASSERT_NE(caption().find("My favourites"), std::string::npos) << caption();

    // Renamed in its edit dialog.
    MenuSelection selection;
    selection.rows.emplace_back(static_cast<std::size_t>(favourites), p.favouritesBank);
    picker.setChoosersEnabled(false);
    picker.pickerActions->commands.handleBanksMenuResult(2, selection);
    const auto open = picker.pickerActions->dialogs.openDialogs();
    ASSERT_EQ(open.size(), 1u);
    auto* container =
        dynamic_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons*>(open[0]->getContentComponent());
    ASSERT_NE(container, nullptr);
    auto* content = dynamic_cast<Nelvo::BankComponent*>(container->GetContent());
    ASSERT_NE(content, nullptr);
    content->nameEditor.setText("Reverb Bank", true);
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    open[0]->closeWithResult(1);
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    ASSERT_EQ(banks[static_cast<std::size_t>(rowOf(p.favouritesBank))].Name, "Reverb Bank");
    EXPECT_NE(caption().find("Reverb Bank"), std::string::npos) << caption();
    {
        // What a person sees: the bar with its filter caption.
        const auto picture = p.bar->createComponentSnapshot(p.bar->getLocalBounds());
        juce::File file(nelvo::test::picturePath("bar_caption_after_bank_rename.png"));
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, out));
    }

    // Without a picker (as after the editor was opened again): an import adds a bank whose name
    // sorts first, and the bar reloads the list.
    picker.removeComponentListener(p.bar.get());
    p.bar->presetPicker.reset();
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    long long added = 0;
    DbError error;
    ASSERT_TRUE(p.bar->GetDb().InsertBank("/a/A first bank.fxb", &added, error, p.bar->GetDb().CurrentUser.ID,
                                          1700000200, false, 0))
        << error.ToString();
    p.bar->GetBanks().Refresh();
    ASSERT_LT(rowOf(added), rowOf(p.favouritesBank)) << "the new bank is listed above";
    EXPECT_EQ(p.h.filter.selectedBankRows,
              (std::set<std::size_t>{static_cast<std::size_t>(rowOf(p.favouritesBank))}));
    EXPECT_NE(caption().find("Reverb Bank"), std::string::npos) << caption();
}
