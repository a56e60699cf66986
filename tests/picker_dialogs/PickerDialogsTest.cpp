/*
 * Exercises the colour, edit and delete-question dialogs that PickerDialogs opens on top of a test
 * window, checking where they appear, what they change in memory and in the database, and what is
 * left once the picker goes away. The DialogsTest fixture builds on PickerActionsDb's database and
 * host. It shows a window around a small anchor component and then builds PickerDialogs with an
 * Owner made of three parts: the window, a callback that records each click-outside mode, and a
 * lambda that reports the maintenance flag. Row, ContentOf and SavePng let each test find records,
 * reach the component inside a dialog and save a screenshot of it.
 */
#include "TestPictures.h"
#include "AuthorComponent.h"
#include "CColorPicker.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "PickerActionsDb.h"
#include "PickerDialogs.h"

#include <gmock/gmock.h>

namespace
{
using Qyb_JuceEx::DialogEx;

// Returns a pointer to the first row whose Name matches, or nullptr if none does. The pointer
// points into the vector, so it stays valid only while that vector is not resized or refilled.
template <typename T>
const T* Row(const std::vector<T>& rows, const std::string& name)
{
    for (const auto& row : rows)
        if (row.Name == name)
            return &row;
    return nullptr;
}

// A dialog's content component is a ContainerWithButtons that wraps the real editor. The result is
// nullptr when the content is of another type, so callers can check it with ASSERT_NE.
juce::Component* ContentOf(DialogEx& dialog)
{
    auto* container = dynamic_cast<DialogEx::ContainerWithButtons*>(dialog.getContentComponent());
    return container != nullptr ? container->GetContent() : nullptr;
}

// Renders the component at scale 1.0 and writes it as a PNG. The old file is deleted first because
// JUCE's FileOutputStream appends to an existing file, and the new image would otherwise follow
// the old bytes.
void SavePng(juce::Component& component, const char* name)
{
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    juce::File file(nelvo::test::picturePath(name));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

class DialogsTest : public PickerActionsDb
{
public:
    // If the window cannot be shown, the ASSERT in SetUp stops the test before PickerDialogs is
    // built. The Owner lambdas capture this, so clickOutside and maintenance are read and written
    // on the fixture at the moment PickerDialogs calls them.
    void SetUp() override
    {
        PickerActionsDb::SetUp();
        anchor.setSize(120, 20);
        window = std::make_unique<nelvo::test::TestWindow>(anchor, 100, 100);
        ASSERT_TRUE(nelvo::test::ShowAndWait(*window));
        dialogs = std::make_unique<PickerDialogs>(
            host, actions,
            PickerDialogs::Owner{window.get(), [this](std::uint8_t mode) { clickOutside.push_back(mode); },
                                 [this] { return maintenance; }});
    }
    // Order matters: dialogs are destroyed first, and any messages their teardown posts are run
    // while the window still exists. Only after that is the window released.
    void TearDown() override
    {
        dialogs.reset();
        EXPECT_TRUE(nelvo::test::runPostedMessages());
        window.reset();
        PickerActionsDb::TearDown();
    }

    // Expects exactly one open dialog. On an empty list it returns nullptr, so the caller's
    // ASSERT_NE ends the test instead of crashing.
    DialogEx* OnlyDialog()
    {
        const auto open = dialogs->openDialogs();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? nullptr : open.front();
    }

    juce::Component anchor;
    std::unique_ptr<nelvo::test::TestWindow> window;
    std::unique_ptr<PickerDialogs> dialogs;
    std::vector<std::uint8_t> clickOutside;
    // Read through the Owner lambda each time it is called, so a test can switch it between two
    // dialogs.
    bool maintenance = false;
};

TEST_F(DialogsTest, ColourDialogPreviewsAndCancelRestores)
{
    // The item's last field is the row index, taken as Bob's distance from the start of
    // authors->Rows.
    const std::size_t bob = static_cast<std::size_t>(Row(authors->Rows, "Bob") - authors->Rows.data());
    ASSERT_TRUE(dialogs->showColorDialog({PickerItemKind::Author, 2, "Bob", std::nullopt, bob}, &anchor));
    auto* dialog = OnlyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Set color for author 'Bob'");
    const auto cell = anchor.getScreenBounds();
    // The dialog opens at the anchor's right edge, 2 pixels above the anchor's top.
    EXPECT_EQ(dialog->getScreenPosition(), juce::Point<int>(cell.getRight(), cell.getY() - 2));
    auto* colours = dynamic_cast<Nelvo::CColorPicker*>(ContentOf(*dialog));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->getName(), "author");
    EXPECT_EQ(colours->getNumSwatches(), 6);
    EXPECT_EQ(colours->getSwatchColour(6), juce::Colour(0x00000000u));
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    SavePng(*dialog, "colour_dialog.png");

    // A colour change reaches the in-memory row through a posted message, so the queue is run
    // before the row is checked. The database row stays NULL until OK.
    colours->setCurrentColour(juce::Colour(0xffff0000u));
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(Row(authors->Rows, "Bob")->Color, static_cast<std::int32_t>(0xffff0000u)) << "live preview";
    EXPECT_EQ(Number("SELECT Color IS NULL FROM Authors WHERE ID=2"), 1) << "the database is untouched";

    // Clears the host calls recorded so far, so the "enable 1" check below can only match calls
    // made by closing this dialog.
    host.takeCalls();
    dialog->getCancelButton().triggerClick();
    // Closing happens asynchronously, so messages are pumped until no dialog is open.
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return dialogs->openDialogs().empty(); }));
    EXPECT_EQ(Row(authors->Rows, "Bob")->Color, std::nullopt);
    EXPECT_TRUE(host.called("enable 1"));
    EXPECT_EQ(Number("SELECT Color IS NULL FROM Authors WHERE ID=2"), 1);
}

TEST_F(DialogsTest, ColourDialogOkStoresAndStartsFromTheItemsColour)
{
    const std::optional<std::int32_t> pink = static_cast<std::int32_t>(0xffffc0cbu);
    // The item already carries a pink colour, and the picker must start from that colour.
    dialogs->showColorDialog({PickerItemKind::Bank, 100001, "Mine", pink, 2}, &anchor);
    auto* dialog = OnlyDialog();
    ASSERT_NE(dialog, nullptr);
    auto* colours = dynamic_cast<Nelvo::CColorPicker*>(ContentOf(*dialog));
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(colours->getCurrentColour().getARGB(), 0xffffc0cbu);

    colours->setCurrentColour(juce::Colour(0xff00ff00u));
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    dialog->getOkButton().triggerClick();
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return dialogs->openDialogs().empty(); }));
    // The colour is stored as a signed 32-bit value, so 0xff00ff00 is negative. Masking the result
    // to its low 32 bits compares the ARGB bits whatever width Number returns.
    EXPECT_EQ(Number("SELECT Color FROM Banks WHERE ID=100001") & 0xffffffff, 0xff00ff00);
}

TEST_F(DialogsTest, HostClosingTheEditorWhileDialogsAreOpenLeavesNothingBehind)
{
    const std::size_t bob = static_cast<std::size_t>(Row(authors->Rows, "Bob") - authors->Rows.data());
    // A colour change still on its way when the picker goes: it must reach nobody.
    dialogs->showColorDialog({PickerItemKind::Author, 2, "Bob", std::nullopt, bob}, &anchor);
    // setCurrentColour only posts the preview. At this point the change has not yet reached Bob's
    // row.
    dynamic_cast<Nelvo::CColorPicker*>(ContentOf(*OnlyDialog()))->setCurrentColour(juce::Colour(0xff0000ffu));
    dialogs->showEditDialog({Nelvo::CDbAuthor(0, ""), 0, "Add new author", "Add"}, {300, 300});
    // An open edit dialog disables the owner window. It must be enabled again once the dialogs are
    // gone.
    EXPECT_FALSE(window->isEnabled());
    dialogs->closeAll();
    dialogs.reset();
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    // Even after the queue is run, the posted preview never lands on Bob's row.
    EXPECT_EQ(Row(authors->Rows, "Bob")->Color, std::nullopt);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0) << "no dialog is left";

    // Without closeAll (the safety net): the pending colour change goes nowhere.
    dialogs = std::make_unique<PickerDialogs>(host, actions, PickerDialogs::Owner{window.get(), {}, {}});
    // This time the Owner has empty callbacks, and the PickerDialogs object is destroyed while its
    // dialog is still open.
    dialogs->showColorDialog({PickerItemKind::Author, 2, "Bob", std::nullopt, bob}, &anchor);
    dynamic_cast<Nelvo::CColorPicker*>(ContentOf(*OnlyDialog()))->setCurrentColour(juce::Colour(0xff0000ffu));
    dialogs.reset();
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F(DialogsTest, EditDialogStoresOnOkAndNothingOnCancel)
{
    // The item holds a new author with ID 0, a row index of 0, the dialog title and the text of
    // the OK button. The last argument is the dialog's screen position.
    dialogs->showEditDialog({Nelvo::CDbAuthor(0, ""), 0, "Add new author", "Add"}, {300, 200});
    auto* dialog = OnlyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Add new author");
    EXPECT_EQ(dialog->getScreenPosition(), juce::Point<int>(300, 200));
    EXPECT_EQ(dialog->getOkButton().getButtonText(), "Add");
    EXPECT_FALSE(window->isEnabled());
    // Opening the dialog reports click-outside mode 2. Closing it with maintenance off then
    // reports 0.
    EXPECT_EQ(clickOutside, std::vector<std::uint8_t>{2});
    auto* content = dynamic_cast<Nelvo::AuthorComponent*>(ContentOf(*dialog));
    ASSERT_NE(content, nullptr);
    // The first TextEditor child of the author component is taken to be the name field.
    juce::TextEditor* name = nullptr;
    for (auto* child : content->getChildren())
        if (name == nullptr)
            name = dynamic_cast<juce::TextEditor*>(child);
    ASSERT_NE(name, nullptr);
    name->setText("Cleo", true);
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    SavePng(*dialog, "edit_dialog.png");
    // The OK button is enabled once a name has been entered.
    EXPECT_TRUE(dialog->getOkButton().isEnabled());
    dialog->getOkButton().triggerClick();
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return dialogs->openDialogs().empty(); }));
    EXPECT_NE(Row(authors->Rows, "Cleo"), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(clickOutside, (std::vector<std::uint8_t>{2, 0}));
    EXPECT_TRUE(host.called("enable 1"));

    // Cancel: nothing stored; with maintenance mode on a click outside keeps the picker.
    maintenance = true;
    const auto bob = *Row(authors->Rows, "Bob");
    // Bob's row is copied before the dialog opens, so the item does not point into Rows while the
    // dialog could change them.
    dialogs->showEditDialog({bob, 3, "Edit author", "Save"}, {300, 200});
    OnlyDialog()->getCancelButton().triggerClick();
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return dialogs->openDialogs().empty(); }));
    // With maintenance on, closing reports nothing after the 2 sent on opening, so the last
    // recorded mode stays 2.
    EXPECT_EQ(clickOutside.back(), 2);
    EXPECT_NE(Row(authors->Rows, "Bob"), nullptr);
}

TEST_F(DialogsTest, DeleteQuestionAnsweredOrTakenAway)
{
    actions.presetsToDelete = {PresetId("P4")};
    // A null parent is passed here. The question's own children are searched for the button whose
    // text is "Yes".
    dialogs->askDeletePresets("Are you sure you want to delete 1 selected preset?", nullptr);
    auto* question = dialogs->openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Delete presets?");
    juce::Button* yes = nullptr;
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == "Yes")
            yes = button;
    ASSERT_NE(yes, nullptr);
    yes->triggerClick();
    // Deletion is asynchronous. PresetId returns -1 once the preset can no longer be found.
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return PresetId("P4") == -1; }));
    EXPECT_TRUE(log.Has(30, "Successfully deleted 1 preset."));

    // The picker goes while the question is open: nothing is deleted, later or now.
    actions.presetsToDelete = {PresetId("P5")};
    // Calling closeAll while the question is open must discard the pending list, so
    // presetsToDelete ends up empty and P5 stays in the database.
    dialogs->askDeletePresets("Are you sure you want to delete 1 selected preset?", window.get());
    dialogs->closeAll();
    dialogs.reset();
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_TRUE(actions.presetsToDelete.empty());
    EXPECT_NE(PresetId("P5"), -1);
}
