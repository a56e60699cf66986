// The log view over a small in-memory log: cell texts, the comparator and the sort keys that
// header clicks leave, records taken as they arrive, the level filter, the "File" and "Line"
// columns, the unseen-warning rule, and four threads logging while the view takes records.
#include "CLogComponent.h"
#include "CLogData.h"
#include "CLogTable.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

using Nelvo::CLogComponent;
using Nelvo::CLogTable;
using nelvo::test::runMessagesUntil;

namespace
{
// Every record made here has a null file and a line of -1 unless a test passes them, and CellTexts
// shows that such a record gets empty "File" and "Line" cells.
SLogEntry Entry(std::uint8_t level, const char* text, const char* file = nullptr, int line = -1)
{
    return SLogEntry(1, text, level, file, line);
}

void Add(Nelvo::CLogData& log, std::uint8_t level, const char* text, const char* file = nullptr,
         int line = -1)
{
    // The log gives the records their numbers: in each test the first Add is record 1 and every
    // later Add is one higher, which the expected number lists depend on.
    log.Log(Entry(level, text, file, line));
}

std::vector<std::int64_t> ShownNumbers(const CLogTable& table)
{
    // The numbers are collected in display order, so one comparison checks both the sort order and
    // which records the level filter lets through.
    std::vector<std::int64_t> numbers;
    for (const auto* e : table.GetShownEntries())
        numbers.push_back(e->Number);
    return numbers;
}

// Lets the "LogDataAdded" messages arrive until the table has taken every record.
void Deliver(CLogTable& table, Nelvo::CLogData& log)
{
    // The table takes records only when the posted messages run, so the wait ends when its last
    // taken number reaches the log's newest. The second call drains any message still queued, so
    // that nothing lands after the test has looked.
    EXPECT_TRUE(runMessagesUntil([&] { return table.GetLastTakenNumber() == log.GetLastNumber(); }));
    EXPECT_TRUE(nelvo::test::runPostedMessages());
}

// A click on a column header: the header tells the table (on the message loop).
void ClickHeader(CLogTable& table, int column, bool forwards)
{
    // The header's first announcement, from the table's construction, comes first.
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    // The header tells the table on the message loop, not in this call, so the new sort key can
    // only be checked after waiting.
    table.GetTableListBox().getHeader().setSortColumnId(column, forwards);
    // A SortKey holds a column and a "descending" flag, so a forwards click is expected to produce
    // false.
    const CLogTable::SortKey key{static_cast<std::uint8_t>(column), !forwards};
    // Only the front key is checked here, because clicking a column other than ID leaves the ID
    // key behind it.
    EXPECT_TRUE(runMessagesUntil([&] { return table.GetSortKeys().front() == key; }));
}

TEST(LogView, CellTexts)
{
    // The time is built as a local time so that the expected "14:03:07" holds in any time zone. A
    // tm_isdst of -1 lets mktime work out daylight saving itself.
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 4;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    // Entry times are in milliseconds, so each case's time is seconds * 1000 plus its own
    // milliseconds. For example, 7 ms shows as "14:03:07:007", padded to three digits.
    const std::int64_t seconds = std::mktime(&local);

    struct Case
    {
        std::uint8_t level;
        std::int64_t milliseconds;
        const char* file;
        int line;
        std::int64_t number;
        std::vector<const char*> texts; // ID, Time, Type, Text, File, Line
    };
    const Case cases[] = {
        {50, 7, nullptr, -1, 5, {"5", "14:03:07:007", "Error", "text", "", ""}},
        {60, 45, "C:\\src\\Db.cpp", 0, 12, {"12", "14:03:07:045", "InternalError", "text", "Db.cpp", "0"}},
        {10,
         999,
         "/src/Pilot.cpp",
         310,
         1234567890123,
         {"1234567890123", "14:03:07:999", "Debug", "text", "Pilot.cpp", "310"}},
        {15,
         0,
         nullptr,
         -1,
         1,
         {"1", "14:03:07:000", "GetTypeAsString not implemented for Type with value 15", "text", "", ""}},
    };
    for (const auto& c : cases)
    {
        SLogDataEntry entry(Entry(c.level, "text", c.file, c.line), c.number);
        entry.time = seconds * 1000 + c.milliseconds;
        // Columns are numbered from 1, so column n is compared with texts[n - 1].
        for (int column = 1; column <= 6; ++column)
            EXPECT_EQ(juce::String(c.texts[static_cast<size_t>(column - 1)]),
                      CLogTable::GetCellText(entry, column))
                << int(c.level) << " column " << column;
    }
}

TEST(LogView, LevelColours)
{
    const juce::Colour info(0xff123456);
    // Only level 30 takes the passed-in colour (0xff123456). Every other level gets a fixed ARGB,
    // and level 15 falls on the same value as level 60.
    const std::pair<int, std::uint32_t> cases[] = {{10, 0xff008000}, {20, 0xff008b8b}, {30, 0xff123456},
                                                   {40, 0xffff8c00}, {50, 0xffff0000}, {60, 0xff8b0000},
                                                   {15, 0xff8b0000}};
    for (const auto& [level, argb] : cases)
        EXPECT_EQ(argb, CLogTable::GetLevelColour(level, info).getARGB()) << level;
}

TEST(LogView, ComparisonKeyByKey)
{
    // The records are built to tie: error and internal differ only in the case of their texts,
    // internal and warning share time 2000, and debug's line is negative.
    SLogDataEntry info(Entry(30, "beta"), 1), error(Entry(50, "Alpha"), 2), internal(Entry(60, "alpha"), 3),
        warning(Entry(40, "gamma", "b.cpp", 7), 4), debug(Entry(10, "Beta", "A.cpp", -3), 5);
    info.time = 1000;
    error.time = 3000;
    internal.time = 2000;
    warning.time = 2000;
    debug.time = 500;
    using Key = CLogTable::SortKey;
    struct Case
    {
        const SLogDataEntry* a;
        const SLogDataEntry* b;
        std::deque<Key> keys;
        bool aFirst;
    };
    // For example, in row 8 info ("beta") and debug ("Beta") tie on text, so ID ascending decides,
    // and 1 < 5 puts info first. In row 5 Compare returns false for a tie that no later key
    // breaks, so it is a strict ordering.
    const Case cases[] = {
        {&info, &error, {{1, false}}, true},
        {&info, &error, {{1, true}}, false},
        {&error, &info, {{3, false}}, true},     // "Error" < "Info"
        {&internal, &info, {{3, false}}, false}, // "InternalError" > "Info"
        {&debug, &error, {{3, false}}, true},
        {&error, &internal, {{4, false}}, false}, // equal ignoring case, no further key
        {&error, &internal, {{4, false}, {1, true}}, false},
        {&internal, &error, {{4, false}, {1, true}}, true}, // tie broken by ID descending
        {&info, &debug, {{4, false}, {1, false}}, true},
        {&internal, &warning, {{2, false}, {1, false}}, true},
        {&debug, &warning, {{5, false}}, true},            // "A.cpp" < "b.cpp" ignoring case
        {&debug, &warning, {{6, false}}, true},            // -3 < 7 as signed numbers
        {&debug, &warning, {{9, false}, {1, true}}, true}, // unknown column skipped
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].aFirst, CLogTable::Compare(*cases[i].a, *cases[i].b, cases[i].keys))
            << "case " << i;
}

TEST(LogView, HeaderClicksLeaveTheClickedColumnBeforeTheIdKey)
{
    Nelvo::CLogData log(1, 10);
    // The texts mix cases, so that "C" and "c" tie when text is compared ignoring case.
    for (const char* text : {"b", "C", "a", "c"})
        Add(log, 30, text);
    CLogTable table(log, 0, false);
    using Key = CLogTable::SortKey;
    // With no clicks the table sorts by ID descending alone, which puts the newest record first.
    EXPECT_EQ(std::deque<Key>({{1, true}}), table.GetSortKeys());
    EXPECT_EQ(std::vector<std::int64_t>({4, 3, 2, 1}), ShownNumbers(table));

    ClickHeader(table, 2, true); // "Time"
    EXPECT_EQ(std::deque<Key>({{2, false}, {1, true}}), table.GetSortKeys());
    // A second click on another column replaces the first clicked key instead of stacking on it.
    // Text order gives a(3), b(1), then the C/c tie, which ID descending orders as 4 and then 2.
    ClickHeader(table, 4, true); // then "Text": by text, then by number descending
    EXPECT_EQ(std::deque<Key>({{4, false}, {1, true}}), table.GetSortKeys());
    EXPECT_EQ(std::vector<std::int64_t>({3, 1, 4, 2}), ShownNumbers(table));
    // Reversing the text leaves the tie-break as it was, so c(4) still comes before C(2).
    ClickHeader(table, 4, false); // "Text" again: only the text order turns
    EXPECT_EQ(std::deque<Key>({{4, true}, {1, true}}), table.GetSortKeys());
    EXPECT_EQ(std::vector<std::int64_t>({4, 2, 1, 3}), ShownNumbers(table));
    // A click on ID drops the other key entirely, because ID alone already gives a full order.
    ClickHeader(table, 1, true); // "ID" ascending
    EXPECT_EQ(std::deque<Key>({{1, false}}), table.GetSortKeys());
    EXPECT_EQ(std::vector<std::int64_t>({1, 2, 3, 4}), ShownNumbers(table));
}

TEST(LogView, NewRecordsGoToTheRightEndOrAreSorted)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> clicks; // header clicks: column, forwards
        std::vector<std::int64_t> expected;
    };
    // Records 1 to 5 hold the texts b, e, d, a and c, so sorting by text gives a(4), b(1), c(5),
    // d(3), e(2).
    const Case cases[] = {
        {"ID descending: newest first", {}, {5, 4, 3, 2, 1}},
        {"ID ascending: appended", {{1, true}}, {1, 2, 3, 4, 5}},
        {"by text: sorted again", {{4, true}}, {4, 1, 5, 3, 2}},
    };
    for (const auto& c : cases)
    {
        Nelvo::CLogData log(1, 10);
        Add(log, 30, "b");
        Add(log, 30, "e");
        CLogTable table(log, 0, false);
        for (const auto& [column, forwards] : c.clicks)
            ClickHeader(table, column, forwards);
        Add(log, 30, "d");
        Add(log, 30, "a");
        Add(log, 30, "c");
        Deliver(table, log);
        EXPECT_EQ(c.expected, ShownNumbers(table)) << c.name;
        // The row count is checked as well as the shown numbers, so a record shown twice or
        // dropped would be caught.
        EXPECT_EQ(5, table.getNumRows()) << c.name;
        EXPECT_EQ(5, table.GetLastTakenNumber()) << c.name;
    }
}

TEST(LogView, VerboseHiddenUntilChosenErrorsAlwaysShown)
{
    Nelvo::CLogData log(1, 10);
    Add(log, 30, "info");
    // Level 20 is the verbose level, and the table hides it until it is toggled.
    Add(log, 20, "verbose");
    Add(log, 50, "error");
    CLogTable table(log, 0, false);
    ClickHeader(table, 1, true); // ascending
    EXPECT_EQ(std::vector<std::int64_t>({1, 3}), ShownNumbers(table));
    Add(log, 20, "verbose 2");
    Deliver(table, log);
    // A verbose record that arrives while hidden is still taken, and it appears later once its
    // level is shown again.
    EXPECT_EQ(std::vector<std::int64_t>({1, 3}), ShownNumbers(table));

    // Toggling re-filters in place: records 2 and 4 fall into their ascending positions among the
    // others.
    table.ToggleLevel(20); // "Show verbose messages": listed in the current order
    EXPECT_EQ(std::vector<std::int64_t>({1, 2, 3, 4}), ShownNumbers(table));
    table.ToggleLevel(30);
    EXPECT_EQ(std::vector<std::int64_t>({2, 3, 4}), ShownNumbers(table));
    // Toggling 50 or 60 changes nothing, and 7 is ignored. Afterwards the hidden set holds only
    // 30, which also confirms that 20 is no longer hidden.
    table.ToggleLevel(50); // cannot be hidden
    table.ToggleLevel(60);
    table.ToggleLevel(7); // not a level
    EXPECT_EQ(std::vector<std::int64_t>({2, 3, 4}), ShownNumbers(table));
    EXPECT_EQ(std::set<std::uint8_t>({30}), table.GetHiddenLevels());
}

TEST(LogView, SourceColumnsAppearForInternalErrorsAndDebugRecords)
{
    struct Case
    {
        std::uint8_t level;
        bool columns;
    };
    // Only levels 60 and 10 bring out the "File" and "Line" columns; 50 and 40 do not.
    const Case cases[] = {{60, true}, {10, true}, {50, false}, {40, false}};
    for (const auto& c : cases)
    {
        // A record can reveal the columns either from the records present when the table is built
        // or as it arrives later through the message loop.
        for (const bool atConstruction : {true, false})
        {
            Nelvo::CLogData log(1, 10);
            Add(log, 30, "info");
            if (atConstruction)
                Add(log, c.level, "x", "Db.cpp", 12);
            CLogTable table(log, 0, false);
            auto& header = table.GetTableListBox().getHeader();
            EXPECT_EQ(atConstruction && c.columns, header.isColumnVisible(CLogTable::fileColumn));
            if (!atConstruction)
            {
                Add(log, c.level, "x", "Db.cpp", 12);
                Deliver(table, log);
            }
            EXPECT_EQ(c.columns, header.isColumnVisible(CLogTable::fileColumn)) << int(c.level);
            EXPECT_EQ(c.columns, header.isColumnVisible(CLogTable::lineColumn)) << int(c.level);
        }
    }
}

TEST(LogView, UnseenWarningsByRecordNumber)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> levels; // records 1, 2, ...
        std::int64_t lastSeen;
        bool previousBlink;
        bool unseen;
    };
    // lastSeen is a record number. With lastSeen 2, the warning at record 2 counts as seen, while
    // an error at record 3 does not. previousBlink keeps the state unseen even when no record is
    // newer than lastSeen.
    const Case cases[] = {
        {"first view, a warning", {30, 40, 30}, 0, false, true},
        {"the warning was taken by the previous view", {30, 40, 30}, 2, false, false},
        {"a newer error", {30, 40, 50}, 2, false, true},
        {"still blinking from before", {30, 30}, 2, true, true},
        {"hidden verbose records do not make a seen warning unseen",
         {20, 20, 20, 40, 20, 20},
         6,
         false,
         false},
        {"nothing but infos", {30, 30, 30}, 0, false, false},
    };
    for (const auto& c : cases)
    {
        Nelvo::CLogData log(1, 10);
        for (const auto level : c.levels)
            Add(log, level, "x");
        // The view takes every record already in the log while it is being built, as the
        // last-taken check below confirms without any Deliver.
        CLogComponent view(log, c.lastSeen, c.previousBlink);
        EXPECT_EQ(c.unseen, view.GetTable().HasUnseenWarning()) << c.name;
        EXPECT_EQ(static_cast<std::int64_t>(c.levels.size()), view.GetTable().GetLastTakenNumber()) << c.name;
    }
}

TEST(LogView, AWarningShowsTheHiddenViewAnInfoDoesNot)
{
    Nelvo::CLogData log(1, 10);
    CLogComponent view(log, 0, false);
    juce::Component parent;
    // The view must have a parent before it can be hidden and then shown again. Hiding it also
    // hides its header.
    parent.addAndMakeVisible(view); // the picker's panel
    view.setVisible(false);
    EXPECT_FALSE(view.GetHeader().isVisible());

    // An info record is taken as a row but leaves the view hidden.
    Add(log, 30, "info");
    Deliver(view.GetTable(), log);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(1, view.GetTable().getNumRows());

    Add(log, 40, "warning");
    Deliver(view.GetTable(), log);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.GetHeader().isVisible());
    EXPECT_TRUE(view.GetTable().isVisible());
    // A warning that shows the view counts as seen at once.
    EXPECT_FALSE(view.GetTable().HasUnseenWarning()); // shown: seen

    // The hide happens through the message loop, so the test waits for it.
    view.GetHeader().triggerClick(); // a click on the header hides it
    EXPECT_TRUE(runMessagesUntil([&] { return !view.isVisible(); }));
    EXPECT_FALSE(view.GetTable().isVisible());

    // Once warnings are hidden, a new warning no longer brings the view back.
    view.GetTable().ToggleLevel(40); // warnings hidden: they do not show the view
    Add(log, 40, "warning 2");
    Deliver(view.GetTable(), log);
    EXPECT_FALSE(view.isVisible());
    parent.removeChildComponent(&view);
}

TEST(LogView, FourThreadsLogWhileTheViewTakesRecords)
{
    Nelvo::CLogData log(1, 10);
    CLogTable table(log, 0, false);
    // Four threads each log 300 records, 1200 in all.
    constexpr int perThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&log, t]
            {
                // Each thread's records 0, 7, 14 and so on are warnings, so the table ends with
                // unseen warnings.
                for (int i = 0; i < perThread; ++i)
                    log.Log(Entry(i % 7 == 0 ? 40 : 30, t % 2 == 0 ? "even" : "odd"));
            });
    // The table takes the records while the threads log; a lost one is a failure, not a hang.
    EXPECT_TRUE(runMessagesUntil([&] { return table.getNumRows() >= 4 * perThread; }));
    for (auto& thread : threads)
        thread.join();
    // Deliver runs after the joins so that no record is still on its way when the numbers are
    // read.
    Deliver(table, log);

    const auto numbers = ShownNumbers(table);
    ASSERT_EQ(static_cast<size_t>(4 * perThread), numbers.size());
    // Under the default ID-descending order, the rows must run from 1200 down to 1 with no gap or
    // duplicate, whatever way the threads interleaved.
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(static_cast<std::int64_t>(4 * perThread - i), numbers[i]) << i;
    EXPECT_TRUE(table.HasUnseenWarning());
}
} // namespace
