/*
 * Checks the text of one log line built from an entry, the names of the levels, and how the file
 * logger opens and writes its file. A table of cases drives a parameterised test, and each case
 * names its test instance. Entry times are built from a local clock time, so the expected clock
 * text holds in any time zone.
 */
#include "CFileLogger.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

namespace
{
// Milliseconds since 1970 of a local time of day (on a fixed date), so the expected clock text
// does not depend on the machine's time zone.
std::int64_t LocalTimeMillis(int hour, int minute, int second, int millis)
{
    // The fields are set on a zeroed tm. tm_mon counts from 0, so 2 is March, and a tm_isdst of -1
    // lets mktime decide whether daylight saving applies.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t)) * 1000 + millis;
}

// One expected line: the entry's fields, the millisecond part of its clock, and the exact text
// FormatLine must give.
struct LineCase
{
    const char* name;
    std::uint16_t instance;
    std::uint8_t level;
    const char* text;
    const char* sourcePath;
    int line;
    int millis;
    const char* expected;
};

// The cases show the line's layout: clock, instance, level name and text joined by tabs, then the
// last path component of the source file if there is one, then the line if it is not negative.
// Millis are zero-padded to three digits, a text holding a tab is quoted, and a line of 0 is
// written even without a file.
const LineCase lineCases[] = {
    {"ErrorExample", 2, 50, "Something failed", nullptr, -1, 45,
     "14:03:07:045\t2\tError\tSomething failed\n"},
    {"MillisPadded", 1, 30, "x", nullptr, -1, 7, "14:03:07:007\t1\tInfo\tx\n"},
    {"MillisThreeDigits", 1, 30, "x", nullptr, -1, 999, "14:03:07:999\t1\tInfo\tx\n"},
    {"TabbedTextQuoted", 1, 30, "a\tb", nullptr, -1, 0, "14:03:07:000\t1\tInfo\t\"a\tb\"\n"},
    {"QuotesWithoutTabUnchanged", 1, 30, "say \"hi\"", nullptr, -1, 0, "14:03:07:000\t1\tInfo\tsay \"hi\"\n"},
    {"LineWithoutFile", 3, 40, "w", nullptr, 0, 0, "14:03:07:000\t3\tWarning\tw\t0\n"},
    {"FileAndLine", 3, 60, "bad", "/home/dev/src/Db/NelvoDb.cpp", 812, 0,
     "14:03:07:000\t3\tInternalError\tbad\tNelvoDb.cpp\t812\n"},
    {"WindowsPath", 3, 60, "bad", "C:\\src\\Core\\FilesUsed.cpp", 5, 0,
     "14:03:07:000\t3\tInternalError\tbad\tFilesUsed.cpp\t5\n"},
    {"FileWithoutLine", 3, 20, "v", "Here.cpp", -1, 0, "14:03:07:000\t3\tVerbose\tv\tHere.cpp\n"},
    {"UnknownLevel", 9, 15, "odd", nullptr, -1, 0,
     "14:03:07:000\t9\tGetTypeAsString not implemented for Type with value 15\todd\n"},
    {"DebugLevel", 65535, 10, "", nullptr, -1, 0, "14:03:07:000\t65535\tDebug\t\n"},
    {"Utf8Text", 1, 30,
     "Gr\xc3\xbc\xc3\x9f"
     "e",
     nullptr, -1, 0,
     "14:03:07:000\t1\tInfo\tGr\xc3\xbc\xc3\x9f"
     "e\n"},
};

class LogLineFormat : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LogLineFormat, FormatsOneLine)
{
    const auto& c = GetParam();
    SLogEntry entry(c.instance, c.text, c.level, c.sourcePath, c.line);
    // The time is set after construction, so the clock reads 14:03:07 plus the case's
    // milliseconds.
    entry.time = LocalTimeMillis(14, 3, 7, c.millis);
    EXPECT_EQ(Nelvo::CFileLogger::FormatLine(entry), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogLineFormat, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogLevelNames, NamesEveryLevelAndTheUnknown)
{
    EXPECT_EQ(SLogEntry::GetTypeAsString(10), "Debug");
    EXPECT_EQ(SLogEntry::GetTypeAsString(20), "Verbose");
    EXPECT_EQ(SLogEntry::GetTypeAsString(30), "Info");
    EXPECT_EQ(SLogEntry::GetTypeAsString(40), "Warning");
    EXPECT_EQ(SLogEntry::GetTypeAsString(50), "Error");
    EXPECT_EQ(SLogEntry::GetTypeAsString(60), "InternalError");
    // A value with no name, here 0, gives the same fallback text as the unknown level 15 in the
    // line cases.
    EXPECT_EQ(SLogEntry::GetTypeAsString(0), "GetTypeAsString not implemented for Type with value 0");
}

TEST(FileLogger, WritesFlushedLinesEndingInNewLineAndEmptiesTheFileOnOpening)
{
    nelvo::test::TempFolder folder;
    const auto path = folder.file("Synth.log");
    {
        std::ofstream old(path);
        old << "lines of an earlier run\n";
    }

    Nelvo::CFileLogger logger;
    // Open must empty the earlier run's line. The two lines then appear in order, with millis 2
    // shown as 002.
    ASSERT_TRUE(logger.Open(juce::File(path)));
    SLogEntry first(1, "first", SLogEntry::Info);
    first.time = LocalTimeMillis(9, 0, 1, 2);
    SLogEntry second(1, "second", SLogEntry::Error);
    second.time = LocalTimeMillis(23, 59, 59, 120);
    EXPECT_TRUE(logger.Log(first));
    EXPECT_TRUE(logger.Log(second));

    // Readable while still open: every line is flushed as it is written.
    EXPECT_EQ(nelvo::test::readWholeFile(path), "09:00:01:002\t1\tInfo\tfirst\n23:59:59:120\t1\tError\tsecond\n");
}

TEST(FileLogger, TakesNothingWhenTheFileCannotBeOpened)
{
    nelvo::test::TempFolder folder;
    Nelvo::CFileLogger logger;
    // Open does not create the missing folder, and Log on a closed logger returns false.
    EXPECT_FALSE(logger.Open(juce::File(folder.file("missing-folder/Synth.log"))));
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_FALSE(logger.Log(SLogEntry(1, "lost", SLogEntry::Error)));
    EXPECT_FALSE(logger.Open(folder.root())); // a folder, not a file
}
} // namespace
