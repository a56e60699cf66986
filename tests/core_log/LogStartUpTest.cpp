/*
 * Follows plug-in instances through start-up and shutdown as logging sees them. Each instance
 * registers an in-memory log at Debug, logs during start-up, counts itself in and hands its log to
 * FinishInstanceStartUp, which starts the shared file logger for the first live instance. The file
 * receives each instance's start-up entries, Debug included, and after start-up the in-memory log
 * keeps only Verbose and above. The first live instance of a run empties the file, later ones
 * append to it, and the last one to go deletes the shared logger. A child process checks that
 * another process's logger on the same file keeps every line.
 */
#include "CFileLogger.h"
#include "ChildProcess.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "InstanceCounters.h"
#include "LogFunctions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace log_start_up_test
{
// A plug-in instance as far as logging goes: it numbers itself, logs during its start-up, counts
// itself in, replays its start-up entries and, when it is the first live one, starts the log file.
struct Instance
{
    // Declared before log, because the log is built with this number.
    std::uint16_t number = NextInstanceNumber();
    std::unique_ptr<Nelvo::CLogData> log = std::make_unique<Nelvo::CLogData>(number, SLogEntry::Debug);

    explicit Instance(const std::string& logFile)
    {
        CLoggerRegistry::Register(*log);
        // Dispatched directly at Debug; the log takes it because its minimum is still Debug during
        // start-up.
        CLoggerRegistry::Dispatch(SLogEntry(number, "start-up debug", SLogEntry::Debug));
        LogVerbose("start-up verbose", number);
        // The live count after this instance is counted in; 1 means it is the first live instance,
        // so it starts the file.
        const auto live = CountInstanceCreated();
        LogInfo("start-up info", number);
        Nelvo::CFileLogger::FinishInstanceStartUp(*log, live == 1, juce::File(logFile));
    }

    ~Instance()
    {
        // The last live instance deletes the shared file logger before counting itself out.
        // Resetting the log afterwards also unregisters it.
        if (gLiveInstanceCount == 1)
            Nelvo::CFileLogger::DeleteShared();
        CountInstanceDestroyed();
        log.reset();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : log->CopyRecordsAfter(0))
            texts.push_back(r.text.toStdString());
        return texts;
    }
};

// The file's lines without their clock, e.g. "3\tInfo\tstart-up info".
std::vector<std::string> FileLines(const std::string& path)
{
    juce::StringArray parts;
    parts.addLines(juce::String(nelvo::test::readWholeFile(path)));
    parts.removeEmptyStrings();
    std::vector<std::string> lines;
    for (const auto& p : parts)
        lines.push_back(p.fromFirstOccurrenceOf("\t", false, false).toStdString());
    return lines;
}

std::string Line(std::uint16_t instance, const char* level, const char* text)
{
    return std::to_string(instance) + "\t" + level + "\t" + text;
}

class LogStartUp : public ::testing::Test
{
protected:
    // An instance from another test still alive would change which instance counts as first.
    void SetUp() override { ASSERT_EQ(gLiveInstanceCount, 0); }
    nelvo::test::TempFolder folder;
    std::string logFile = folder.file("SynthVo.log");
};

TEST_F(LogStartUp, FirstInstanceWritesItsStartUpEntriesFirstAndKeepsVerboseAndAbove)
{
    Instance first(logFile);
    const auto n = first.number;
    ASSERT_NE(gFileLogger, nullptr);

    EXPECT_EQ(FileLines(logFile), (std::vector<std::string>{Line(n, "Debug", "start-up debug"),
                                                            Line(n, "Verbose", "start-up verbose"),
                                                            Line(n, "Info", "start-up info")}));
    // The Debug record is dropped from memory at the end of start-up and the minimum becomes
    // Verbose, so later Debug entries go only to the file.
    EXPECT_EQ(first.Texts(), (std::vector<std::string>{"start-up verbose", "start-up info"}));
    EXPECT_EQ(first.log->GetMinLevel(), SLogEntry::Verbose);

    // After start-up: Debug reaches only the file, Info both.
    CLoggerRegistry::Dispatch(SLogEntry(n, "later debug", SLogEntry::Debug));
    LogInfo("later info", n);
    EXPECT_EQ(first.Texts(), (std::vector<std::string>{"start-up verbose", "start-up info", "later info"}));
    const auto lines = FileLines(logFile);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], Line(n, "Debug", "later debug"));
    EXPECT_EQ(lines[4], Line(n, "Info", "later info"));
}

TEST_F(LogStartUp, NumbersStayUniqueAfterTheStartUpRemovedRecords)
{
    Instance first(logFile);
    LogInfo("after", first.number);
    const auto records = first.log->CopyRecordsAfter(0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_LT(records[0].Number, records[1].Number);
    EXPECT_LT(records[1].Number, records[2].Number);
    // Numbers are not reused after the Debug record was removed: the entry logged after start-up
    // sorts after the other two, and asking for the records after the second returns only it.
    EXPECT_EQ(first.log->CopyRecordsAfter(records[1].Number).size(), 1u);
}

TEST_F(LogStartUp, LaterInstanceLogsToTheSharedFileAsItGoes)
{
    Instance first(logFile);
    Instance second(logFile);
    // The second instance is not the first live one, so it appends its three start-up lines after
    // the first's instead of emptying the file.
    EXPECT_NE(second.number, first.number);

    const auto lines = FileLines(logFile);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], Line(second.number, "Debug", "start-up debug"));
    EXPECT_EQ(lines[4], Line(second.number, "Verbose", "start-up verbose"));
    EXPECT_EQ(lines[5], Line(second.number, "Info", "start-up info"));
    EXPECT_EQ(second.Texts(), (std::vector<std::string>{"start-up verbose", "start-up info"}));
}

TEST_F(LogStartUp, NextFirstInstanceEmptiesTheFile)
{
    {
        Instance first(logFile);
        Instance second(logFile);
        LogError("from the first run", first.number);
    }
    // The last instance to go deleted the shared logger, and instance 1 is registered with
    // nothing.
    EXPECT_EQ(gFileLogger, nullptr);
    EXPECT_FALSE(LogError("between runs", 1)); // nothing registered any more

    Instance third(logFile);
    // third is the first live instance of a new run, so the earlier run's lines are gone.
    EXPECT_EQ(FileLines(logFile), (std::vector<std::string>{Line(third.number, "Debug", "start-up debug"),
                                                            Line(third.number, "Verbose", "start-up verbose"),
                                                            Line(third.number, "Info", "start-up info")}));
}

// A host's scan in another process: opens its own logger on the file args[0], logs, reports,
// waits for its release, logs again and ends.
const nelvo::test::ChildRole scanner("LogStartUp.Scanner",
                                     [](const std::vector<std::string>& args)
                                     {
                                         Nelvo::CFileLogger logger;
                                         const bool ok = logger.Open(juce::File(args.at(0)))
                                                         && logger.Log(SLogEntry(900, "scan opened", SLogEntry::Info));
                                         nelvo::test::childReport('x');
                                         nelvo::test::childAwaitRelease();
                                         const bool again = logger.Log(SLogEntry(900, "scan closing", SLogEntry::Info));
                                         logger.Close();
                                         // Exits 0 only if the opening and both writes succeeded.
                                         // The 'x' report is sent either way, so the test's wait
                                         // for it always ends.
                                         return ok && again ? 0 : 1;
                                     });

// A host scans plug-ins in another process, which loads the same library and opens the same log
// file while an instance runs here (or ran first): neither empties the other's lines, and no line
// lands past the end the other left (a hole of zero bytes).
TEST_F(LogStartUp, AnotherProcessWithTheSameFileKeepsEveryLine)
{
    // Runs once with this process opening the file first and once with the other process first.
    for (const bool otherFirst : {false, true})
    {
        SCOPED_TRACE(otherFirst ? "the other process opens first" : "this process opens first");
        std::filesystem::remove(logFile);
        std::unique_ptr<Instance> first;
        if (!otherFirst)
        {
            first = std::make_unique<Instance>(logFile);
            LogInfo("before the scan", first->number);
        }

        // The other process opens its own logger on the file, logs, tells us, waits until we have
        // logged, logs again and ends.
        nelvo::test::ChildProcess scanner("LogStartUp.Scanner", {logFile});
        char byte = 0;
        ASSERT_TRUE(scanner.awaitReport(byte)) << scanner.waitForEnd(0);

        if (otherFirst)
            first = std::make_unique<Instance>(logFile);
        LogInfo("during the scan", first->number);
        scanner.release();
        ASSERT_EQ(scanner.waitForEnd(), "exit 0");
        LogInfo("after the scan", first->number);

        const auto content = nelvo::test::readWholeFile(logFile);
        // A zero byte would show that a write landed past the end the other process left.
        EXPECT_EQ(content.find('\0'), std::string::npos) << "zero bytes in the log";
        const auto n = first->number;
        std::vector<std::string> expected{Line(n, "Debug", "start-up debug"), Line(n, "Verbose", "start-up verbose"),
                                          Line(n, "Info", "start-up info")};
        // When the other process opened first, "scan opened" comes before this instance's three
        // start-up lines. Otherwise it follows "before the scan". The lines written during and
        // after the scan follow in the order they were logged.
        if (otherFirst)
            expected.insert(expected.begin(), Line(900, "Info", "scan opened"));
        else
        {
            expected.push_back(Line(n, "Info", "before the scan"));
            expected.push_back(Line(900, "Info", "scan opened"));
        }
        expected.push_back(Line(n, "Info", "during the scan"));
        expected.push_back(Line(900, "Info", "scan closing"));
        expected.push_back(Line(n, "Info", "after the scan"));
        EXPECT_EQ(FileLines(logFile), expected);
        first.reset();
    }
}

TEST_F(LogStartUp, UnopenableLogFileLeavesTheInMemoryLogsWorking)
{
    // The folder does not exist, so the shared file logger is created but stays closed.
    Instance first(folder.file("no-such-folder/SynthVo.log"));
    ASSERT_NE(gFileLogger, nullptr);
    EXPECT_FALSE(gFileLogger->IsOpen());

    EXPECT_TRUE(LogVerbose("v", first.number));
    EXPECT_TRUE(LogInfo("i", first.number));
    EXPECT_TRUE(LogWarning("w", first.number));
    EXPECT_TRUE(LogError("e", first.number));
    EXPECT_TRUE(LogInternalError("ie", first.number, __FILE__, __LINE__));
    // Neither the closed file logger nor the log at Verbose takes Debug, so Dispatch returns
    // false.
    EXPECT_FALSE(CLoggerRegistry::Dispatch(SLogEntry(first.number, "debug", SLogEntry::Debug)));
    // Seven records: the two start-up ones kept (Verbose and Info) plus the five logged here.
    EXPECT_EQ(first.log->GetCount(), 7u);
}

TEST(InstanceNumbers, RiseFromOneAndNeverGiveTheFileLoggersZero)
{
    // The counters are globals shared with other tests, so both are saved here and restored at the
    // end.
    const auto saved = gInstanceCounter;
    const auto savedLive = gLiveInstanceCount;

    gInstanceCounter = 0;
    // NextInstanceNumber only previews the number; CountInstanceCreated stores it in
    // gInstanceCounter, so the next preview is 2.
    EXPECT_EQ(NextInstanceNumber(), 1);
    EXPECT_EQ(CountInstanceCreated(), savedLive + 1);
    EXPECT_EQ(gInstanceCounter, 1);
    EXPECT_EQ(NextInstanceNumber(), 2);

    gInstanceCounter = 0xfffe;
    // From 0xfffe the preview is 0xffff. Once that is stored, the next preview wraps to 1, never
    // 0.
    EXPECT_EQ(NextInstanceNumber(), 0xffff);
    CountInstanceCreated();
    EXPECT_EQ(gInstanceCounter, 0xffff);
    EXPECT_EQ(NextInstanceNumber(), 1);
    CountInstanceCreated();
    EXPECT_EQ(gInstanceCounter, 1);
    EXPECT_EQ(NextInstanceNumber(), 2);

    // Three creations raised the live count by three. Each CountInstanceDestroyed returns the
    // count after its decrement, so the first gives savedLive + 2.
    EXPECT_EQ(CountInstanceDestroyed(), savedLive + 2);
    CountInstanceDestroyed();
    CountInstanceDestroyed();
    EXPECT_EQ(gLiveInstanceCount, savedLive);
    gInstanceCounter = saved;
}
} // namespace log_start_up_test
