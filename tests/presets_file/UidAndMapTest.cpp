// The forms of a plug-in ID and the compatibility file, as tables.

#include "../support/FifoRead.h"
#include "CompatibilityMap.h"
#include "ConvertUIDStringToInt.h"
#include "LogCapture.h"
#include "PresetsFileOpener.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace uid_and_map_test
{

// This number goes to the log capture in the map tests, which expect nothing to be logged.
constexpr std::uint16_t instance = 4102;

TEST(UidForms, ConvertRawAndPrintable)
{
    struct Case
    {
        std::string text;
        bool converts;
        std::int32_t uid;
    };
    // Exactly four bytes are needed, packed with the first byte highest: "Abcd" gives 0x41626364.
    // High bytes and NUL bytes are allowed, and the length is counted in bytes, not in characters.
    const Case cases[] = {
        {"NfxP", true, 0x4E667850},
        {"Abcd", true, 0x41626364},
        {std::string("\xFE\x81zA", 4), true, static_cast<std::int32_t>(0xFE817A41u)},
        {std::string("\0\0\0\x01", 4), true, 1},
        {"abc", false, 0},
        {"abcde", false, 0},
        {"", false, 0},
        {"\xC3\xA9"
         "ab",
         true, static_cast<std::int32_t>(0xC3A96162u)}, // four bytes, three characters
        {"\xC3\xA9"
         "abc",
         false, 0}, // four characters, five bytes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The output is seeded with -7, so a successful conversion must overwrite it.
        std::int32_t uid = -7;
        std::string message;
        EXPECT_EQ(ConvertUIDStringToInt(c.text, uid, &message), c.converts);
        if (c.converts)
        {
            EXPECT_EQ(uid, c.uid);
            // RawUIDText must turn every converted ID back into the same four bytes.
            EXPECT_EQ(RawUIDText(uid), c.text);
        }
        else
            EXPECT_EQ(message, "The string representing the VST UID passed in must be 4 characters long!");
    }

    // Printable form: top bit dropped, 32 added below 32, 127 becomes '!'.
    EXPECT_EQ(PrintableUIDText(0x4E667850), "NfxP");
    EXPECT_EQ(PrintableUIDText(static_cast<std::int32_t>(0xFE817A41u)), "~!zA");
    // By the rule above, 0x00 becomes ' ', 0x7F becomes '!', 0x1F becomes 0x3F ('?') and 0xA0
    // becomes 0x20 (' ').
    EXPECT_EQ(PrintableUIDText(0x007F1FA0), " !? ");
    // KeyText puts a four-character prefix in front of the printable ID.
    EXPECT_EQ(PresetsFileOpener::KeyText(0x4E667850), "QJX@NfxP");

    // How a stored ID is named in messages.
    EXPECT_EQ(ShownUIDText("Othr"), "Othr");
    // Four bytes that are not printable are shown as the signed number they pack: 0xFFFFFFFE gives
    // -2. Any other length gives an empty string.
    EXPECT_EQ(ShownUIDText(std::string("\xFF\xFF\xFF\xFE", 4)), "-2");
    EXPECT_EQ(ShownUIDText(""), "");
    EXPECT_EQ(ShownUIDText("toolong"), "");
}

class CompatibilityMapTest : public ::testing::Test
{
protected:
    nelvo::test::TempFolder folder;
    LogCapture log{instance};
    // The file depends on folder, which is declared above it and is therefore already built.
    const juce::File file{juce::String((folder.path() / "Wrap.map").string())};

    // The JSON is written as UTF-8, and Read appends to an empty vector, so the result holds only
    // what it accepted.
    std::vector<std::int32_t> Read(const std::string& json, std::int32_t own = 0x4E667850)
    {
        file.replaceWithText(juce::String::fromUTF8(json.data(), static_cast<int>(json.size())));
        std::vector<std::int32_t> accepted;
        CompatibilityMap::Read(file, own, accepted);
        return accepted;
    }
};

TEST_F(CompatibilityMapTest, AcceptedIdsAndSkippedValues)
{
    constexpr std::int32_t own = 0x4E667850;
    struct Case
    {
        const char* what;
        std::string json;
        std::vector<std::int32_t> accepted;
    };
    // The own ID always comes first and is never repeated. Repeats of other IDs are kept.
    // 1315338320 is 0x4E667850 as a number. Any fault in parsing, structure or UID leaves the own
    // ID alone.
    const std::vector<Case> cases{
        {"UID as text; numbers, 4-byte texts; short text and true skipped",
         R"({"UID":"NfxP","Compatible_UIDs":[123,"Abcd","ab",true]})",
         {own, 123, 0x41626364}},
        {"UID as number; own ID skipped, repeats kept",
         R"({"UID":1315338320,"Compatible_UIDs":[1315338320,5,5,"NfxP"]})",
         {own, 5, 5}},
        {"numbers at the ends of the signed range; larger ones, fractions, false, null, lists, objects "
         "skipped",
         R"({"UID":"NfxP","Compatible_UIDs":[-2147483648,2147483647,2147483648,1.0,false,null,[1],{"a":1}]})",
         {own, INT32_MIN, INT32_MAX}},
        {"a text of four bytes with a two-byte character",
         "{\"UID\":\"NfxP\",\"Compatible_UIDs\":[\"\xC3\xA9"
         "ab\",\"\xC3\xA9"
         "abc\"]}",
         {own, static_cast<std::int32_t>(0xC3A96162u)}},
        {"another plug-in's file", R"({"UID":"Othr","Compatible_UIDs":[7]})", {own}},
        {"no list", R"({"UID":"NfxP"})", {own}},
        {"list of the wrong type", R"({"UID":"NfxP","Compatible_UIDs":7})", {own}},
        {"UID true", R"({"UID":true,"Compatible_UIDs":[7]})", {own}},
        {"UID missing", R"({"Compatible_UIDs":[7]})", {own}},
        {"not JSON", R"({"UID":"NfxP","Compatible_UIDs":[7)", {own}},
        {"not an object", R"([1,2,3])", {own}},
        {"overlong number", R"({"UID":"NfxP","Compatible_UIDs":[99999999999999999999999]})", {own}},
        {"a single-quoted text holding a double quote, then 100,000 nested lists",
         R"({"UID":"NfxP","Compatible_UIDs":['"',)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
         {own}},
        {"an overlong number after a single-quoted text holding a double quote",
         R"({"UID":"NfxP","Compatible_UIDs":['"',99999999999999999999999]})",
         {own}},
        {"nested too deeply",
         R"({"UID":"NfxP","Compatible_UIDs":)" + std::string(10000, '[') + std::string(10000, ']') + "}",
         {own}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.entries.clear();
        // The own ID is passed explicitly so that the skipping of the own ID in each case is
        // tested against the same value.
        EXPECT_EQ(Read(c.json, own), c.accepted);
        // A file that is not used is no fault of the user's session: nothing is logged.
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_F(CompatibilityMapTest, OnlyARegularFileOfBoundedSizeIsRead)
{
    const std::string path = file.getFullPathName().toStdString();
    const std::string valid = R"({"UID":"NfxP","Compatible_UIDs":[7]})";

    // Too large: a valid object padded with blanks past the limit.
    file.replaceWithText(juce::String(valid) + juce::String::repeatedString(" ", static_cast<int>(CompatibilityMap::maxFileSize)));
    std::vector<std::int32_t> accepted;
    CompatibilityMap::Read(file, 0x4E667850, accepted);
    EXPECT_EQ(accepted, (std::vector<std::int32_t>{0x4E667850}));

    // A FIFO that no one writes to: the read gives up at once instead of waiting.
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(nelvo::test::MakeFifo(path));
    accepted.clear();
    // The helper's check shows that the read returned even though no one writes to the FIFO; only
    // the own ID is given.
    EXPECT_TRUE(nelvo::test::ReadOfFifoReturns(path, [&] { CompatibilityMap::Read(file, 0x4E667850, accepted); }));
    EXPECT_EQ(accepted, (std::vector<std::int32_t>{0x4E667850}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CompatibilityMapTest, MissingFileGivesTheOwnIdSilently)
{
    std::vector<std::int32_t> accepted{99};
    // Read appends and does not clear: the 99 already present stays, and the own ID 42 follows it,
    // even when the file is missing.
    CompatibilityMap::Read(file, 42, accepted);
    EXPECT_EQ(accepted, (std::vector<std::int32_t>{99, 42}));
    EXPECT_TRUE(log.entries.empty());
}
} // namespace uid_and_map_test
