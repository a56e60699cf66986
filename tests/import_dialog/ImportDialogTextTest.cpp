// The texts of the import dialog: title, durations, progress and shortened folders.
#include "ImportBanksAndPresetsComponent.h"

#include <gtest/gtest.h>

using Nelvo::ImportBanksAndPresetsComponent;
using Kind = ImportBanksAndPresetsComponent::InternalKind;

namespace
{
// Each case gives the whole expected title; counts are singular or plural with their number, zero
// kinds are left out, and the parts are joined with "and". An internal kind replaces the counts:
// "current program" for a preset, "internal bank" for a bank.
TEST(ImportDialogTexts, Title)
{
    struct Case
    {
        bool load;
        Kind kind;
        std::uint32_t banks, presets, invalid;
        const char* title;
    };
    // Load titles drop the bank and preset numbers but keep the invalid files' number. For example
    // 2 banks, 3 presets and 1 invalid file give "Load banks and presets and 1 invalid file for
    // X".
    const Case cases[] = {
        {false, Kind::none, 3, 2, 0, "Import 3 banks and 2 presets for X"},
        {false, Kind::none, 1, 0, 1, "Import 1 bank and 1 invalid file for X"},
        {false, Kind::none, 0, 2, 0, "Import 2 presets for X"},
        {false, Kind::none, 1, 2, 3, "Import 1 bank and 2 presets and 3 invalid files for X"},
        {false, Kind::none, 0, 0, 2, "Import 2 invalid files for X"},
        {false, Kind::preset, 0, 1, 0, "Import current program for X"},
        {false, Kind::bank, 1, 0, 0, "Import internal bank for X"},
        {true, Kind::none, 0, 1, 0, "Load preset for X"},
        {true, Kind::none, 1, 0, 0, "Load bank for X"},
        {true, Kind::none, 2, 3, 1, "Load banks and presets and 1 invalid file for X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(c.title), ImportBanksAndPresetsComponent::composeTitle(
                                             c.load, c.kind, c.banks, c.presets, c.invalid, "X"));
}

TEST(ImportDialogTexts, Durations)
{
    struct Case
    {
        std::uint64_t seconds;
        const char* text;
    };
    // A larger unit appears only once reached, and then every smaller unit follows even at zero.
    // For example 86460 is 86400 + 60, giving "1d, 0h, 1m, 0s". The largest 64-bit value checks
    // that the day count is computed without overflow.
    const Case cases[] = {{0, "0s"},
                          {59, "59s"},
                          {60, "1m, 0s"},
                          {3600, "1h, 0m, 0s"},
                          {3661, "1h, 1m, 1s"},
                          {86400, "1d, 0h, 0m, 0s"},
                          {86460, "1d, 0h, 1m, 0s"},
                          {90061, "1d, 1h, 1m, 1s"},
                          {18446744073709551615ull, "213503982334601d, 7h, 0m, 15s"}};
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(c.text), ImportBanksAndPresetsComponent::formatDuration(c.seconds))
            << c.seconds;
}

TEST(ImportDialogTexts, ProgressText)
{
    struct Case
    {
        int item, count;
        const char* text;
    };
    // The percent is rounded to two decimals, so 2 of 3 is 66.67. A count of 0 gives 0.00% instead
    // of dividing by zero, even when the item is past the count.
    const Case cases[] = {{0, 3, "0 of 3 - 0.00%"},   {1, 3, "1 of 3 - 33.33%"}, {2, 3, "2 of 3 - 66.67%"},
                          {3, 3, "3 of 3 - 100.00%"}, {0, 0, "0 of 0 - 0.00%"},  {1, 0, "1 of 0 - 0.00%"}};
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(c.text), ImportBanksAndPresetsComponent::progressText(c.item, c.count));
}

TEST(ImportDialogTexts, ShortenedFolders)
{
    const juce::Font font(15.0f);
    // The float width is rounded up, so a case's width is the least whole width that fits that
    // text. One less then forces a further cut.
    const auto width = [&](const char* text)
    { return static_cast<int>(std::ceil(font.getStringWidthFloat(text))); };
    const char* const folder = "/home/musician/Documents/Banks/Pads";
    struct Case
    {
        int width;
        const char* shown;
    };
    // Leading folders are dropped one at a time behind "/...". If even "/.../Pads" doesn't fit,
    // the result is empty, not a partial name.
    const Case cases[] = {
        {width(folder), folder},
        {width(folder) - 1, "/.../musician/Documents/Banks/Pads"},
        {width("/.../Documents/Banks/Pads"), "/.../Documents/Banks/Pads"},
        {width("/.../Pads"), "/.../Pads"},
        {width("/.../Pads") - 1, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(juce::String(c.shown), ImportBanksAndPresetsComponent::shortenFolder(folder, font, c.width))
            << c.width;
    // A path without a separator comes back whole, even when it is too wide.
    EXPECT_EQ(juce::String("Pads"), ImportBanksAndPresetsComponent::shortenFolder("Pads", font, 1))
        << "no separator: nothing to cut";
}
} // namespace
