// The control bar on a temporary presets file with the fixture plug-in, under Xvfb: its life with
// a thread logging meanwhile, two bars of one library, the error indicator, loading and stepping
// presets and programs, the mode display, the filter stepping, the picker's visibility and the
// program changes that come from another thread.
#include "BarHarness.h"
#include "FixturePaths.h"
#include "LogFunctions.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "NelvoLookAndFeel.h"
#include "AuthorsChooser.h"
#include "CPresetPickerGUI.h"
#include "PresetPicker.h"
#include "TagsChooser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using nelvo::test::runMessagesUntil;
using nelvo::test::runPostedMessages;
const char* const params = nelvo::fixture_paths::fixture_effect_params;

bool systemLookAndFeelIsDefault()
{
    return dynamic_cast<Nelvo::NelvoLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

struct CountingListener : Nelvo::IOptionChangedListener
{
    void optionChanged(std::uint8_t code) override { codes.push_back(code); }
    std::vector<std::uint8_t> codes;
};
} // namespace

TEST(ControlBarLife, BuiltAndDestroyedWhileAnotherThreadLogs)
{
    BarHarness h(41, params);
    std::atomic<bool> stop{false};
    std::thread logger(
        [&]
        {
            // A steady stream, bounded so that a slow (sanitized) message thread is never flooded.
            for (int i = 0; !stop && i < 5000; ++i)
            {
                LogError(("error " + std::to_string(i)).c_str(), 41);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (int round = 0; round < 4; ++round)
    {
        auto bar = h.MakeBar();
        h.OpenPresetsFile(*bar);
        EXPECT_TRUE(runMessagesUntil([&] { return bar->IsAttentionBlinking(); }));
        bar.reset();
        EXPECT_TRUE(runPostedMessages());
        // The next bar learns of the blinking from the store the last one wrote.
        EXPECT_TRUE(h.errorBlinkState);
        std::filesystem::remove(h.files->GetPresetsFile().getFullPathName().toStdString());
    }
    stop = true;
    logger.join();
}

TEST(ControlBarLife, TwoBarsOfOneLibraryInEitherOrderKeepTheSharedLookAndFeel)
{
    for (const bool firstGoesFirst : {true, false})
    {
        BarHarness a(42, params), b(43, params);
        auto first = a.MakeBar();
        auto second = b.MakeBar();
        EXPECT_TRUE(systemLookAndFeelIsDefault());
        (firstGoesFirst ? first : second).reset();
        ASSERT_TRUE(runPostedMessages());
        EXPECT_TRUE(systemLookAndFeelIsDefault());
        EXPECT_TRUE(&(firstGoesFirst ? second : first)->getLookAndFeel()
                    == &juce::LookAndFeel::getDefaultLookAndFeel());
        (firstGoesFirst ? second : first).reset();
        EXPECT_FALSE(systemLookAndFeelIsDefault());
    }
}

TEST(ErrorIndicator, BlinksOnErrorsNotOnWarningsOnlyWithAWrappedPlugin)
{
    struct Case
    {
        const char* what;
        bool wrapped;
        std::function<void()> log;
        bool blinks;
    };
    const Case cases[] = {
        {"Error", true, [] { LogError("broken", 44); }, true},
        {"InternalError", true, [] { LogInternalError("bug", 44, __FILE__, __LINE__); }, true},
        {"Warning", true, [] { LogWarning("careful", 44); }, false},
        {"Error with nothing wrapped", false, [] { LogError("broken", 44); }, false},
        {"Error from another thread", true, [] { std::thread([] { LogError("far", 44); }).join(); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BarHarness h(44, c.wrapped ? params : nullptr);
        auto bar = h.MakeBar();
        c.log();
        ASSERT_TRUE(runPostedMessages());
        EXPECT_EQ(bar->IsAttentionBlinking(), c.blinks);
        EXPECT_EQ(bar->generalInfoButton.getButtonText(), c.blinks ? "!" : "");
        if (c.blinks)
        {
            // It blinks: the "!" goes after a while.
            EXPECT_TRUE(runMessagesUntil([&] { return bar->generalInfoButton.getButtonText().isEmpty(); }));
            // A second error does not restart the blinking (which shows "!" at once): handled
            // between two looks at the indicator, it leaves it as it was.
            juce::String before, after;
            juce::MessageManager::callAsync([&] { before = bar->generalInfoButton.getButtonText(); });
            LogError("again", 44);
            juce::MessageManager::callAsync([&] { after = bar->generalInfoButton.getButtonText(); });
            ASSERT_TRUE(runPostedMessages());
            EXPECT_EQ(after, before);
            EXPECT_TRUE(bar->IsAttentionBlinking());
        }
    }
}

TEST(ErrorIndicator, StateGoesThroughTheProcessorAndUnseenWarningsBlinkTheNextBar)
{
    BarHarness h(45, params);
    {
        auto bar = h.MakeBar();
        LogError("broken", 45);
        ASSERT_TRUE(runPostedMessages());
        ASSERT_TRUE(bar->IsAttentionBlinking());
    }
    EXPECT_TRUE(h.errorBlinkState);
    {
        auto bar = h.MakeBar();
        EXPECT_TRUE(bar->IsAttentionBlinking());
        EXPECT_EQ(bar->generalInfoButton.getButtonText(), "!");
        // Clicking it opens the picker with its log, and the indicator goes quiet.
        bar->generalInfoButton.triggerClick();
        ASSERT_TRUE(runPostedMessages());
        EXPECT_FALSE(bar->IsAttentionBlinking());
        EXPECT_EQ(bar->generalInfoButton.getButtonText(), "");
        ASSERT_NE(bar->presetPicker, nullptr);
        EXPECT_TRUE(bar->presetPicker->isVisible());
        EXPECT_TRUE(h.options.showLogWindow);
        // While the picker shows, errors do not blink, not even after it closes.
        LogError("seen there", 45);
        ASSERT_TRUE(runPostedMessages());
        bar->presetPicker->closeWithResult(0);
        ASSERT_TRUE(runPostedMessages());
        EXPECT_FALSE(bar->IsAttentionBlinking());
    }
    EXPECT_FALSE(h.errorBlinkState);
    // A Warning logged while no bar exists blinks the next one.
    LogWarning("while closed", 45);
    auto bar = h.MakeBar();
    EXPECT_TRUE(bar->IsAttentionBlinking());
}

TEST(ErrorIndicator, ClickWhileQuietDoesNothing)
{
    BarHarness h(46, params);
    auto bar = h.MakeBar();
    bar->generalInfoButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(bar->presetPicker, nullptr);
}

TEST(ControlBarPresets, LoadStepWrapAndTheModeDisplay)
{
    BarHarness h(47, params);
    auto bar = h.MakeBar();
    h.OpenPresetsFile(*bar);
    h.AddPreset(*bar, "Alpha", 0.25f);
    h.AddPreset(*bar, "Bravo", 0.5f);
    h.AddPreset(*bar, "Charlie", 0.75f);
    bar->RefreshDbPresets(false);
    ASSERT_EQ(bar->dbPresets.size(), 3u);
    EXPECT_TRUE(bar->presetNextButton.isEnabled());

    ASSERT_TRUE(bar->LoadDbPresetIntoVST(2));
    EXPECT_EQ(bar->presetDisplay.getText().toStdString(), bar->dbPresets[2].Name);
    bar->presetNextButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.filter.currentDatabaseRow, CPresetFilter::OptionalRow(0));
    EXPECT_EQ(bar->presetDisplay.getText().toStdString(), bar->dbPresets[0].Name);
    bar->presetPrevButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.filter.currentDatabaseRow, CPresetFilter::OptionalRow(2));
    EXPECT_EQ(h.wrapped->getProgramName(h.wrapped->getCurrentProgram()).toStdString(),
              bar->dbPresets[2].Name);

    // Internal-bank mode: programs by number, the prefix goes and comes back.
    bar->PostProgramChange(11);
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "F 12:");
    h.filter.mode = 1;
    bar->ApplyBankMode();
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "12:");
    EXPECT_EQ(bar->filterDisplay.getText(), "internal");
    h.filter.currentInternalRow = 3;
    bar->SelectNextOrPreviousPreset(false);
    EXPECT_EQ(h.wrapped->getCurrentProgram(), 0);
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "1:");
    EXPECT_EQ(bar->presetDisplay.getText().toStdString(), bar->internalPresets[0].Name);
    EXPECT_EQ(h.filter.selectedPresetRows, CPresetFilter::Rows{0});
    h.filter.mode = 0;
    bar->ApplyBankMode();
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "F 1:");
    EXPECT_EQ(bar->filterDisplay.getText(), "unfiltered");

    // A filter that keeps one preset disables stepping.
    h.filter.namePattern = CPresetFilter::MakeNamePattern("rav");
    bar->RefreshDbPresets(false);
    EXPECT_FALSE(bar->presetNextButton.isEnabled());
    EXPECT_FALSE(bar->presetPrevButton.isEnabled());
}

// Next and Previous without a current preset start at an end of the list; no fault is logged.
TEST(ControlBarPresets, StepWithoutACurrentPresetStartsAtAnEnd)
{
    BarHarness h(52, params);
    auto bar = h.MakeBar();
    h.OpenPresetsFile(*bar);
    h.AddPreset(*bar, "Alpha", 0.25f);
    h.AddPreset(*bar, "Bravo", 0.5f);
    h.AddPreset(*bar, "Charlie", 0.75f);
    bar->RefreshDbPresets(false);
    ASSERT_EQ(bar->dbPresets.size(), 3u);
    const struct
    {
        bool previous;
        std::size_t row;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& c : cases)
    {
        h.filter.currentDatabaseRow.reset();
        h.filter.currentPresetId = 0;
        bar->SelectNextOrPreviousPreset(c.previous);
        EXPECT_EQ(h.filter.currentDatabaseRow, CPresetFilter::OptionalRow(c.row)) << c.previous;
        EXPECT_EQ(bar->presetDisplay.getText().toStdString(), bar->dbPresets[c.row].Name);
    }
    EXPECT_EQ(h.Logged(50), std::vector<std::string>{});
}

TEST(ControlBarPresets, ProgramChangesFromAHostThreadArriveOnTheMessageThread)
{
    BarHarness h(48, params);
    auto bar = h.MakeBar();
    h.filter.mode = 1;
    bar->ApplyBankMode();
    std::thread host([&] { bar->PostProgramChange(2); });
    host.join();
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "");
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "3:");
    EXPECT_EQ(bar->presetDisplay.getText().toStdString(), bar->internalPresets[2].Name);
    // A change posted just before the bar goes is dropped: it reaches nothing (a sanitized build
    // would see a use of the deleted bar), the program shown in the filter stays.
    bar->PostProgramChange(1);
    bar.reset();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.filter.currentInternalRow, CPresetFilter::OptionalRow(2));
}

TEST(ControlBarFilters, NextTagSkipsEmptyTagsAndLoadsFromTheNewList)
{
    BarHarness h(49, params);
    auto bar = h.MakeBar();
    h.OpenPresetsFile(*bar);
    // Category tags Bass (-101), Brass (-102), ... : presets on the first and the third.
    const auto& tags = bar->tags->Rows;
    ASSERT_GE(tags.size(), 3u);
    const long long first = tags[0].ID, third = tags[2].ID;
    h.AddPreset(*bar, "Low One", 0.1f, {first});
    h.AddPreset(*bar, "Low Two", 0.2f, {first});
    h.AddPreset(*bar, "Third", 0.3f, {third});
    bar->tags->Refresh();
    h.filter.selectedTagRows = {0};
    h.filter.tagIds = {first};
    bar->RefreshDbPresets(false);
    ASSERT_TRUE(bar->LoadDbPresetIntoVST(1));
    bar->UpdateFilterType();
    EXPECT_EQ(bar->filterType, 2);
    EXPECT_EQ(bar->filterDisplay.getText(), juce::String(tags[0].Name));
    EXPECT_TRUE(bar->filterNextButton.isEnabled());

    bar->filterNextButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.filter.selectedTagRows, CPresetFilter::Rows{2});
    EXPECT_EQ(bar->filterDisplay.getText(), juce::String(tags[2].Name));
    ASSERT_EQ(bar->dbPresets.size(), 1u);
    // The remembered row 1 is cut to the last row of the shorter list.
    EXPECT_EQ(bar->presetDisplay.getText(), "Third");

    bar->filterNextButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.filter.selectedTagRows, CPresetFilter::Rows{0});
    EXPECT_EQ(bar->dbPresets.size(), 2u);
}

TEST(ControlBarPicker, VisibilityDisablesTheBarAndClosingEndsMaintenanceMode)
{
    BarHarness h(50, params);
    auto bar = h.MakeBar();
    CountingListener counting;
    h.options.listeners.add(&counting);
    bar->OpenPresetPicker(false);
    ASSERT_TRUE(runPostedMessages());
    ASSERT_NE(bar->presetPicker, nullptr);
    EXPECT_TRUE(bar->presetPicker->isVisible());
    EXPECT_FALSE(bar->isEnabled());

    h.options.ChangeOption(h.options.maintenanceMode, true, COptions::MaintenanceMode);
    EXPECT_EQ(bar->presetPicker->getOptions().onFocusLost, 2);
    EXPECT_EQ(bar->presetPicker->gui->frameColour, juce::Colour(0xff32cd32));
    h.options.ChangeOption(h.options.colorBarSource, std::int32_t{100000}, COptions::ColorBarSource);
    EXPECT_TRUE(bar->presetPicker->authorsChooser->displayColors);
    EXPECT_FALSE(bar->presetPicker->tagsChooser->displayColors);
    counting.codes.clear();

    bar->presetPicker->closeWithResult(0);
    ASSERT_TRUE(runPostedMessages());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_FALSE(h.options.maintenanceMode);
    EXPECT_EQ(counting.codes, std::vector<std::uint8_t>{COptions::MaintenanceMode});
    EXPECT_EQ(bar->presetPicker->gui->frameColour, juce::Colour(0xffffd700));
    h.options.listeners.removeAllInstancesOf(&counting);
}

TEST(ControlBarPicker, NothingWrappedOpensNothing)
{
    BarHarness h(51, nullptr);
    auto bar = h.MakeBar();
    bar->OpenPresetPicker(true);
    EXPECT_EQ(bar->presetPicker, nullptr);
}
