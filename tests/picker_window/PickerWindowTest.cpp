// The picker window on the X display: where it opens and where the pointer goes, the ways it
// closes, and the editor closing while the picker's question is open.
#include "CInfoComponent.h"
#include "CPresetPickerGUI.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"

#include <gtest/gtest.h>

using nelvo::test::JuceHost;

TEST(PickerWindow, OpensCentredOnTheAnchorAndMovesThePointer)
{
    PickerHarness p(80);
    p.Fill(40);
    p.h.filter.currentDatabaseRow = 5;
    p.h.filter.selectedPresetRows = {5};
    auto& picker = p.MakePicker();
    juce::Desktop::setMousePosition({30, 40});
    JuceHost::pumpMessages(20);
    picker.open({640, 512}, true, false);
    JuceHost::pumpMessages(150);
    ASSERT_TRUE(picker.isVisible());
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
    JuceHost::pumpMessages(150);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(p.bar->isEnabled());
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(30, 40));

    // The internal bank view: only the main panel, centred the same way.
    p.h.filter.mode = 1;
    picker.open({640, 512}, false, false);
    JuceHost::pumpMessages(150);
    EXPECT_EQ(picker.getScreenBounds().getWidth(), 650);
    EXPECT_NEAR(picker.presetsChooser->getScreenBounds().getCentreX(), 640, 1);
    EXPECT_FALSE(picker.gui->leftPanel.isVisible());

    // "X" hides it and leaves the pointer where it is.
    juce::Desktop::setMousePosition({700, 600});
    JuceHost::pumpMessages(20);
    picker.gui->mainPanel.title.rightCloseButton.triggerClick();
    JuceHost::pumpMessages(150);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.savedMousePosition, juce::Point<int>(-1, -1));
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(700, 600));
}

TEST(PickerWindow, ToggleViewKeepsTheListInPlace)
{
    PickerHarness p(81);
    p.Fill(10);
    auto& picker = p.MakePicker();
    picker.open({640, 512}, false, false);
    JuceHost::pumpMessages(150);
    const auto list = picker.presetsChooser->getScreenBounds();
    const auto window = picker.getBounds();
    picker.toggleInternalBankView();
    JuceHost::pumpMessages(150);
    EXPECT_EQ(picker.getWidth(), 650);
    EXPECT_EQ(picker.presetsChooser->getScreenBounds(), list);
    EXPECT_EQ(&picker.presetsChooser->getRecords(), &p.bar->internalPresets);
    picker.toggleInternalBankView();
    JuceHost::pumpMessages(150);
    EXPECT_EQ(picker.getBounds(), window);
    EXPECT_EQ(picker.presetsChooser->getScreenBounds(), list);
    picker.setVisible(false);
}

TEST(PickerWindow, TheEditorClosesWhileTheDonationQuestionIsOpen)
{
    PickerHarness p(82);
    p.Fill(3);
    auto& picker = p.MakePicker();
    picker.open({640, 512}, false, false);
    JuceHost::pumpMessages(150);
    picker.infoComponent->buttonClicked(&picker.infoComponent->donateButton);
    JuceHost::pumpMessages(100);
    auto* question = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(question, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> alive(question);

    // The host closes the editor: the bar and its picker go, the question stays.
    p.bar->presetPicker->removeComponentListener(p.bar.get());
    p.h.options.listeners.removeAllInstancesOf(p.bar.get());
    p.bar.reset();
    JuceHost::pumpMessages(150);
    ASSERT_NE(alive.getComponent(), nullptr);
    // "Yes" now finds no panel and opens nothing.
    alive->exitModalState(1);
    JuceHost::pumpMessages(100);
    EXPECT_EQ(alive.getComponent(), nullptr);
}
