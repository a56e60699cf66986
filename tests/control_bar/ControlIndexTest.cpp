// The stepping of the Prev and Next buttons, the steps the modifier keys choose, the mouse rule of
// the preset display and what each option change sets.
#include "LogCapture.h"
#include "NelvoPilot.h"

#include <gtest/gtest.h>

namespace
{
// Passed to every LogCapture and every call in this file; the DbMessages test checks that captured
// entries carry this instance number.
constexpr std::uint16_t instance = 21;

// One table row holds the current index, the number of entries, the direction, the requested step
// and the index expected back, where -1 means no move.
struct IndexCase
{
    std::int64_t index, count;
    bool previous;
    std::int64_t step, expected;
};

class ControlIndex : public ::testing::TestWithParam<IndexCase>
{
};
} // namespace

TEST_P(ControlIndex, StepsWrapsAndCutsTheStep)
{
    const auto& c = GetParam();
    LogCapture log(instance);
    EXPECT_EQ(NelvoPilot::CheckControlIndex(instance, true, c.index, c.count, c.previous, c.step),
              c.expected);
    // The rows with one entry or none, {-1, 1} included, return -1 without logging. By contrast,
    // index -1 with five entries logs an InternalError in the next test.
    EXPECT_TRUE(log.entries.empty());
}

// The rows fit a step cut to count - 1 and a wrap modulo count. {2, 3, next, 7} cuts 7 to 2 and
// gives (2 + 2) mod 3 = 1, and {0, 3, prev, 5} gives (0 - 2) mod 3 = 1. {9, 12, next, 10} keeps
// the step of 10 and gives 19 mod 12 = 7.
INSTANTIATE_TEST_SUITE_P(Table, ControlIndex,
                         ::testing::Values(IndexCase{4, 5, false, 1, 0}, IndexCase{0, 5, true, 1, 4},
                                           IndexCase{2, 5, false, 1, 3}, IndexCase{2, 5, true, 1, 1},
                                           IndexCase{2, 3, false, 7, 1}, IndexCase{0, 3, true, 5, 1},
                                           IndexCase{1, 3, false, 5, 0}, IndexCase{0, 12, true, 10, 2},
                                           IndexCase{9, 12, false, 10, 7}, IndexCase{0, 1, false, 1, -1},
                                           IndexCase{-1, 1, true, 1, -1}, IndexCase{0, 0, false, 1, -1}));

TEST(ControlIndexOutside, BelowZeroOrPastTheEndLogsOneInternalErrorAndGivesNothing)
{
    struct Case
    {
        bool preset, previous;
        std::int64_t index;
        std::string text;
    };
    // The component name is 'Preset' or 'Filter', chosen by the preset flag, followed by 'Prev' or
    // 'Next', chosen by the direction. The number in parentheses is the bad index.
    const Case cases[] = {
        {true, false, -1, "Index of component 'PresetNext' was less than 0 (-1)."},
        {false, true, -3, "Index of component 'FilterPrev' was less than 0 (-3)."},
        {true, true, 5, "Index of component 'PresetPrev' was not less than the number of entries 5 (5)."},
        {false, false, 9, "Index of component 'FilterNext' was not less than the number of entries 5 (9)."},
    };
    for (const auto& c : cases)
    {
        LogCapture log(instance);
        EXPECT_EQ(NelvoPilot::CheckControlIndex(instance, c.preset, c.index, 5, c.previous, 1), -1);
        // ASSERT ends the test when the count is wrong, so entries[0] is never read from an empty
        // vector.
        ASSERT_EQ(log.entries.size(), 1u) << c.text;
        EXPECT_EQ(log.entries[0].level, SLogEntry::InternalError);
        EXPECT_EQ(log.entries[0].text.toStdString(), c.text);
    }
}

TEST(ControlSteps, ModifierKeysChooseThePresetAndFilterSteps)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        int flags;
        std::int64_t preset, filter;
    };
    // Shift alone or Alt alone keep both steps at 1. Ctrl gives 5 presets or 2 filter items, and
    // Ctrl with Shift gives 10 and 3.
    const Case cases[] = {{0, 1, 1},
                          {M::shiftModifier, 1, 1},
                          {M::ctrlModifier, 5, 2},
                          {M::ctrlModifier | M::shiftModifier, 10, 3},
                          {M::altModifier, 1, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(NelvoPilot::PresetStepFor(M(c.flags)), c.preset) << c.flags;
        EXPECT_EQ(NelvoPilot::FilterStepFor(M(c.flags)), c.filter) << c.flags;
    }
}

TEST(PresetDisplayMouse, ShortLeftPressOpensThePickerLongOrRightRenames)
{
    using A = NelvoPilot::PresetLabelAction;
    struct Case
    {
        bool left, right;
        std::int64_t press, release;
        A expected;
    };
    // For a left press at 1000, a release 699 later opens the picker and a release 700 or more
    // later renames. A press time of 0 or -7 opens the picker even with a release at 5000. A right
    // press renames however short it is, and no button does nothing.
    const Case cases[] = {
        {true, false, 1000, 1699, A::OpenPicker}, {true, false, 1000, 1700, A::Rename},
        {true, false, 1000, 5000, A::Rename},     {true, false, 0, 5000, A::OpenPicker},
        {true, false, -7, 5000, A::OpenPicker},   {false, true, 1000, 1001, A::Rename},
        {false, true, 1000, 9000, A::Rename},     {false, false, 1000, 1001, A::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NelvoPilot::PresetLabelReleaseAction(c.left, c.right, c.press, c.release), c.expected)
            << c.left << c.right << " " << c.press << "-" << c.release;
}

TEST(OptionEffects, DelaysColoursAndColourBarChoosers)
{
    EXPECT_EQ(NelvoPilot::TooltipDelayFor(true), 700);
    // With the option off the delay is 0x7fffffff, the largest 32-bit int.
    EXPECT_EQ(NelvoPilot::TooltipDelayFor(false), 0x7fffffff);
    EXPECT_EQ(NelvoPilot::MaintenanceColourFor(true), juce::Colour(0xff32cd32));
    EXPECT_EQ(NelvoPilot::MaintenanceColourFor(false), juce::Colour(0xffffd700));

    struct Case
    {
        std::int32_t source;
        bool tags, authors, banks, presets;
    };
    // 900000 sets no flag, 100000 sets authors and presets, 200000 sets banks and presets, and
    // both -1 and 101 set tags and presets.
    const Case cases[] = {{900000, false, false, false, false},
                          {100000, false, true, false, true},
                          {200000, false, false, true, true},
                          {-1, true, false, false, true},
                          {101, true, false, false, true}};
    for (const auto& c : cases)
    {
        const auto f = NelvoPilot::ColorBarFlagsFor(c.source);
        EXPECT_EQ(f.tags, c.tags) << c.source;
        EXPECT_EQ(f.authors, c.authors) << c.source;
        EXPECT_EQ(f.banks, c.banks) << c.source;
        EXPECT_EQ(f.presets, c.presets) << c.source;
    }
}
