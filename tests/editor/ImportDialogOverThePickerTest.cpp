// The import dialog that a drop on the picker opened stays the window the user deals with while its
// job waits for Start: a click anywhere in the picker (its lists are disabled meanwhile) leaves the
// dialog above the picker with the keyboard, so Escape stops the job instead of closing the
// picker; so does the host hiding and showing its window without a window manager. Without a
// window manager and under openbox, through the X server as a person gives the input.
#include "EditorHarness.h"
#include "ImportBanksAndPresetsComponent.h"
#include "OwnWindowManager.h"
#include "PresetPicker.h"
#include "ScreenProbe.h"
#include "TestPictures.h"

#include <FixturePaths.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Counts the presses of the mouse button that reach a window or any of its children.
struct PressCounter : juce::MouseListener
{
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

enum class Interruption
{
    ClickInThePicker,
    HostHidesAndShowsItsWindow
};

void ImportDialogKeepsTheKeyboard(Interruption interruption, const char* picture)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open(60, 60);
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    bar.OpenPresetPicker(false);
    ASSERT_NE(bar.presetPicker, nullptr);
    auto& picker = *bar.presetPicker;
    ASSERT_TRUE(h.PumpUntil([&] { return nelvo::test::isOnScreen(picker); }));

    // A preset file dropped on the picker: the import dialog waits for Start.
    const auto fxp = juce::File::createTempFile(".fxp");
    ASSERT_TRUE(fxp.replaceWithText("not a preset"));
    EditorHarness::DropOnPresetsList(picker, fxp);
    auto& import = *bar.importComponent;
    ASSERT_TRUE(h.PumpUntil([&]
                            { return import.jobDialog != nullptr && nelvo::test::isOnScreen(*import.jobDialog)
                                     && import.cancelButton.getButtonText() == "Start"; }));
    auto& dialog = *import.jobDialog;
    auto* dialogWindow = dialog.getPeer()->getNativeHandle();
    auto* pickerWindow = picker.getPeer()->getNativeHandle();
    ASSERT_TRUE(h.PumpUntil([&] { return nelvo::test::hasKeyboardFocus(dialogWindow); }))
        << "the dialog takes the keyboard when it opens";

    if (interruption == Interruption::ClickInThePicker)
    {
        // A spot of the picker well clear of the dialog and its frame.
        const auto area = picker.getScreenBounds().reduced(40);
        const auto clear = dialog.getScreenBounds().expanded(40);
        juce::Point<int> spot;
        for (const auto corner : {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight()})
            if (!clear.contains(corner))
            {
                spot = corner;
                break;
            }
        ASSERT_FALSE(clear.contains(spot));
        PressCounter counter;
        picker.addMouseListener(&counter, true);
        ASSERT_TRUE(nelvo::test::fakeMouseMove(spot.x, spot.y));
        ASSERT_TRUE(h.PumpUntil([&] { return juce::Desktop::getMousePosition() == spot; }));
        ASSERT_TRUE(nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds));
        ASSERT_TRUE(nelvo::test::fakeMouseButton(1, true) && nelvo::test::fakeMouseButton(1, false));
        const bool pressed = h.PumpUntil([&] { return counter.presses > 0; });
        picker.removeMouseListener(&counter);
        ASSERT_TRUE(pressed) << "the click did not reach the picker";
    }
    else
    {
        // The pointer over no window: nothing gives the keyboard to a window under it.
        ASSERT_TRUE(nelvo::test::fakeMouseMove(1, 1));
        auto* host = h.window->getPeer()->getNativeHandle();
        ASSERT_TRUE(nelvo::test::mapWindow(host, false));
        ASSERT_TRUE(h.PumpUntil([&] { return !nelvo::test::windowIsViewable(dialogWindow); }));
        ASSERT_TRUE(nelvo::test::mapWindow(host, true));
        ASSERT_TRUE(h.PumpUntil([&] { return nelvo::test::windowIsViewable(dialogWindow)
                                             && nelvo::test::windowIsViewable(pickerWindow); }));
    }
    ASSERT_TRUE(nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds));
    ASSERT_TRUE(nelvo::test::runPostedMessages());

    EXPECT_TRUE(h.PumpUntil([&] { return nelvo::test::stackedAbove(dialogWindow, pickerWindow); }))
        << "the picker stands above the import dialog";
    EXPECT_TRUE(h.PumpUntil([&] { return nelvo::test::hasKeyboardFocus(dialogWindow); }))
        << "the keyboard stays with the picker";
    const auto shown = picker.getScreenBounds().getUnion(dialog.getScreenBounds());
    nelvo::test::saveScreenRect(shown.getX(), shown.getY(), shown.getWidth(), shown.getHeight(),
                                nelvo::test::picturePath(picture));

    // Escape, typed now, stops the job that waits; the picker stays.
    ASSERT_TRUE(nelvo::test::fakeKey("Escape", true) && nelvo::test::fakeKey("Escape", false));
    EXPECT_TRUE(h.PumpUntil([&] { return !bar.IsImportJobRunning(); }, 20000)) << "Escape did not stop the import";
    EXPECT_TRUE(picker.isVisible()) << "Escape closed the picker";
    if (bar.IsImportJobRunning() && import.jobDialog != nullptr)
        import.jobDialog->closeButtonPressed();
    ASSERT_TRUE(h.PumpUntil([&] { return !bar.IsImportJobRunning(); }, 20000));
    EXPECT_TRUE(h.PumpUntil([&] { return picker.areChoosersEnabled(); }));
    fxp.deleteFile();
}
} // namespace

TEST(ImportDialogOverThePicker, KeepsTheKeyboardAfterAClickInThePicker)
{
    ImportDialogKeepsTheKeyboard(Interruption::ClickInThePicker, "import_dialog_after_a_click_in_the_picker.ppm");
}

TEST(ImportDialogOverThePicker, KeepsTheKeyboardAfterTheHostHidAndShowedItsWindow)
{
    ImportDialogKeepsTheKeyboard(Interruption::HostHidesAndShowsItsWindow,
                                 "import_dialog_after_the_host_showed_its_window.ppm");
}

TEST(ImportDialogOverThePicker, KeepsTheKeyboardAfterAClickInThePickerUnderOpenbox)
{
    nelvo::test::OwnWindowManager manager;
    if (!manager.installed())
        GTEST_SKIP() << nelvo::test::OwnWindowManager::path << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(manager.runs());
    ImportDialogKeepsTheKeyboard(Interruption::ClickInThePicker,
                                 "import_dialog_after_a_click_in_the_picker_openbox.ppm");
}
