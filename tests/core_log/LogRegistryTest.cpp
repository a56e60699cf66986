/*
 * Tests the global registry, which routes each entry by instance number to that instance's
 * in-memory log and to a registered file logger. It also tests the log functions that build
 * entries, and how an in-memory log tells its listeners and its action listeners. Dispatch returns
 * whether any logger took the entry. An in-memory log takes only entries at or above its minimum
 * level, while the file logger takes every level and every instance. The listener tests use a
 * shared call list to check the order of calls and what happens when a listener adds or removes
 * listeners during the walk.
 */
#include "CFileLogger.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "LogFunctions.h"
#include "MessagePump.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Texts(const Nelvo::CLogData& log)
{
    std::vector<std::string> texts;
    for (const auto& r : log.CopyRecordsAfter(0))
        texts.push_back(r.text.toStdString());
    return texts;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    juce::StringArray parts;
    parts.addLines(juce::String(nelvo::test::readWholeFile(path)));
    // The file ends with a newline, so addLines leaves an empty last part, which is dropped here.
    parts.removeEmptyStrings();
    for (const auto& p : parts)
        lines.push_back(p.fromFirstOccurrenceOf("\t", false, false).toStdString()); // without the clock
    return lines;
}

// Registers a file logger on a temporary file for the life of the test.
struct RegisteredFileLogger
{
    nelvo::test::TempFolder folder;
    // path is built from folder, so folder must stay declared first. The destructor unregisters
    // the logger before the logger and the folder are destroyed.
    std::string path = folder.file("Test.log");
    Nelvo::CFileLogger logger;
    RegisteredFileLogger()
    {
        EXPECT_TRUE(logger.Open(juce::File(path)));
        CLoggerRegistry::Register(logger);
    }
    ~RegisteredFileLogger() { CLoggerRegistry::Unregister(logger); }
};

TEST(LoggerRegistry, OffersEachEntryToTheFileLoggerAndToItsOwnInstanceByLevel)
{
    RegisteredFileLogger file;
    Nelvo::CLogData own(501, SLogEntry::Verbose);
    Nelvo::CLogData other(502, SLogEntry::Verbose);
    CLoggerRegistry::Register(own);
    CLoggerRegistry::Register(other);

    // Debug (10) and the unnamed level 15 fall below the Verbose minimum of 501's log. The file
    // logger still takes them, so Dispatch returns true, and only "info" stays in memory.
    EXPECT_TRUE(CLoggerRegistry::Dispatch(SLogEntry(501, "debug", SLogEntry::Debug)));
    EXPECT_TRUE(CLoggerRegistry::Dispatch(SLogEntry(501, "odd", 15)));
    EXPECT_TRUE(LogInfo("info", 501));
    EXPECT_TRUE(LogWarning("other's", 502));

    EXPECT_EQ(Texts(own), (std::vector<std::string>{"info"}));
    EXPECT_EQ(Texts(other), (std::vector<std::string>{"other's"}));
    EXPECT_EQ(FileLines(file.path),
              (std::vector<std::string>{"501\tDebug\tdebug",
                                        "501\tGetTypeAsString not implemented for Type with value 15\todd",
                                        "501\tInfo\tinfo", "502\tWarning\tother's"}));
}

TEST(LoggerRegistry, WithoutAFileLoggerOnlyTheOwnInstanceTakesEntries)
{
    Nelvo::CLogData own(511, SLogEntry::Verbose);
    EXPECT_FALSE(LogInfo("nobody listens", 511)); // not registered yet: nothing takes it
    CLoggerRegistry::Register(own);

    EXPECT_TRUE(LogVerbose("verbose", 511));
    // With no file logger, an entry below the minimum reaches nobody and Dispatch returns false.
    // So does an entry for an instance that has no log.
    EXPECT_FALSE(CLoggerRegistry::Dispatch(SLogEntry(511, "too low", SLogEntry::Debug)));
    EXPECT_FALSE(LogError("unknown instance", 512));
    EXPECT_EQ(Texts(own), (std::vector<std::string>{"verbose"}));
}

TEST(LoggerRegistry, RegisterReplacesAndUnregisterRemovesWhicheverLoggerHoldsTheId)
{
    Nelvo::CLogData first(521, SLogEntry::Debug);
    Nelvo::CLogData second(521, SLogEntry::Debug);
    CLoggerRegistry::Register(first);
    // The registry keeps one logger per instance number, so the second registration replaces the
    // first.
    CLoggerRegistry::Register(second);
    LogInfo("to the second", 521);
    EXPECT_EQ(first.GetCount(), 0u);
    EXPECT_EQ(second.GetCount(), 1u);

    CLoggerRegistry::Unregister(first); // the entry holds the second; it goes all the same
    EXPECT_FALSE(LogInfo("to nobody", 521));
    EXPECT_EQ(second.GetCount(), 1u);
}

TEST(LoggerRegistry, DeletedInMemoryLogIsUnregistered)
{
    {
        Nelvo::CLogData log(531, SLogEntry::Debug);
        CLoggerRegistry::Register(log);
        EXPECT_TRUE(LogInfo("kept", 531));
    }
    // Destroying the log removed its registry entry, so nothing takes this entry.
    EXPECT_FALSE(LogInfo("after deletion", 531));
}

TEST(LogFunctions, BuildEntriesWithTheirLevelsAndSourcePositions)
{
    Nelvo::CLogData log(541, SLogEntry::Debug);
    CLoggerRegistry::Register(log);
    LogVerbose("v", 541);
    LogInfo("i", 541);
    LogWarning("w", 541);
    LogError("e", 541);
    LogInternalError("ie", 541, "/src/Core/Plugin/NelvoProcessor.cpp", 77);

    const auto records = log.CopyRecordsAfter(0);
    ASSERT_EQ(records.size(), 5u);
    const int levels[] = {20, 30, 40, 50, 60};
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].level, levels[i]);
        EXPECT_EQ(records[i].instance, 541);
        EXPECT_EQ(records[i].Number, static_cast<std::int64_t>(i + 1));
    }
    // An entry logged without a source position keeps an empty file and line -1; a given path is
    // cut to its file name.
    EXPECT_EQ(records[0].file, "");
    EXPECT_EQ(records[0].line, -1);
    EXPECT_EQ(records[4].file, "NelvoProcessor.cpp");
    EXPECT_EQ(records[4].line, 77);

    const auto now = juce::Time::currentTimeMillis();
    EXPECT_LE(records[4].time, now);
    // The time is taken from the clock when the entry is made, so it lies within the last minute.
    EXPECT_GT(records[4].time, now - 60'000);
}

// Listeners record their calls into a shared list and may change the logger's listeners.
struct Listener : Nelvo::ILoggerListener
{
    std::string name;
    std::vector<std::string>& calls;
    // An optional hook, run after the call is recorded, that lets a listener change the log's
    // listeners during the walk.
    std::function<void()> during;
    Listener(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(c) {}
    void logEntryAdded(const SLogEntry& entry) override
    {
        calls.push_back(name + ":" + entry.text.toStdString());
        if (during)
            during();
    }
};

struct ListenerCase
{
    const char* name;
    // Which listener (0 = A, 1 = B, 2 = C; added in that order) removes which during its call.
    int remover;
    int removed;
    std::vector<std::string> firstEntry;
    std::vector<std::string> secondEntry;
};

// Listeners are walked from the newest to the oldest: C, B, A. A removed listener that has not
// been called yet is skipped; in LastRemovesFirst, C removes A before A's turn, so entry 1 reaches
// only C and B. A removed listener that was already called is simply absent from entry 2, as in
// MiddleRemovesLastAlreadyCalled.
const ListenerCase listenerCases[] = {
    {"NoRemoval", -1, -1, {"C:1", "B:1", "A:1"}, {"C:2", "B:2", "A:2"}},
    {"LastRemovesItself", 2, 2, {"C:1", "B:1", "A:1"}, {"B:2", "A:2"}},
    {"MiddleRemovesItself", 1, 1, {"C:1", "B:1", "A:1"}, {"C:2", "A:2"}},
    {"FirstRemovesItself", 0, 0, {"C:1", "B:1", "A:1"}, {"C:2", "B:2"}},
    {"LastRemovesFirst", 2, 0, {"C:1", "B:1"}, {"C:2", "B:2"}},
    {"LastRemovesMiddle", 2, 1, {"C:1", "A:1"}, {"C:2", "A:2"}},
    {"MiddleRemovesLastAlreadyCalled", 1, 2, {"C:1", "B:1", "A:1"}, {"B:2", "A:2"}},
    {"FirstRemovesLast", 0, 2, {"C:1", "B:1", "A:1"}, {"B:2", "A:2"}},
};

class ListenerWalk : public ::testing::TestWithParam<ListenerCase>
{
};

TEST_P(ListenerWalk, CallsFromLastToFirstAndSkipsRemovedListeners)
{
    const auto& c = GetParam();
    std::vector<std::string> calls;
    Listener a("A", calls), b("B", calls), c3("C", calls);
    Listener* listeners[] = {&a, &b, &c3};

    Nelvo::CLogData log(551, SLogEntry::Verbose);
    for (auto* l : listeners)
        log.AddListener(l);
    log.AddListener(&b); // already present: not added twice
    bool done = false;
    if (c.remover >= 0)
    {
        auto* removed = listeners[c.removed];
        // done limits the removal to the first call, so the second entry shows only its effect.
        listeners[c.remover]->during = [&log, removed, &done]
        {
            if (!done)
                log.RemoveListener(removed);
            done = true;
        };
    }
    CLoggerRegistry::Register(log);

    LogInfo("1", 551);
    EXPECT_EQ(calls, c.firstEntry);
    calls.clear();
    LogInfo("2", 551);
    EXPECT_EQ(calls, c.secondEntry);
    calls.clear();

    // Entries the logger does not take reach no listener.
    CLoggerRegistry::Dispatch(SLogEntry(551, "below", SLogEntry::Debug));
    // Debug is below the log's Verbose minimum, so the log does not take it and no listener runs.
    EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerWalk, ::testing::ValuesIn(listenerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The logger follows the one rule for listener lists: a listener added while the others are
// told hears from the next entry on.
TEST(ListenerWalkAdded, AListenerAddedDuringTheWalkIsToldFromTheNextEntry)
{
    std::vector<std::string> calls;
    Listener a("A", calls), b("B", calls), d("D", calls);
    Nelvo::CLogData log(552, SLogEntry::Verbose);
    log.AddListener(&a);
    log.AddListener(&b);
    b.during = [&log, &d] { log.AddListener(&d); };
    CLoggerRegistry::Register(log);

    LogInfo("1", 552);
    // D, added while B runs, is not called for entry 1. As the newest listener it is called first
    // for entry 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"B:1", "A:1"}));
    calls.clear();
    LogInfo("2", 552);
    EXPECT_EQ(calls, (std::vector<std::string>{"D:2", "B:2", "A:2"}));
}

TEST(ListenerWalkFileLogger, FileLoggerListenersAreToldToo)
{
    RegisteredFileLogger file;
    std::vector<std::string> calls;
    Listener l("F", calls);
    file.logger.AddListener(&l);
    LogError("e", 561); // no logger for 561; the file logger takes it
    EXPECT_EQ(calls, (std::vector<std::string>{"F:e"}));
    file.logger.RemoveListener(&l);
}
} // namespace

namespace
{
// Collects the action messages it receives, in the order they arrive.
struct MessageCatcher : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
};

TEST(InMemoryLog, AnnouncesEachNewRecordOnTheMessageThread)
{
    Nelvo::CLogData log(571, SLogEntry::Verbose);
    CLoggerRegistry::Register(log);
    MessageCatcher catcher;
    log.AddActionListener(&catcher);

    std::thread([] { LogWarning("from a worker", 571); }).join();
    LogInfo("from the message thread", 571);
    EXPECT_TRUE(catcher.messages.isEmpty()); // delivered later, not during the call

    // runMessagesUntil runs the message loop until the predicate holds. One "LogDataAdded" arrives
    // per record, including the record added on a worker thread.
    EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return catcher.messages.size() >= 2; }));
    EXPECT_EQ(catcher.messages, juce::StringArray({"LogDataAdded", "LogDataAdded"}));
    log.RemoveActionListener(&catcher);
}
} // namespace
