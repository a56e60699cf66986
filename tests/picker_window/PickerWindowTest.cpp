// The picker window on the X display: where it opens and where the pointer goes, the ways it
// closes, and the editor closing while the picker's question is open.
#include "CInfoComponent.h"
#include "CPresetPickerGUI.h"
#include "DesktopOpener.h"
#include "DonationUrl.h"
#include "MessagePump.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nelvo::test::runMessagesUntil;
using nelvo::test::runPostedMessages;

TEST(PickerWindow, OpensCentredOnTheAnchorAndMovesThePointer)
{
    PickerHarness p(80);
    p.Fill(40);
    p.h.filter.currentDatabaseRow = 5;
    p.h.filter.selectedPresetRows = {5};
    auto& picker = p.MakePicker();
    juce::Desktop::setMousePosition({30, 40});
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}, true, false));
    EXPECT_FALSE(p.bar->isEnabled());
    const auto window = picker.getScreenBounds();
    EXPECT_EQ(window.getWidth(), 1078);
    EXPECT_EQ(window.getHeight(), 754);
    // The presets list's centre lies on the anchor's x.
    const auto list = picker.presetsChooser->getScreenBounds();
    EXPECT_NEAR(list.getCentreX(), 640, 1);
    EXPECT_EQ(window.getY(), 512 - 754 / 2);
    // The pointer is on the current preset.
    const auto cell = picker.presetsChooser->getTable().getCellPosition(5);
    const auto pointer = juce::Desktop::getMousePosition();
    EXPECT_TRUE(picker.presetsChooser->getTable().localAreaToGlobal(cell).contains(pointer)) << pointer.toString();

    // Escape hides it; the pointer goes back to where it was.
    picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(runMessagesUntil([&] { return !picker.isVisible(); }));
    ASSERT_TRUE(runPostedMessages());
    EXPECT_TRUE(p.bar->isEnabled());
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(30, 40));

    // The internal bank view: only the main panel, centred the same way.
    p.h.filter.mode = 1;
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}, false, false));
    EXPECT_EQ(picker.getScreenBounds().getWidth(), 650);
    EXPECT_NEAR(picker.presetsChooser->getScreenBounds().getCentreX(), 640, 1);
    EXPECT_FALSE(picker.gui->leftPanel.isVisible());

    // "X" hides it and leaves the pointer where it is.
    juce::Desktop::setMousePosition({700, 600});
    picker.gui->mainPanel.title.rightCloseButton.triggerClick();
    EXPECT_TRUE(runMessagesUntil([&] { return !picker.isVisible(); }));
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(picker.savedMousePosition, juce::Point<int>(-1, -1));
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(700, 600));
}

TEST(PickerWindow, ToggleViewKeepsTheListInPlace)
{
    PickerHarness p(81);
    p.Fill(10);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    const auto list = picker.presetsChooser->getScreenBounds();
    const auto window = picker.getBounds();
    picker.toggleInternalBankView();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(picker.getWidth(), 650);
    EXPECT_EQ(picker.presetsChooser->getScreenBounds(), list);
    EXPECT_EQ(&picker.presetsChooser->getRecords(), &p.bar->internalPresets);
    picker.toggleInternalBankView();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(picker.getBounds(), window);
    EXPECT_EQ(picker.presetsChooser->getScreenBounds(), list);
    picker.setVisible(false);
}

namespace
{
// A stand-in "xdg-open" first on PATH that appends each address it is given to a file.
class RecordedOpener
{
public:
    RecordedOpener() : oldPath(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")
    {
        const auto bin = folder.path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = bin / DesktopOpener::program;
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    ~RecordedOpener() { setenv("PATH", oldPath.c_str(), 1); }

    // The addresses given so far, once the last one is among them (the stand-in runs in a
    // process of its own); what is there after the deadline otherwise.
    std::vector<std::string> AddressesUpTo(const std::string& last) const
    {
        const auto read = [&]
        {
            std::vector<std::string> lines;
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        };
        return nelvo::test::readWhen(read, [&](const std::vector<std::string>& lines)
                                     { return std::find(lines.begin(), lines.end(), last) != lines.end(); });
    }

private:
    nelvo::test::TempFolder folder;
    const std::filesystem::path record = folder.path() / "opened.txt";
    const std::string oldPath;
};
} // namespace

TEST(PickerWindow, TheEditorClosesWhileTheDonationQuestionIsOpen)
{
    RecordedOpener opener;
    PickerHarness p(82);
    p.Fill(3);
    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    const auto ask = [&]() -> juce::AlertWindow*
    {
        picker.infoComponent->buttonClicked(&picker.infoComponent->donateButton);
        runMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
        return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    };

    // While the picker is there, "Yes" opens the donation page.
    juce::Component::SafePointer<juce::AlertWindow> alive(ask());
    ASSERT_NE(alive.getComponent(), nullptr);
    alive->exitModalState(1);
    EXPECT_TRUE(runMessagesUntil([&] { return alive == nullptr; }));
    EXPECT_EQ(opener.AddressesUpTo(gDonationUrl.toStdString()),
              std::vector<std::string>{gDonationUrl.toStdString()});

    // The host closes the editor: the bar, its picker and the open question go (a question left
    // open would keep every later editor blocked), and its answer opens nothing: after it has been
    // handled, an address opened by the test itself is the only one that follows the first.
    alive = ask();
    ASSERT_NE(alive.getComponent(), nullptr);
    p.bar->presetPicker->removeComponentListener(p.bar.get());
    p.h.options.listeners.removeAllInstancesOf(p.bar.get());
    p.bar.reset();
    EXPECT_TRUE(runMessagesUntil([&] { return alive == nullptr; })) << "the question outlived the editor";
    ASSERT_TRUE(runPostedMessages());
    const std::string after = "https://example.org/after";
    ASSERT_TRUE(DesktopOpener::OpenWebPage(after));
    EXPECT_EQ(opener.AddressesUpTo(after), (std::vector<std::string>{gDonationUrl.toStdString(), after}));
}
