// Instances of the wrapper that share one presets file and import at once: banks of a plug-in
// whose program change is slow, and presets written meanwhile. Each instance is a process of its
// own, as in a host that runs every plug-in in its own process, or in several hosts.
#include "ChildProcess.h"
#include "DbTransaction.h"
#include "FxImages.h"
#include "ImportDb.h"
#include "JuceHost.h"
#include "LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace concurrent_bank_import_test
{
constexpr std::uint16_t instance = 37;
constexpr const char* keyText = "test@ABCD";

// The presets file args[0] opened as an instance of the wrapper would: with its current user.
bool OpenShared(Nelvo::NelvoDb& db)
{
    DbError error;
    if (db.Open(keyText, {}, error) && db.SelectCurrentUser("tester", "machine", "DE", error))
        return true;
    std::fprintf(stderr, "opening: %s\n", error.ToString().c_str());
    return false;
}

// A child's exit code: 0 when it did its work, else 2 with what it logged on stderr (the parent
// shows it beside the failure).
int Ended(bool done, const LogCapture& log)
{
    if (done)
        return 0;
    for (const auto& entry : log.entries)
        std::fprintf(stderr, "child %d logged: %s\n", static_cast<int>(::getpid()), entry.text.toRawUTF8());
    return 2;
}

// An item run as an import job runs it: one whose presets file another instance held (for
// longer than the busy time-out) runs again a moment later, for up to the job's wait for an item.
// Returns the item's result; the longest single run goes to longestMs when given.
bool RunAsAJobItem(const std::function<bool(Nelvo::SImportItemFindings&)>& item, double* longestMs = nullptr)
{
    using Clock = std::chrono::steady_clock;
    const auto taken = Clock::now();
    for (;;)
    {
        Nelvo::SImportItemFindings findings;
        const auto start = Clock::now();
        const bool done = item(findings);
        if (longestMs != nullptr)
            *longestMs =
                std::max(*longestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (done || !findings.fileBusy)
            return done;
        if (Clock::now() - taken > std::chrono::seconds(60))
        {
            std::fprintf(stderr, "child %d gave up: %s\n", static_cast<int>(::getpid()),
                         findings.busyFailure.toRawUTF8());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// An instance that imports the internal bank of the plug-in args[1] under the name args[2]. It
// reports when it is ready and starts when the parent releases it. Exit 0 when the bank was
// imported.
const nelvo::test::ChildRole importsBank("ConcurrentBankImport.ImportsBank",
                                         [](const std::vector<std::string>& args)
                                         {
                                             nelvo::test::JuceHost host;
                                             LogCapture log{instance};
                                             juce::String loadError;
                                             auto plugin = host.load(args.at(1), loadError);
                                             Nelvo::NelvoDb db(args.at(0));
                                             if (plugin == nullptr || !OpenShared(db))
                                                 return 1;
                                             const NelvoPilot::SImportContext context{instance, &db};
                                             nelvo::test::childReport('r');
                                             nelvo::test::childAwaitRelease();
                                             std::int32_t programs = 0;
                                             const bool imported = RunAsAJobItem(
                                                 [&](Nelvo::SImportItemFindings& findings)
                                                 {
                                                     return NelvoPilot::ImportInternalBank(
                                                         &context, plugin.get(), 0, false, -1, args.at(2),
                                                         &programs, &findings);
                                                 });
                                             return Ended(imported && programs == 128, log);
                                         });

// An instance whose user imports preset after preset (each new, so each one writes) until the
// file args[1] exists. Exit 0 when every preset was imported.
const nelvo::test::ChildRole
    importsPresets("ConcurrentBankImport.ImportsPresets",
                   [](const std::vector<std::string>& args)
                   {
                       juce::ScopedJuceInitialiser_GUI juce;
                       LogCapture log{instance};
                       Nelvo::NelvoDb db(args.at(0));
                       if (!OpenShared(db))
                           return 1;
                       const NelvoPilot::SImportContext context{instance, &db};
                       const juce::File stop(args.at(1));
                       nelvo::test::childReport('r');
                       nelvo::test::childAwaitRelease();
                       for (int item = 0; !stop.exists(); ++item)
                       {
                           const auto bytes = fximages::parameterPreset(
                               0x41424344, "Written meanwhile", {static_cast<float>(item), -1.0f, 0.5f});
                           juce::MemoryBlock image(bytes.data(), bytes.size());
                           if (!RunAsAJobItem(
                                   [&](Nelvo::SImportItemFindings& findings)
                                   {
                                       return NelvoPilot::ImportBankOrPresetDataIntoDb(
                                           &context, 0, false, -1, nullptr, db.CurrentUser.ID, 1, 0, 0, {},
                                           "Preset " + juce::String(item), &image, false, &findings);
                                   }))
                               return Ended(false, log);
                       }
                       return 0;
                   });

// An instance that holds the presets file args[0] in a write transaction from its report until
// the parent releases it, then commits.
const nelvo::test::ChildRole holdsTheFile("ConcurrentBankImport.HoldsTheFile",
                                          [](const std::vector<std::string>& args)
                                          {
                                              juce::ScopedJuceInitialiser_GUI juce;
                                              Nelvo::NelvoDb db(args.at(0));
                                              if (!OpenShared(db))
                                                  return 1;
                                              Nelvo::DbTransaction transaction(db);
                                              DbError error;
                                              if (!transaction.Begin(error)
                                                  || !db.Execute("UPDATE Users SET DisplayName=DisplayName",
                                                                 error))
                                                  return 2;
                                              nelvo::test::childReport('r');
                                              nelvo::test::childAwaitRelease();
                                              return transaction.Commit(error) ? 0 : 3;
                                          });

// Another instance writes for longer than a moment (as its bank import does on a loaded
// machine): an edit of the user's answers busy after its moment, and so does an import, which
// logs nothing then: its job runs it again a moment later (the host's GUI thread never waits
// another instance's write out), and it gets in once the other's write is in.
TEST(ConcurrentBankImport, AnImportWaitsForAnotherInstancesLongWrite)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ImportDb store{instance};
    LogCapture log{instance};
    nelvo::test::ChildProcess other("ConcurrentBankImport.HoldsTheFile", {store.db->Path});
    char byte = 0;
    ASSERT_TRUE(other.awaitReport(byte)) << other.waitForEnd(0);

    const auto moment = std::chrono::milliseconds(Nelvo::Db::busyTimeoutMs);
    {
        Nelvo::DbTransaction edit(*store.db);
        DbError error;
        EXPECT_FALSE(edit.Begin(error));
        EXPECT_EQ(error.Code & 0xFF, 5 /* SQLITE_BUSY */) << error.ToString();
    }
    // The other instance's write goes on until the import's first run has returned (or, should
    // that run wait for the write, for five seconds past the import's moment).
    std::atomic<bool> firstRunReturned{false};
    std::atomic<bool> released{false};
    bool returnedWhileHeld = false;
    const auto start = std::chrono::steady_clock::now();
    std::thread releaser(
        [&]
        {
            while (!firstRunReturned && std::chrono::steady_clock::now() < start + moment + std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            released = true;
            other.release();
        });
    const auto bytes = fximages::parameterPreset(0x41424344, "Waited", {0.25f, -1.0f, 0.5f});
    juce::MemoryBlock image(bytes.data(), bytes.size());
    int runs = 0;
    juce::String busyFailure;
    double longestMs = 0.0;
    const bool imported = RunAsAJobItem(
        [&](Nelvo::SImportItemFindings& findings)
        {
            const bool done = NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, -1, nullptr,
                                                                       store.db->CurrentUser.ID, 1, 0, 0, {},
                                                                       "Waited", &image, false, &findings);
            if (++runs == 1)
            {
                returnedWhileHeld = !released && !done && findings.fileBusy;
                busyFailure = findings.busyFailure;
                firstRunReturned = true;
            }
            return done;
        },
        &longestMs);
    releaser.join();
    std::printf("longest single run of the import: %.0f ms in %d runs\n", longestMs, runs);
    EXPECT_TRUE(returnedWhileHeld) << "the import's first run waited for the other's write";
    EXPECT_THAT(busyFailure.toStdString(),
                ::testing::StartsWith("Failed to import preset 'Waited', because 'BeginTransaction' failed with "
                                      "the following error: "));
    EXPECT_LT(longestMs, 10000.0);
    EXPECT_TRUE(imported);
    EXPECT_GE(runs, 2);
    EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty()) << ::testing::PrintToString(log.TextsAt(SLogEntry::Error));
    EXPECT_EQ(other.waitForEnd(), "exit 0");
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Presets WHERE Name='Waited'"), 1);
}

// Three instances import the 128 programs of a plug-in that takes 20 ms for each program change
// (seconds per bank), a fourth imports presets all the while: nobody meets "database is locked",
// and every bank is whole.
TEST(ConcurrentBankImport, SlowBanksAndPresetsOfSeveralInstancesAllGetIn)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ImportDb store{instance};
    const std::string path = store.db->Path;
    const std::vector<std::string> banks{"First", "Second", "Third"};

    std::vector<std::unique_ptr<nelvo::test::ChildProcess>> children;
    for (const auto& bank : banks)
        children.push_back(std::make_unique<nelvo::test::ChildProcess>(
            "ConcurrentBankImport.ImportsBank",
            std::vector<std::string>{path, NELVO_FIXTURE_SLOW_PROGRAM, bank}));
    const std::string stop = (store.folder.path() / "stop").string();
    children.push_back(std::make_unique<nelvo::test::ChildProcess>("ConcurrentBankImport.ImportsPresets",
                                                                   std::vector<std::string>{path, stop}));
    for (auto& child : children)
    {
        char byte = 0;
        ASSERT_TRUE(child->awaitReport(byte)) << "an instance could not start: " << child->waitForEnd(0);
    }
    for (auto& child : children)
        child->release();
    for (std::size_t i = 0; i < banks.size(); ++i)
        EXPECT_EQ(children[i]->waitForEnd(), "exit 0") << "the import of bank " + banks[i];
    // The presets are imported until every bank import has ended.
    ASSERT_TRUE(juce::File(stop).create());
    EXPECT_EQ(children.back()->waitForEnd(), "exit 0") << "the preset import";

    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks"), 3);
    for (const auto& bank : banks)
        EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM BankPresets JOIN Banks ON Banks.ID=BankID WHERE Name='"
                               + bank + "'"),
                  128)
            << bank;
    EXPECT_GE(store.Scalar("SELECT COUNT(*) FROM Presets WHERE Name LIKE 'Preset %'"), 1);
}
} // namespace concurrent_bank_import_test
