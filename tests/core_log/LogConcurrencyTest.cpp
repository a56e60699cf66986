/*
 * Drives one in-memory log from several threads at once through the global registry and the log
 * functions. Writers add entries, one reader walks the records after the last number it saw and
 * also copies them, and another thread keeps adding and removing a listener. The second test holds
 * a record pointer while thousands of entries follow, checking that records never move and that
 * numbering starts at 1.
 */
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "LogFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct CountingListener : Nelvo::ILoggerListener
{
    std::atomic<int> calls{0};
    // Writer threads call this at the same time, so the count is atomic.
    void logEntryAdded(const SLogEntry&) override { ++calls; }
};

TEST(LogConcurrency, WritersOnSeveralThreadsWhileAReaderTakesRecordsAfterItsLastNumber)
{
    constexpr int writers = 4;
    constexpr int perWriter = 2000;
    constexpr std::uint16_t instance = 601;

    Nelvo::CLogData log(instance, SLogEntry::Verbose);
    CLoggerRegistry::Register(log);
    CountingListener steady, flapping;
    log.AddListener(&steady);

    std::atomic<bool> writing{true};
    std::vector<std::string> readerFaults;
    std::int64_t readerLast = 0;
    std::thread reader(
        [&]
        {
            // Takes the records added since its last read, as the log view does after each message.
            std::int64_t copiedLast = 0;
            // The flag is read before the records, so the pass after writing ends still collects
            // every record added before the writers were joined.
            for (bool more = true; more;)
            {
                more = writing.load();
                for (const auto* record : log.GetRecordsAfter(readerLast))
                {
                    // Numbers run from 1 without gaps, so each record must follow the last one
                    // seen.
                    if (record->Number != readerLast + 1)
                        readerFaults.push_back("gap after " + std::to_string(readerLast));
                    if (!record->text.startsWith("w"))
                        readerFaults.push_back("bad text at " + std::to_string(record->Number));
                    readerLast = record->Number;
                }
                // Copies are taken alongside the pointers so that CopyRecordsAfter also runs while
                // writers add; only the last copied number is kept.
                const auto copies = log.CopyRecordsAfter(copiedLast);
                if (!copies.empty())
                    copiedLast = copies.back().Number;
            }
        });
    std::thread flapper(
        [&]
        {
            while (writing.load())
            {
                log.AddListener(&flapping);
                log.RemoveListener(&flapping);
            }
        });

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back(
            [w]
            {
                for (int i = 0; i < perWriter; ++i)
                    LogInfo(("w" + std::to_string(w) + " " + std::to_string(i)).c_str(), instance);
            });
    for (auto& t : threads)
        t.join();
    writing = false;
    reader.join();
    flapper.join();
    CLoggerRegistry::Unregister(log);

    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // on a non-empty list.
    EXPECT_TRUE(readerFaults.empty()) << readerFaults.front();
    EXPECT_EQ(readerLast, writers * perWriter);
    // Each of the 4 × 2000 = 8000 entries reaches the listener that stays attached once, whatever
    // the flapping listener does.
    EXPECT_EQ(steady.calls.load(), writers * perWriter);

    // Every writer's entries are all there, in the order it wrote them.
    const auto records = log.CopyRecordsAfter(0);
    ASSERT_EQ(records.size(), static_cast<size_t>(writers * perWriter));
    std::map<int, int> nextOf;
    for (const auto& r : records)
    {
        // A text such as "w3 17" gives writer 3 from the digits after the "w" and index 17 from
        // after the space; each writer's indices must come as 0, 1, 2 and so on in record order.
        const auto writer = r.text.substring(1).getIntValue();
        const auto index = r.text.fromFirstOccurrenceOf(" ", false, false).getIntValue();
        EXPECT_EQ(index, nextOf[writer]++);
    }
}

TEST(LogConcurrency, RecordPointersStayValidWhileTheLogGrows)
{
    Nelvo::CLogData log(602, SLogEntry::Verbose);
    CLoggerRegistry::Register(log);
    LogInfo("first", 602);
    const auto* first = log.GetRecordsAfter(0).front();
    for (int i = 0; i < 10000; ++i)
        LogVerbose("more", 602);
    EXPECT_EQ(first->text, "first");
    EXPECT_EQ(first->Number, 1);
    // The log hands out the same address for record 1 after 10000 more entries, and the last
    // number is 10001.
    EXPECT_EQ(log.GetRecordsAfter(0).front(), first);
    EXPECT_EQ(log.GetLastNumber(), 10001);
}
} // namespace
