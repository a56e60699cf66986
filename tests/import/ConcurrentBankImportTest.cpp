// Instances of the wrapper that share one presets file and import at once: banks of a plug-in
// whose program change is slow, and presets written meanwhile. Each instance is a process of its
// own, as in a host that runs every plug-in in its own process, or in several hosts.
#include "ChildProcess.h"
#include "DbTransaction.h"
#include "FxImages.h"
#include "ImportDb.h"
#include "JuceHost.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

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
                                             const bool imported = NelvoPilot::ImportInternalBank(
                                                 &context, plugin.get(), 0, false, -1, args.at(2), &programs);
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
                           if (!NelvoPilot::ImportBankOrPresetDataIntoDb(
                                   &context, 0, false, -1, nullptr, db.CurrentUser.ID, 1, 0, 0, {},
                                   "Preset " + juce::String(item), &image, false))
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
// machine): an edit of the user's answers busy after its moment (the host's GUI thread waits no
// longer), while an import waits until the other's write is in, and gets in.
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
    // The other instance's write goes on for a second past the import's moment.
    const auto start = std::chrono::steady_clock::now();
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_until(start + moment + std::chrono::seconds(1));
            other.release();
        });
    const auto bytes = fximages::parameterPreset(0x41424344, "Waited", {0.25f, -1.0f, 0.5f});
    juce::MemoryBlock image(bytes.data(), bytes.size());
    const bool imported = NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, -1, nullptr,
                                                                   store.db->CurrentUser.ID, 1, 0, 0, {},
                                                                   "Waited", &image, false);
    const auto waited = std::chrono::steady_clock::now() - start;
    releaser.join();
    EXPECT_TRUE(imported) << ::testing::PrintToString(log.TextsAt(SLogEntry::Error));
    EXPECT_GT(waited, moment);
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
