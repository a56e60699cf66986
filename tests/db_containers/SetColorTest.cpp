// Colouring a cached row, in the cache only or written to the database, and its failures.

#include "ContainersDb.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{

// Both colours are kept as signed 32-bit values; the cast keeps the bit pattern, so a constant
// with its top bit set becomes negative.
constexpr std::int32_t red = static_cast<std::int32_t>(0xffff0000u);
constexpr std::int32_t blue = static_cast<std::int32_t>(0xff0000ffu);

// One run of the parameterised test: which row to colour, with what colour (nullopt for none),
// whether to write it, whether to close the database first, and the expected result, listener log
// and colours afterwards.
struct ColorCase
{
    const char* Name;
    std::uint64_t Index;
    std::optional<std::int32_t> Color;
    bool Write;
    // Closing the database before the call makes the write fail, and StoredAfter is then left
    // unchecked.
    bool CloseFirst;
    bool Result;
    Strings Expected;
    std::optional<std::int32_t> CachedAfter; // colour of Mood (index 1) in the cache afterwards
    std::optional<std::int32_t> StoredAfter; // and in the file (checked while it is open)
};

// GoogleTest calls this to print a parameter in failure output, so only the case name is shown
// instead of the struct's bytes.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Mood (ID 101, index 1) starts blue in the cache and in the file.
const std::vector<ColorCase> colorCases{
    {"CacheOnly",
     1,
     red,
     false,
     false,
     true,
     {"R BeforeItemModified 'Mood'#101 was 'Mood'#101 @1", "R AfterItemModified 'Mood'#101 was 'Mood'#101 @1",
      "S ItemModifiedInList 'Mood'#101 was 'Mood'#101 @1"},
     red,
     blue},
    {"Written",
     1,
     red,
     true,
     false,
     true,
     {"S ItemUpdated 'Mood'#101 was 'Mood'#101 @1", "R BeforeItemModified 'Mood'#101 was 'Mood'#101 @1",
      "R AfterItemModified 'Mood'#101 was 'Mood'#101 @1",
      "S ItemModifiedInList 'Mood'#101 was 'Mood'#101 @1"},
     red,
     red},
    {"NoColourWrittenAsNull",
     1,
     std::nullopt,
     true,
     false,
     true,
     {"S ItemUpdated 'Mood'#101 was 'Mood'#101 @1", "R BeforeItemModified 'Mood'#101 was 'Mood'#101 @1",
      "R AfterItemModified 'Mood'#101 was 'Mood'#101 @1",
      "S ItemModifiedInList 'Mood'#101 was 'Mood'#101 @1"},
     std::nullopt,
     std::nullopt},
    {"FailedWriteTellsOnlyTheSimpleListenersAndKeepsTheCache",
     1,
     red,
     true,
     true,
     false,
     {"S UpdateFailed 'Mood'#101 was 'Mood'#101 @1 error 2"},
     blue,
     std::nullopt},
    {"IndexAtTheEndWritten",
     2,
     red,
     true,
     false,
     false,
     {"S UpdateFailed ''#0 was ''#0 @2 error 1 wrong index!",
      "E UpdateFailed ''#0 was ''#0 @2 error 1 wrong index!"},
     blue,
     blue},
    {"IndexPastTheEndInTheCache",
     9,
     red,
     false,
     false,
     false,
     {"S ModifyInListFailed ''#0 was ''#0 @9 error 1 wrong index!",
      "E ModifyInListFailed ''#0 was ''#0 @9 error 1 wrong index!"},
     blue,
     blue},
};

class SetColor : public ContainersDb, public ::testing::WithParamInterface<ColorCase>
{
};

TEST_P(SetColor, ChangesTheRowAndTellsTheListeners)
{
    const ColorCase& c = GetParam();
    // Mood is made blue in both the cache and the file first, and the log is cleared, so only the
    // tested call's records are compared.
    ASSERT_TRUE(tagGroups->SetColor(1, blue, true));
    log.clear();

    // The records the listeners get carry the colours: previous first, then the changed one.
    std::vector<std::optional<std::int32_t>> seen;
    // The hook reads the cached colour at BeforeItemModified; on success it must still be blue,
    // which proves the cache changes only after that notification.
    tagGroupRecorder.OnCall = [&](const std::string& operation)
    {
        if (operation == "BeforeItemModified")
            seen.push_back(tagGroups->Rows[1].Color);
    };

    if (c.CloseFirst)
        CloseDb();
    // With Write false, only the cache changes; in CacheOnly the file stays blue while the cache
    // turns red.
    EXPECT_EQ(tagGroups->SetColor(c.Index, c.Color, c.Write), c.Result);
    EXPECT_EQ(log, c.Expected);
    EXPECT_EQ(tagGroups->Rows[1].Color, c.CachedAfter);
    // Row 0 is never targeted, so in every case its colour stays unset.
    EXPECT_EQ(tagGroups->Rows[0].Color, std::nullopt);
    // The stored colour can be read only while the database is open.
    if (!c.CloseFirst)
        EXPECT_EQ(StoredColor("TagGroups", 101), c.StoredAfter);
    if (c.Result)
        EXPECT_EQ(seen, (std::vector<std::optional<std::int32_t>>{blue})); // changed after Before
}

// Each instance is named after the case's Name, so those names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, SetColor, ::testing::ValuesIn(colorCases),
                         [](const ::testing::TestParamInfo<ColorCase>& info)
                         { return std::string(info.param.Name); });

// Each container writes its own table.
TEST_F(ContainersDb, SetColorWritesTheTableOfEachContainer)
{
    ASSERT_TRUE(tags->SetColor(1, red, true));
    ASSERT_TRUE(banks->SetColor(1, red, true));
    // For authors, index 2 is the row with ID 2, as the check below shows.
    ASSERT_TRUE(authors->SetColor(2, red, true));
    EXPECT_EQ(StoredColor("Tags", tags->Rows[1].ID), red);
    EXPECT_EQ(StoredColor("Banks", 100001), red);
    EXPECT_EQ(StoredColor("Authors", 2), red);
    EXPECT_EQ(StoredColor("Tags", -101), std::nullopt);
    // The untouched IDs keep no stored colour, so each call wrote only its own row.
    EXPECT_EQ(StoredColor("Authors", 1), std::nullopt);
}

} // namespace
