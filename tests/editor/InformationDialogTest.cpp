// The options panels and the information dialog of a real bar, in windows under the X display.
#include "AboutComponent.h"
#include "COptions.h"
#include "COptionsComponent.h"
#include "DialogEx.h"
#include "EditorHarness.h"
#include "GuiEnvironment.h"
#include "TabbedComponentEx.h"

#include <gtest/gtest.h>

namespace
{
using Nelvo::COptionsComponent;

struct OptionRecorder : Nelvo::IOptionChangedListener
{
    void optionChanged(std::uint8_t code) override { codes.push_back(code); }
    std::vector<std::uint8_t> codes;
};

Nelvo::CDbTagGroup group(long long id, const std::string& name)
{
    return Nelvo::CDbTagGroup(id, name);
}

TEST(OptionsPanel, RowsFollowTheListAndEveryPanelShowsEveryChange)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    auto& options = h.processor->options;

    auto* barPanel = bar.GetOptionsComponent();
    ASSERT_EQ(barPanel, bar.GetOptionsComponent());
    EXPECT_EQ(barPanel->ShownIds(), (std::vector<std::uint8_t>{1, 2, 8, 9}));
    COptionsComponent pickerPanel(options, bar, COptionsComponent::PickerIds());
    EXPECT_EQ(pickerPanel.ShownIds(), (std::vector<std::uint8_t>{3, 8, 2, 6}));
    COptionsComponent empty(options, bar, {4, 5, 7, 11});
    EXPECT_TRUE(empty.ShownIds().empty());
    EXPECT_EQ(empty.getNumChildComponents(), 0);

    // Rows of 20 from the top; the colour-bar row holds the label (140) and the combo box (120).
    barPanel->setSize(300, 200);
    EXPECT_EQ(barPanel->Toggle(COptionsComponent::ShowCounters).getBounds(), juce::Rectangle<int>(0, 40, 300, 20));
    EXPECT_EQ(barPanel->ColorBarCombo().getBounds(), juce::Rectangle<int>(140, 60, 120, 20));

    // The counters toggle of the picker's panel shows in the bar's panel.
    ASSERT_TRUE(options.showCounters);
    EXPECT_TRUE(barPanel->Toggle(COptionsComponent::ShowCounters).getToggleState());
    pickerPanel.Toggle(COptionsComponent::ShowCounters).triggerClick();
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_FALSE(options.showCounters);
    EXPECT_FALSE(barPanel->Toggle(COptionsComponent::ShowCounters).getToggleState());
    // Tool tips on the bar.
    barPanel->Toggle(COptionsComponent::ToolTipsOnBar).triggerClick();
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_TRUE(options.toolTipsOnBar);
}

TEST(OptionsPanel, AColourBarSourceThatIsGoneFallsBackToCategoryElseAuthor)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& options = h.processor->options;
    auto* panel = editor->GetPilot().GetOptionsComponent();
    OptionRecorder recorder;
    options.listeners.add(&recorder);

    struct Case
    {
        const char* what;
        std::int32_t source;
        std::vector<Nelvo::CDbTagGroup> groups;
        std::int32_t expected;
        bool announced;
    };
    const Case cases[] = {
        {"listed group kept", 101, {group(-1, "Category"), group(101, "Mine")}, 101, false},
        {"gone group, Category listed", 102, {group(-1, "Category"), group(101, "Mine")}, -1, true},
        {"gone group, no Category", 102, {group(101, "Mine")}, 100000, true},
        {"banks kept", 200000, {}, 200000, false},
        {"no colours kept", 900000, {}, 900000, false},
        {"unnamed and ID 0 groups are no choices", 5, {group(0, "Zero"), group(5, "")}, 100000, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        options.colorBarSource = c.source;
        recorder.codes.clear();
        panel->fillColorBarsComboBox(c.groups);
        EXPECT_EQ(options.colorBarSource, c.expected);
        EXPECT_EQ(panel->ColorBarCombo().getSelectedId(), c.expected);
        EXPECT_EQ(recorder.codes == std::vector<std::uint8_t>{COptions::ColorBarSource}, c.announced);
    }
    // Items: "No colors", the groups, "Author", "Bank".
    panel->fillColorBarsComboBox({group(-1, "Category"), group(-2, "Expression")});
    auto& combo = panel->ColorBarCombo();
    ASSERT_EQ(combo.getNumItems(), 5);
    EXPECT_EQ(combo.getItemText(0), "No colors");
    EXPECT_EQ(combo.getItemText(1), "Category");
    EXPECT_EQ(combo.getItemText(3), "Author");
    EXPECT_EQ(combo.getItemId(4), 200000);
    // Choosing an item is the new source, and listeners hear of it.
    recorder.codes.clear();
    combo.setSelectedId(-2, juce::sendNotificationSync);
    EXPECT_EQ(options.colorBarSource, -2);
    EXPECT_EQ(recorder.codes, std::vector<std::uint8_t>{COptions::ColorBarSource});
    options.listeners.removeAllInstancesOf(&recorder);
}

Qyb_JuceEx::DialogEx* dialogShowing(juce::Component& content)
{
    return dynamic_cast<Qyb_JuceEx::DialogEx*>(content.getTopLevelComponent());
}

TEST(InformationDialog, EachCommandOpensAWindowOnItsTabAroundTheSamePages)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    // The wrapped plug-in's ID as the bar knows it when the pages are made.
    h.processor->wrappedInfo.uniqueId = 0x4E664553;

    const auto windowShowing = [&]
    {
        auto* window = bar.infoTabs != nullptr ? dialogShowing(*bar.infoTabs) : nullptr;
        return window != nullptr && window->isShowing();
    };
    bar.ShowInfoOptionsEtcDialog(2);
    ASSERT_TRUE(h.PumpUntil(windowShowing));
    ASSERT_NE(bar.infoTabs, nullptr);
    EXPECT_EQ(bar.infoTabs->getComponentID(), "InfoOptionsEtcComponent");
    EXPECT_EQ(bar.infoTabs->getCurrentTabName(), "Legal");
    juce::Component::SafePointer<juce::Component> first(dialogShowing(*bar.infoTabs));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getName(), "Nelvotrix");
    const juce::StringArray names = bar.infoTabs->getTabNames();
    EXPECT_EQ(names.joinIntoString(","), "Options,Details,Legal,About");

    bar.ShowInfoOptionsEtcDialog(0);
    // The new window takes the tabs; the first one, which lost the focus to it, closes.
    EXPECT_TRUE(h.PumpUntil([&] { return first == nullptr && windowShowing(); }));
    auto* second = dialogShowing(*bar.infoTabs);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isShowing());
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(bar.infoTabs->getCurrentContentComponent(), bar.optionsComponent.get());

    // Ctrl+Alt+I on the About page copies the wrapped plug-in's ID as four characters (most
    // significant first); Ctrl+I alone does nothing. The page keeps the ID of its creation.
    const juce::KeyPress ctrlAltI('I', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0);
    juce::SystemClipboard::copyTextToClipboard("before");
    EXPECT_FALSE(bar.aboutPage->keyPressed(juce::KeyPress('i', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "before");
    h.processor->wrappedInfo.uniqueId = 0x41424344;
    EXPECT_TRUE(bar.aboutPage->keyPressed(ctrlAltI));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "NfES");

    // The bar goes while both windows are open: they close first, nothing dangles.
    h.Close();
    const auto dialogsOnTheDesktop = []
    {
        int dialogs = 0;
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            dialogs +=
                dynamic_cast<Qyb_JuceEx::DialogEx*>(juce::Desktop::getInstance().getComponent(i)) != nullptr;
        return dialogs;
    };
    EXPECT_EQ(nelvo::test::readWhen(dialogsOnTheDesktop, [](int dialogs) { return dialogs == 0; }), 0);
}
} // namespace
