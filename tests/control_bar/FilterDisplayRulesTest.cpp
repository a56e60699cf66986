// The filter type of a selection, the texts of each type at each caption width, the Prev/Next
// rule, the stepping of a single filter item and the split of selected tag rows.
#include "FilterDisplayRules.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Rules = FilterDisplayRules;

// Builds a tag in the given group with a preset count, 1 by default.
Nelvo::CDbTag tag(long long id, long long group, const char* name, long long count = 1)
{
    Nelvo::CDbTag t(id, name);
    t.TagGroupID = group;
    t.PresetsCount = count;
    return t;
}

// Lists as the bar holds them: groups Category (-1), Mood (101) and an unnamed one (102).
struct Lists
{
    std::vector<Nelvo::CDbTagGroup> groups{{-1, "Category"}, {101, "Mood"}, {102, ""}};
    // Rows 0 to 4 are Bass in Category, Dark and '<no Mood>' (ID 0) in Mood, Loose in the unnamed
    // group, and Stray in group 999, which is not in the group list.
    std::vector<Nelvo::CDbTag> tags{tag(-101, -1, "Bass"), tag(101001, 101, "Dark"), tag(0, 101, "<no Mood>"),
                                    tag(102001, 102, "Loose"), tag(103001, 999, "Stray")};
    // Ratings 0 to 5 sit at rows 0 to 5, so a rating row equals its value.
    std::vector<Nelvo::SRating> ratings{Nelvo::SRating(0), Nelvo::SRating(1), Nelvo::SRating(2),
                                        Nelvo::SRating(3), Nelvo::SRating(4), Nelvo::SRating(5)};
    std::vector<Nelvo::CDbAuthor> authors{{0, "<no author>"}, {1, "Alice"}};
    std::vector<Nelvo::CDbBank> banks{{0, "<no bank>"}, {100001, "Pads"}};

    Rules::Texts compose(std::uint8_t type, const CPresetFilter& f, int width) const
    {
        return Rules::Compose(type, f, groups, tags, ratings, authors, banks, width);
    }
};
} // namespace

TEST(FilterType, EachSelectionGivesItsTypeItemAndButtonRule)
{
    struct Case
    {
        const char* what;
        std::function<void(CPresetFilter&)> select;
        std::uint8_t previous, type;
        Rules::Buttons buttons;
    };
    using B = Rules::Buttons;
    // Only the open tab's row counts toward the type, so an author row on the banks tab does not
    // make the filter combined. A combined result keeps the buttons only when the previous type
    // was already 7; coming from 0 it disables them.
    const Case cases[] = {
        {"nothing", [](CPresetFilter&) {}, 7, 0, B::Disable},
        {"internal mode ignores the selection",
         [](CPresetFilter& f) { f.mode = 1, f.selectedTagRows = {1}, f.searchText = "x"; }, 0, 1, B::Disable},
        {"one tag", [](CPresetFilter& f) { f.selectedTagRows = {3}; }, 0, 2, B::ForTags},
        {"one rating", [](CPresetFilter& f) { f.selectedRatingRows = {2}; }, 0, 3, B::ForRatings},
        {"search", [](CPresetFilter& f) { f.searchText = "pad"; }, 0, 4, B::Disable},
        {"one author on the authors tab",
         [](CPresetFilter& f)
         { f.authorsInsteadOfBanks = true, f.selectedAuthorRows = {1}, f.selectedBankRows = {1}; },
         0, 5, B::ForAuthors},
        {"one bank on the banks tab",
         [](CPresetFilter& f) { f.selectedBankRows = {1}, f.selectedAuthorRows = {1}; }, 0, 6, B::ForBanks},
        {"one tag and a search", [](CPresetFilter& f) { f.selectedTagRows = {1}, f.searchText = "a"; }, 0, 7,
         B::Disable},
        {"two tags",
         [](CPresetFilter& f) {
             // Two rows of one kind make a combined filter just as two kinds do.
             f.selectedTagRows = {3, 1};
         },
         0, 7, B::Disable},
        {"tag and rating, already combined",
         [](CPresetFilter& f) { f.selectedTagRows = {1}, f.selectedRatingRows = {4}; }, 7, 7, B::Keep},
    };
    for (const auto& c : cases)
    {
        CPresetFilter f;
        // Every item starts at 99 so the checks below see which items DeriveType overwrites and
        // which it clears.
        f.tagItem = f.ratingItem = f.searchItem = f.authorItem = f.bankItem = 99;
        c.select(f);
        Rules::Buttons buttons = B::Keep;
        EXPECT_EQ(Rules::DeriveType(f, c.previous, buttons), c.type) << c.what;
        EXPECT_EQ(buttons, c.buttons) << c.what;
        const bool internal = f.mode != 0;
        // The tag item is the first selected row for a tag filter or for a combined filter with
        // tag rows, and it is cleared otherwise, even in internal mode with a tag row selected.
        EXPECT_EQ(f.tagItem, c.type == 2 || (c.type == 7 && !f.selectedTagRows.empty())
                                 ? CPresetFilter::OptionalRow(*f.selectedTagRows.begin())
                                 : CPresetFilter::OptionalRow())
            << c.what;
        // In internal mode the search item is cleared even though search text is set.
        EXPECT_EQ(f.searchItem.has_value(), !internal && !f.searchText.empty()) << c.what;
    }
}

// The smallest row of each kind is taken: {3, 1} gives tag item 1 and {1, 0} gives bank item 0.
// The author row, on the tab that is not open, still gives author item 1.
TEST(FilterType, CombinedTakesTheSmallestRowOfEveryKindWhateverTheTab)
{
    CPresetFilter f;
    f.selectedTagRows = {3, 1};
    f.selectedAuthorRows = {1};
    f.selectedBankRows = {1, 0};
    Rules::Buttons buttons;
    EXPECT_EQ(Rules::DeriveType(f, 0, buttons), Rules::Combined);
    EXPECT_EQ(f.tagItem, CPresetFilter::OptionalRow(1));
    EXPECT_EQ(f.authorItem, CPresetFilter::OptionalRow(1));
    EXPECT_EQ(f.bankItem, CPresetFilter::OptionalRow(0));
    EXPECT_FALSE(f.ratingItem.has_value());
}

TEST(FilterText, EveryTypeAtLongShortAndNoCaption)
{
    struct Case
    {
        std::uint8_t type;
        std::function<void(CPresetFilter&)> select;
        std::string longCaption, shortCaption, text, alone;
    };
    // The caption is the group name of the tag. Both the unnamed group and group 999, which is
    // absent from the list, fall back to 'Tag'. Ratings 0, 3 and 5 read 'unrated', '***' and
    // 'favorite'.
    const Case cases[] = {
        {0, [](CPresetFilter&) {}, "Filter:", "F:", "unfiltered", "unfiltered"},
        {1, [](CPresetFilter&) {}, "Bank:", "B:", "internal", "internal bank"},
        {2,
         [](CPresetFilter& f) {
             // Rows {1, 0} show row 0, Bass, so the smallest row is used.
             f.selectedTagRows = {1, 0};
         },
         "Category:", "C:", "Bass", "C: Bass"},
        {2, [](CPresetFilter& f) { f.selectedTagRows = {2}; }, "Mood:", "M:", "<no Mood>", "M: <no Mood>"},
        {2, [](CPresetFilter& f) { f.selectedTagRows = {3}; }, "Tag:", "T:", "Loose", "T: Loose"},
        {2, [](CPresetFilter& f) { f.selectedTagRows = {4}; }, "Tag:", "T:", "Stray", "T: Stray"},
        {3, [](CPresetFilter& f) { f.selectedRatingRows = {3}; }, "Rating:", "R:", "***", "R: ***"},
        {3, [](CPresetFilter& f) { f.selectedRatingRows = {0}; }, "Rating:", "R:", "unrated", "R: unrated"},
        {3, [](CPresetFilter& f) { f.selectedRatingRows = {5}; }, "Rating:", "R:", "favorite", "R: favorite"},
        {4, [](CPresetFilter& f) { f.searchText = "warm pad"; }, "Search:", "S:", "warm pad", "S: warm pad"},
        {5, [](CPresetFilter& f) { f.selectedAuthorRows = {1}; }, "Author:", "A:", "Alice", "A: Alice"},
        {6, [](CPresetFilter& f) { f.selectedBankRows = {1}; }, "Bank:", "B:", "Pads", "B: Pads"},
        {7, [](CPresetFilter&) {}, "Filter:", "F:", "combined", "combined filter"},
    };
    const Lists lists;
    for (const auto& c : cases)
    {
        CPresetFilter f;
        c.select(f);
        // From width 50 up the long caption shows, and from 11 to 49 the short one. At 10 or less,
        // -1 included, the caption is hidden and the text stands alone. For types 0, 1 and 7 that
        // text is a fixed phrase, and otherwise it is the short caption, a space and the text.
        const struct
        {
            int width;
            bool shown;
            std::string caption, text;
        } widths[] = {{50, true, c.longCaption, c.text},  {200, true, c.longCaption, c.text},
                      {49, true, c.shortCaption, c.text}, {11, true, c.shortCaption, c.text},
                      {10, false, "", c.alone},           {-1, false, "", c.alone}};
        for (const auto& w : widths)
        {
            const auto texts = lists.compose(c.type, f, w.width);
            EXPECT_EQ(texts.captionShown, w.shown) << int(c.type) << " at " << w.width;
            EXPECT_EQ(texts.caption.toStdString(), w.caption) << int(c.type) << " at " << w.width;
            EXPECT_EQ(texts.text.toStdString(), w.text) << int(c.type) << " at " << w.width;
        }
    }
}

TEST(FilterText, NonAsciiGroupNameGivesItsFirstWholeCharacter)
{
    Lists lists;
    // The name begins with a two-byte UTF-8 character, which the short caption must keep whole.
    lists.groups[1].Name = "\xc3\x9c"
                           "ber";
    CPresetFilter f;
    f.selectedTagRows = {1};
    EXPECT_EQ(lists.compose(2, f, 40).caption, juce::String::fromUTF8("\xc3\x9c:"));
    EXPECT_EQ(lists.compose(2, f, 0).text, juce::String::fromUTF8("\xc3\x9c: Dark"));
}

TEST(FilterText, NoRowOrARowPastTheListComposesNothing)
{
    const Lists lists;
    // For the row-based types, both no row and row 50, past every list, give an empty caption and
    // text, yet at width 80 the caption still counts as shown.
    for (const std::uint8_t type : {2, 3, 5, 6})
        for (const CPresetFilter::Rows rows : {CPresetFilter::Rows{}, CPresetFilter::Rows{50}})
        {
            CPresetFilter f;
            f.selectedTagRows = f.selectedRatingRows = f.selectedAuthorRows = f.selectedBankRows = rows;
            const auto shown = lists.compose(type, f, 80);
            EXPECT_TRUE(shown.captionShown);
            EXPECT_TRUE(shown.caption.isEmpty()) << int(type);
            EXPECT_TRUE(shown.text.isEmpty()) << int(type);
            EXPECT_TRUE(lists.compose(type, f, 0).text.isEmpty()) << int(type);
        }
}

TEST(FilterButtons, TwoEntriesWithPresetsEnableStepping)
{
    // The result is true once two entries have a count other than 0, and the -1 of an emptied list
    // counts, as {-1, 1} shows.
    EXPECT_FALSE(Rules::TwoWithPresets({}));
    EXPECT_FALSE(Rules::TwoWithPresets({0, 3, 0}));
    EXPECT_TRUE(Rules::TwoWithPresets({5, 0, 2}));
    EXPECT_TRUE(Rules::TwoWithPresets({-1, 1}));
}

TEST(FilterItemStep, SkipsEmptyItemsWrapsAndEndsAfterOnePass)
{
    constexpr std::uint16_t instance = 22;
    struct Case
    {
        const char* what;
        std::vector<long long> counts; // preset count per entry; -1: the refreshed list is empty
        std::int64_t current, step;
        bool previous;
        std::int64_t expected;
        std::vector<std::int64_t> selected; // every select call, in order
    };
    // Zero-count entries are passed over without select, while a -1 entry is selected, fails, and
    // the walk goes on. With Ctrl from 0, the step of 2 lands on 2, then moves one at a time to 3
    // and to 4. In {1, -1, -1} the walk tries 1 and 2, reselects 0 and still returns -1, while in
    // {1, 0, 0, 0} it never calls select.
    const Case cases[] = {
        {"skips a tag without presets", {5, 0, 2}, 0, 1, false, 2, {2}},
        {"wraps to the first", {5, 0, 2}, 2, 1, false, 0, {0}},
        {"Ctrl: two places, then one at a time", {1, 0, 0, 0, 1}, 0, 2, false, 4, {4}},
        {"Ctrl: two places to a full entry", {1, 0, 1, 1, 1}, 0, 2, false, 2, {2}},
        {"an empty presets list goes on", {1, -1, 1}, 0, 1, false, 2, {1, 2}},
        {"previous", {1, 1, 1}, 0, 1, true, 2, {2}},
        {"every other entry empty: one pass, then back", {1, 0, 0, 0}, 0, 1, false, -1, {}},
        {"every other list empty: one pass, then back", {1, -1, -1}, 0, 1, false, -1, {1, 2, 0}},
    };
    for (const auto& c : cases)
    {
        LogCapture log(instance);
        std::vector<std::int64_t> selected;
        // countOf gives an entry's preset count, and select records the call and succeeds only for
        // a positive count.
        const auto result = Rules::StepItem(
            instance, c.current, static_cast<std::int64_t>(c.counts.size()), c.previous, c.step,
            [&](std::int64_t i) { return c.counts[static_cast<std::size_t>(i)]; },
            [&](std::int64_t i)
            {
                selected.push_back(i);
                return c.counts[static_cast<std::size_t>(i)] > 0;
            });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_TRUE(log.entries.empty()) << c.what;
    }
}

TEST(FilterItemStep, BanksAreNeverSkippedAndNoCurrentItemLogs)
{
    constexpr std::uint16_t instance = 23;
    LogCapture log(instance);
    std::vector<std::int64_t> selected;
    auto select = [&](std::int64_t i)
    {
        selected.push_back(i);
        return true;
    };
    // A null countOf skips no entry, so from 1 the next entry is 2.
    EXPECT_EQ(Rules::StepItem(instance, 1, 3, false, 1, nullptr, select), 2);
    // Current index -1 returns -1 without calling select and logs the text CheckControlIndex gives
    // for a filter Next below zero.
    EXPECT_EQ(Rules::StepItem(instance, -1, 3, false, 1, nullptr, select), -1);
    EXPECT_EQ(selected, std::vector<std::int64_t>{2});
    EXPECT_EQ(log.TextsAt(SLogEntry::InternalError),
              std::vector<std::string>{"Index of component 'FilterNext' was less than 0 (-1)."});
}

TEST(CollectSelectedTagIds, TagsAndNoTagRowsSplitRowsBeyondSkipped)
{
    const Lists lists;
    CPresetFilter::Ids tagIds{7}, excluded{8};
    // Rows 0 and 1 add their tag IDs, while row 2, the '<no Mood>' tag with ID 0, adds its group
    // ID 101 to the excluded list. Row 40 is past the list and is skipped, and the earlier 7 and 8
    // are gone from both lists.
    CollectSelectedTagIds(tagIds, excluded, {0, 1, 2, 40}, lists.tags);
    EXPECT_EQ(tagIds, (CPresetFilter::Ids{-101, 101001}));
    EXPECT_EQ(excluded, CPresetFilter::Ids{101});
}
