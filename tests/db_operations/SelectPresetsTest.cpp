/*
 * Runs SelectPresets on the library that the fixture's BuildLibrary fills. It checks which preset
 * IDs come back, and in what order, for each filter. It also checks the index reported for a
 * current preset, and what a refusal and a closed database do to the outputs. Each call refills
 * the output list. A second identical call runs the statement cached for its shape.
 */
#include "PresetsDbFixture.h"

#include <sqlite3.h>

using Ids = std::set<long long>;

namespace
{
// One filter choice and the preset IDs the list must hold in order, with a preset repeated where
// its shape lists it more than once.
struct FilterCase
{
    const char* name;
    Ids tags;
    bool tagsAnded;
    Ids banks;
    Ids authors;
    bool ownersAnded;
    std::string pattern;
    Ids ratings;
    Ids excluded;
    std::vector<long long> expected; // preset IDs in list order
};

// Short local names for fixture IDs keep the table rows compact.
constexpr long long bass = PresetsDbTest::bass, pad = PresetsDbTest::pad, dark = PresetsDbTest::dark;
constexpr long long alice = PresetsDbTest::alice, bob = PresetsDbTest::bob;

// A single bank lists preset 1 twice because it holds that preset at two positions, while the same
// bank with a tag lists each preset once. "No bank or a bank" lists the bank's presets first, then
// the presets with no bank. Anding no bank with a bank matches nothing. Patterns ignore case, and
// a backslash escapes %, _ and itself.
const FilterCase filterCases[] = {
    {"no filter: every preset once, by name without case",
     {},
     false,
     {},
     {},
     false,
     "",
     {},
     {},
     {11, 5, 1, 7, 2, 4, 8, 3, 6, 10, 9}},
    {"one tag", {bass}, false, {}, {}, false, "", {}, {}, {1, 2, 9}},
    {"two tags ored: a preset with both once", {bass, dark}, false, {}, {}, false, "", {}, {}, {5, 1, 2, 9}},
    {"two tags anded; alpha lies twice in bank 1 with Bass alone",
     {bass, dark},
     true,
     {},
     {},
     false,
     "",
     {},
     {},
     {2}},
    {"two tags of one group anded", {bass, pad}, true, {}, {}, false, "", {}, {}, {9}},
    {"excluded group", {}, false, {}, {}, false, "", {}, {PresetsDbTest::category}, {11, 5, 7, 4, 8, 10}},
    {"excluded group or a tag",
     {dark},
     false,
     {},
     {},
     false,
     "",
     {},
     {PresetsDbTest::category},
     {11, 5, 7, 2, 4, 8, 10}},
    {"excluded group and a tag", {dark}, true, {}, {}, false, "", {}, {PresetsDbTest::category}, {5}},
    {"one rating", {}, false, {}, {}, false, "", {5}, {}, {8, 6}},
    {"two ratings", {}, false, {}, {}, false, "", {0, 5}, {}, {1, 7, 8, 6}},
    {"one bank: its positions, twice listed twice",
     {},
     false,
     {PresetsDbTest::bankOne},
     {},
     false,
     "",
     {},
     {},
     {1, 2, 1, 7}},
    {"two banks ored: once per bank",
     {},
     false,
     {PresetsDbTest::bankOne, PresetsDbTest::bankTwo},
     {},
     false,
     "",
     {},
     {},
     {1, 2, 1, 7, 2, 4, 6, 9}},
    {"two banks anded",
     {},
     false,
     {PresetsDbTest::bankOne, PresetsDbTest::bankTwo},
     {},
     true,
     "",
     {},
     {},
     {2}},
    {"no bank", {}, false, {0}, {}, false, "", {}, {}, {11, 5, 8, 3, 10}},
    {"no bank or a bank: the bank first",
     {},
     false,
     {0, PresetsDbTest::bankTwo},
     {},
     false,
     "",
     {},
     {},
     {2, 4, 6, 9, 11, 5, 8, 3, 10}},
    {"no bank or a bank, with a tag: still the bank first",
     {pad},
     false,
     {0, PresetsDbTest::bankTwo},
     {},
     false,
     "",
     {},
     {},
     {6, 9, 3}},
    {"no bank and a bank", {}, false, {0, PresetsDbTest::bankTwo}, {}, true, "", {}, {}, {}},
    {"a bank with another filter: each preset once",
     {bass},
     false,
     {PresetsDbTest::bankOne},
     {},
     false,
     "",
     {},
     {},
     {1, 2}},
    {"one author", {}, false, {}, {alice}, false, "", {}, {}, {1, 2, 8, 6}},
    {"two authors anded", {}, false, {}, {alice, bob}, true, "", {}, {}, {2}},
    {"no author", {}, false, {}, {0}, false, "", {}, {}, {11, 5, 4, 10, 9}},
    {"no author or an author: the author first",
     {},
     false,
     {},
     {0, bob},
     false,
     "",
     {},
     {},
     {7, 2, 3, 11, 5, 4, 10, 9}},
    {"pattern: letters without case", {}, false, {}, {}, false, "%E%", {}, {}, {11, 5, 2, 4, 8, 6, 10, 9}},
    {"pattern: escaped %", {}, false, {}, {}, false, "%100\\%%", {}, {}, {5}},
    {"pattern: escaped _", {}, false, {}, {}, false, "%under\\_score%", {}, {}, {6}},
    {"pattern: escaped \\", {}, false, {}, {}, false, "%k\\\\s%", {}, {}, {7}},
    {"tag, ratings and pattern", {bass}, false, {}, {}, false, "%eta%", {1, 2}, {}, {2, 9}},
    {"bank, tag and rating", {pad}, false, {PresetsDbTest::bankTwo}, {}, false, "", {5}, {}, {6}},
    {"author, tags anded, pattern", {bass, dark}, true, {}, {bob}, false, "%a", {}, {}, {2}},
};
} // namespace

// Each row runs twice; on the second run the size alone shows that the list was replaced rather
// than appended to.
TEST_F(PresetsDbTest, SelectPresetsFiltersAndOrders)
{
    BuildLibrary();
    for (const FilterCase& c : filterCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Nelvo::CDbPreset> presets;
        std::optional<std::size_t> current;
        ASSERT_TRUE(db->SelectPresets(presets, c.tags, c.tagsAnded, c.banks, c.authors, c.ownersAnded,
                                      current, error, 0, c.pattern, c.ratings, c.excluded))
            << error.ToString();
        std::vector<long long> ids;
        for (const auto& preset : presets)
            ids.push_back(preset.ID);
        EXPECT_EQ(ids, c.expected);
        // The current ID passed is 0, which no preset has, so no index is reported.
        EXPECT_FALSE(current.has_value());
        // The same call again runs the cached statement of its shape, with the same result.
        ASSERT_TRUE(db->SelectPresets(presets, c.tags, c.tagsAnded, c.banks, c.authors, c.ownersAnded,
                                      current, error, 0, c.pattern, c.ratings, c.excluded));
        EXPECT_EQ(presets.size(), c.expected.size());
    }
}

TEST_F(PresetsDbTest, SelectPresetsFindsTheCurrentPresetAndReadsRows)
{
    BuildLibrary();
    std::vector<Nelvo::CDbPreset> presets;
    std::optional<std::size_t> current;
    // With no filter the order starts 11, 5, 1, 7, so preset 7 yields index 3, and index 1 holds
    // preset 5, "100% Wet", rated 4.
    ASSERT_TRUE(db->SelectPresets(presets, {}, false, {}, {}, false, current, error, 7, "", {}, {}));
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, 3u);
    EXPECT_EQ(presets[3].Name, "back\\slash");
    EXPECT_EQ(presets[1].Name, "100% Wet");
    EXPECT_EQ(presets[1].Rating, 4);

    // The first row of a preset that a bank lists twice.
    ASSERT_TRUE(db->SelectPresets(presets, {}, false, {bankOne}, {}, false, current, error, 1, "", {}, {}));
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, 0u);

    // A preset outside the list clears the index.
    ASSERT_TRUE(db->SelectPresets(presets, {bass}, false, {}, {}, false, current, error, 8, "", {}, {}));
    EXPECT_FALSE(current.has_value());
}

// A refusal fails with a non-zero code and the refusal text as context. It empties the list but
// keeps the current index.
TEST_F(PresetsDbTest, SelectPresetsRefusesWithACode)
{
    BuildLibrary();
    std::vector<Nelvo::CDbPreset> presets(3);
    std::optional<std::size_t> current = 2;
    EXPECT_FALSE(db->SelectPresets(presets, {}, false, {1}, {1}, false, current, error, 0, "", {}, {}));
    EXPECT_NE(error.Code, 0);
    EXPECT_EQ(error.Context,
              "'SelectPresets' called wrongly! (With BankIDs AND AuthorIDs, where only one of them "
              "is supported.)");
    EXPECT_NE(error.ToString(), "No error");
    EXPECT_TRUE(presets.empty());
    EXPECT_EQ(current, std::optional<std::size_t>(2)) << "a refusal leaves the index alone";

    EXPECT_FALSE(db->SelectPresets(presets, {}, true, {1}, {}, true, current, error, 0, "", {}, {}));
    EXPECT_NE(error.Code, 0);
    EXPECT_FALSE(db->SelectPresets(presets, {}, false, {}, {}, false, current, error, 0, "", {}, {-1, -2}));
    EXPECT_NE(error.Code, 0);

    DbError closeError;
    ASSERT_TRUE(db->Close(closeError));
    // After Close the call fails with code 2 and, unlike a refusal, clears the index.
    EXPECT_FALSE(db->SelectPresets(presets, {}, false, {}, {}, false, current, error, 0, "", {}, {}));
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(error.Message, "'endDbFunction' called without having opened the database prior");
    EXPECT_FALSE(current.has_value());
}
