// The job messages: one table over the progress and item codecs, with the edge cases of their
// fields (empty fields, letters, colons in the last field, signs, blanks, numbers that overflow).
#include "ImportJobMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Nelvo::ImportJobMessages;

namespace
{
// The format is "P:item:milliseconds:text", with the text last and unchanged, so its colons
// survive. Each encode replaces the message's old content.
TEST(ImportJobMessages, ProgressEncoding)
{
    juce::String message;
    ImportJobMessages::encodeProgressMessage("/b/x.fxb", 3, 1500, message);
    EXPECT_EQ("P:3:1500:/b/x.fxb", message);
    // The start prompt travels as ordinary text, with item and time both 0.
    ImportJobMessages::encodeProgressMessage(ImportJobMessages::startPrompt, 0, 0, message);
    EXPECT_EQ("P:0:0:Adjust options below if desired and then click the 'Start' button.", message);
    // The time field takes the full unsigned 64-bit range. The text holds colons and non-ASCII
    // UTF-8 bytes, both kept as they are.
    ImportJobMessages::encodeProgressMessage("Internal preset 'Pad:1 \xc3\xa4'", 1, 18446744073709551615ull,
                                             message);
    EXPECT_EQ(juce::String::fromUTF8("P:1:18446744073709551615:Internal preset 'Pad:1 \xc3\xa4'"), message);
}

TEST(ImportJobMessages, ProgressDecoding)
{
    struct Case
    {
        const char* message;
        bool ok;
        std::int32_t item;
        std::int64_t ms;
        const char* text;
    };
    // The text is everything after the third colon. Numbers are read leniently: leading blanks and
    // a sign are taken, reading stops at the first non-digit, letters give 0, and values out of
    // range clamp to the type's limits. Only an empty number field, a missing colon or a wrong
    // prefix fails.
    const Case cases[] = {
        {"P:3:1500:/b/x.fxb", true, 3, 1500, "/b/x.fxb"},
        {"P:1:0:", true, 1, 0, ""},
        {"P:2:7:a:b:c", true, 2, 7, "a:b:c"},
        {"P:x:y:text", true, 0, 0, "text"},    // letters read as 0: no malformation
        {"P: +12abc:-3:t", true, 12, -3, "t"}, // blanks, sign, reading stops at a letter
        {"P:99999999999:99999999999999999999:t", true, std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int64_t>::max(), "t"},
        {"P:-99999999999:-99999999999999999999:t", true, std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int64_t>::min(), "t"},
        {"P:-2147483648:0:t", true, std::numeric_limits<std::int32_t>::min(), 0, "t"},
        {"P::5:t", false, 0, 0, ""}, // empty first field
        {"P:5:", false, 5, 0, ""},   // ends behind the first field's colon
        {"P:5:5", false, 5, 0, ""},  // no second colon
        {"P:5::t", false, 5, 0, ""}, // empty second field
        {"P:5", false, 0, 0, ""},
        {"X:1:2:t", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    // The fields are pre-filled with 77 and "old" to show that every decode overwrites them, even
    // one that fails on its prefix. On failure the time and text end as 0 and empty, and the item
    // keeps whatever its field gave before the failure; for example "P:5:5" leaves item 5.
    for (const auto& c : cases)
    {
        Nelvo::SImportProgress progress;
        progress.text = "old";
        progress.itemNumber = 77;
        progress.remainingMs = 77;
        EXPECT_EQ(c.ok, ImportJobMessages::decodeProgressMessage(c.message, progress)) << c.message;
        EXPECT_EQ(c.item, progress.itemNumber) << c.message;
        EXPECT_EQ(c.ms, progress.remainingMs) << c.message;
        EXPECT_EQ(juce::String(c.text), progress.text) << c.message;
    }
}

TEST(ImportJobMessages, ItemMessages)
{
    struct Case
    {
        const char* what;
        bool bank, internal, load, autoAssign;
        std::int32_t type, author;
        const char* name;
        const char* message;
    };
    // The message order is bank, internal, load, auto-assign, type, author, name, with flags
    // written as 1 or 0. The name comes last so "Pad:1" keeps its colon. Note that the encoder
    // takes author before auto-assign and type, unlike the message order.
    const Case cases[] = {
        {"internal preset, automatic types, author 7", false, true, false, true, -1, 7, "Pad:1",
         "I:0:1:0:1:-1:7:Pad:1"},
        {"bank file loaded", true, false, true, false, -1, -1, "/b/x.fxb", "I:1:0:1:0:-1:-1:/b/x.fxb"},
        {"preset with type -101, no author", false, false, false, false, -101, -1, "/p.fxp",
         "I:0:0:0:0:-101:-1:/p.fxp"},
        {"empty name", true, true, false, false, -1, -1, "", "I:1:1:0:0:-1:-1:"},
    };
    for (const auto& c : cases)
    {
        juce::String message;
        // Each encoded message is decoded again, so the round trip must give back every field.
        ImportJobMessages::encodeImportItemMessage(c.bank, c.internal, c.load, c.author, c.autoAssign, c.type,
                                                   c.name, message);
        EXPECT_EQ(juce::String(c.message), message) << c.what;
        Nelvo::SImportItem item;
        ASSERT_TRUE(ImportJobMessages::decodeImportItemMessage(message, item)) << c.what;
        EXPECT_EQ(c.bank, item.isBank) << c.what;
        EXPECT_EQ(c.internal, item.isInternal) << c.what;
        EXPECT_EQ(c.load, item.loadMode) << c.what;
        EXPECT_EQ(c.autoAssign, item.autoAssign) << c.what;
        EXPECT_EQ(c.type, item.typeId) << c.what;
        EXPECT_EQ(c.author, item.authorId) << c.what;
        EXPECT_EQ(juce::String(c.name), item.nameOrPath) << c.what;
    }

    struct DecodeCase
    {
        const char* message;
        bool ok;
        bool bank;
        std::int32_t type;
        std::int32_t author;
        const char* name;
    };
    // A flag is true whenever its field isn't "0", and numbers follow the progress rules. On
    // failure the fields read before the bad one stay set and the rest keep a fresh item's -1 and
    // empty name. For example "I:1:0:0:0:5::n" keeps bank and type 5 but leaves author at -1.
    const DecodeCase decodes[] = {
        {"I:2:0:0:0:5:6:n", true, true, 5, 6, "n"},  // a flag is "not 0"
        {"I:x:0:0:0:y:z:n", true, false, 0, 0, "n"}, // letters are 0
        {"I:1:0:0:0:99999999999:-99999999999:n", true, true, std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::min(), "n"},
        {"I:1:0:0:0:5::n", false, true, 5, -1, ""}, // sixth field empty: keeps the fifth
        {"I:1:0:0:0:5", false, true, -1, -1, ""},   // no colon behind the fifth field
        {"I:1::0:0:5:6:n", false, true, -1, -1, ""},
        {"I:", false, false, -1, -1, ""},
        {"P:1:0:0:0:5:6:n", false, false, -1, -1, ""},
    };
    for (const auto& c : decodes)
    {
        Nelvo::SImportItem item;
        EXPECT_EQ(c.ok, ImportJobMessages::decodeImportItemMessage(c.message, item)) << c.message;
        EXPECT_EQ(c.bank, item.isBank) << c.message;
        EXPECT_EQ(c.type, item.typeId) << c.message;
        EXPECT_EQ(c.author, item.authorId) << c.message;
        EXPECT_EQ(juce::String(c.name), item.nameOrPath) << c.message;
    }

    // The finished message is "F:" followed by 1 for true and 0 for false.
    EXPECT_EQ("F:1", ImportJobMessages::encodeFinishedMessage(true));
    EXPECT_EQ("F:0", ImportJobMessages::encodeFinishedMessage(false));
}
} // namespace
