/*
 * Tests the picker's context menus on a PickerActionsDb fixture. popup builds a menu model for a
 * table and a cell and hands it, with a result callback, to the show function. The fixture swaps
 * show for a recorder, so a test can answer the menu later by calling that callback with an item
 * id. Answering runs the command through PickerMenuCommands against the fixture's database and
 * host. The last test converts the model to a JUCE PopupMenu, checks its texts and then shows it
 * for real with showAtMouse.
 */
#include "TestPictures.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "PickerActionsDb.h"
#include "PickerContextMenus.h"
#include "ScreenProbe.h"

#include <gmock/gmock.h>

namespace
{
// The texts of a JUCE menu, submenus indented, "-" for separators.
void Texts(const juce::PopupMenu& menu, std::vector<std::string>& out, const std::string& indent = "")
{
    // Walks the items in order, writing separators as - and marking ticked, disabled and header
    // items, then recurses into any submenu with two more spaces of indent.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            out.push_back(indent + "-");
            continue;
        }
        out.push_back(indent + item.text.toStdString() + (item.isTicked ? " [x]" : "")
                      + (item.isEnabled ? "" : " (-)") + (item.isSectionHeader ? " (header)" : ""));
        if (item.subMenu != nullptr)
            Texts(*item.subMenu, out, indent + "  ");
    }
}
} // namespace

class ContextMenusTest : public PickerActionsDb
{
public:
    // commands is declared before menus, so it is built first and menus receives a finished
    // object; menus sits in a unique_ptr so a test can destroy it early.
    PickerMenuCommands commands{host, actions};
    std::unique_ptr<PickerContextMenus> menus = std::make_unique<PickerContextMenus>(host, commands);
    std::vector<std::pair<PickerMenu, std::function<void(int)>>> shown;

    void SetUp() override
    {
        PickerActionsDb::SetUp();
        // Set after the base SetUp, so every popup in these tests is recorded instead of shown,
        // unless a test sets show again.
        menus->show = [this](const PickerMenu& menu, std::function<void(int)> onResult)
        { shown.emplace_back(menu, std::move(onResult)); };
    }
};

TEST_F(ContextMenusTest, FilterMenusDisableTheChoosersUntilTheCommandRan)
{
    ASSERT_TRUE(menus->popup(PickerTable::TagGroups, 2, {}));
    EXPECT_FALSE(host.choosersEnabled);
    ASSERT_EQ(shown.size(), 1u);
    shown[0].second(3); // "Delete tag group 'Empty'"
    EXPECT_TRUE(host.choosersEnabled);
    EXPECT_EQ(tagGroups->Rows.size(), 2u);

    // No menu for the ratings, none in the internal bank view.
    EXPECT_FALSE(menus->popup(PickerTable::Ratings, 0, {}));
    host.filter.mode = 1;
    EXPECT_FALSE(menus->popup(PickerTable::Presets, 0, {}));
    // shown still holds only the first menu, so neither refused popup reached show.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ContextMenusTest, AMenuAnsweredAfterThePickerWentDoesNothing)
{
    ASSERT_TRUE(menus->popup(PickerTable::Presets, 3, {}));
    menus.reset();
    // P4 is the preset at cell 3; its rating stays 0 after the late answer.
    shown[0].second(PresetsMenuIds::ratingFirst + 5);
    EXPECT_EQ(Number("SELECT Rating FROM Presets WHERE Name='P4'"), 0);
}

TEST_F(ContextMenusTest, TheJuceMenuShowsTheModel)
{
    ASSERT_TRUE(menus->popup(PickerTable::Presets, 0, {}));
    std::vector<std::string> texts;
    Texts(PickerContextMenus::toPopupMenu(shown[0].first), texts);
    EXPECT_THAT(texts, ::testing::ElementsAre("P1 (header)", "Rating", "  favorite", "  ****", "  ***",
                                              "  ** [x] (-)", "  *", "  unrated", "-", "Author", "  Add",
                                              "    Amy", "    Bob", "    Zed [x] (-)", "  Remove",
                                              "    Zed [x]", "-", "Category", "  Add", "    Bass", "Mood",
                                              "  Add", "    Dark [x] (-)", "    Warm", "  Remove",
                                              "    Dark [x]", "-", "Auto tag type", "-", "Delete (-)"));

    // Shown for real at the mouse over a window of the process: a picture of it, as a musician
    // sees it.
    juce::Component ground;
    ground.setSize(400, 500);
    nelvo::test::TestWindow window(ground, 50, 50);
    ASSERT_TRUE(nelvo::test::ShowAndWait(window));
    window.toFront(true);
    ASSERT_TRUE(nelvo::test::MovePointerTo(window, 20, 20));
    menus->show = PickerContextMenus::showAtMouse;
    // The menu's window: the newest one on the desktop once it shows.
    auto& desktop = juce::Desktop::getInstance();
    // Finds the popup as the desktop's last component, rejecting the test window and anything not
    // yet on screen.
    const auto newestWindow = [&]() -> juce::Component*
    {
        const int count = desktop.getNumComponents();
        auto* newest = count > 0 ? desktop.getComponent(count - 1) : nullptr;
        return newest != &window && newest != nullptr && nelvo::test::isOnScreen(*newest) ? newest : nullptr;
    };
    ASSERT_TRUE(menus->popup(PickerTable::Presets, -1, {0, 2, 3}));
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return newestWindow() != nullptr; }));
    // A SafePointer turns null once the menu window is deleted, which the wait after dismissal
    // relies on.
    juce::Component::SafePointer<juce::Component> popup(newestWindow());
    const auto image = popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f);
    juce::File file(nelvo::test::picturePath("presets_menu.png"));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return popup == nullptr; }));

    // Shown for real at the mouse, then dismissed: the choosers are back.
    host.choosersEnabled = true;
    // choosersEnabled was set true first, so this check shows that the real show path disables the
    // choosers; dismissing without a choice enables them again.
    ASSERT_TRUE(menus->popup(PickerTable::Authors, 1, {}));
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return newestWindow() != nullptr; }));
    EXPECT_FALSE(host.choosersEnabled);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return host.choosersEnabled; }));
}
