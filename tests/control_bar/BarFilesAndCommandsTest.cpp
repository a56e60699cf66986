// The control bar's presets file, files, jobs and commands with the fixture plug-ins, under Xvfb:
// the presets file opened by the bar for an instrument, an effect, a foreign and a too new file;
// the compatibility file; the end of a bank import puts the wrapped plug-in's bank and program
// back while a load keeps what it loaded; an import of presets refreshes the rating counts; a saved
// preset's name on the bar; the chooser's result; the commands through the command manager and
// its keys; the menus.
#include "TestPictures.h"
#include "BarHarness.h"
#include "ChildProcess.h"
#include "TestSeams.h"
#include "DialogEx.h"
#include "FixturePaths.h"
#include "HoldsOpeningLock.h"
#include "ImportBanksAndPresetsComponent.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "PilotCommands.h"
#include "PresetsFileHandOver.h"
#include "PresetsFileOpener.h"
#include "PresetPicker.h"
#include "PresetPickerActionsHost.h"
#include "SLogEntry.h"
#include "UserComponent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

namespace
{
using nelvo::test::kOpeningMilliseconds;
using nelvo::test::runMessagesUntil;
using nelvo::test::runPostedMessages;
namespace paths = nelvo::fixture_paths;

std::string PresetsPath(BarHarness& h)
{
    return h.files->GetPresetsFile().getFullPathName().toStdString();
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The texts of a menu's items in order ("-" for a separator, submenus by their names).
std::vector<std::string> Items(const juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back(item.isSeparator ? std::string("-") : item.text.toStdString());
    }
    return items;
}

} // namespace

TEST(BarPresetsFile, OpenedForAnInstrumentAndAnEffect)
{
    struct Case
    {
        const char* what;
        const char* plugin;
        bool builtIns;
    };
    const Case cases[] = {
        {"instrument with 8 programs", paths::fixture_synth_midi, true},
        {"effect with 4 programs", paths::fixture_effect_params, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BarHarness h(61, c.plugin);
        auto bar = h.MakeBar();
        bar->ReadCompatibilityMap();
        ASSERT_TRUE(h.InitPresetsFile(*bar));
        const auto quoted = "'" + PresetsPath(h) + "'";
        EXPECT_TRUE(Has(h.Logged(SLogEntry::Info), "The presets file " + quoted + " got created successfully."));
        EXPECT_TRUE(h.Logged(SLogEntry::Error).empty());
        ASSERT_NE(bar->GetDb().Handle, nullptr);
        EXPECT_EQ(bar->dbVersion, 11);
        EXPECT_EQ(bar->acceptedUIDs, std::vector<std::int32_t>{h.info.uniqueId});
        EXPECT_EQ(bar->tagGroups->Rows.size(), c.builtIns ? 3u : 0u);
        EXPECT_EQ(h.filter.selectedTagGroupIds.size(), c.builtIns ? 1u : 0u);
        EXPECT_EQ(bar->ratings.size(), 6u);
        // A new file has no presets: database mode with an empty list, the programs stay listed.
        EXPECT_EQ(h.filter.mode, 0);
        EXPECT_EQ(bar->presetInfoButton.getButtonText(), "F 1:");
        EXPECT_EQ(bar->internalPresets.size(), static_cast<std::size_t>(h.wrapped->getNumPrograms()));
        EXPECT_EQ(bar->presetDisplay.getText(), h.wrapped->getProgramName(0));
        EXPECT_FALSE(bar->presetNextButton.isEnabled());
        // The bar's own user is an author.
        EXPECT_EQ(bar->authors->Rows.size(), 2u); // "<no author>" and the user
        // A second call finds the file open and changes nothing.
        ASSERT_TRUE(h.InitPresetsFile(*bar));
        EXPECT_EQ(bar->tagGroups->Rows.size(), c.builtIns ? 3u : 0u);
    }
}

namespace
{
const nelvo::test::ChildRole holdsOpeningLock("BarPresetsFile.HoldsOpeningLock", nelvo::test::holdOpeningLock);
} // namespace

// While another instance is opening the presets file, the bar does not wait for it on the host's
// GUI thread: it shows the plug-in's programs at once, and opens the file when the other is done,
// however long that takes (longer than any opening waits by itself); it says once that it waits.
TEST(BarPresetsFile, AnotherInstancesOpeningDoesNotHoldTheBarAndTheFileOpensWhenItIsDone)
{
    BarHarness h(63, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    nelvo::test::ChildProcess other("BarPresetsFile.HoldsOpeningLock", {path});
    char byte = 0;
    ASSERT_TRUE(other.awaitReport(byte)) << other.waitForEnd(0);

    auto bar = h.MakeBar();
    bar->ReadCompatibilityMap();
    bar->InitPresetsFile();
    // Back while the other still holds the file: nothing failed, the programs are listed.
    EXPECT_EQ(bar->GetDb().Handle, nullptr);
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty()) << h.Logged(SLogEntry::Error).front();
    EXPECT_EQ(h.filter.mode, 1);
    EXPECT_EQ(bar->internalPresets.size(), static_cast<std::size_t>(h.wrapped->getNumPrograms()));

    // The bar neither gives up nor reports a failure while the other holds on, and its tries do
    // not wait for the other on the host's GUI thread. They are made by one thread, that of the
    // opening, however many of the bar's retries pass (a new thread at each would churn).
    static std::atomic<int> waits{0};
    static std::mutex triersMutex;
    static std::set<pid_t> triers;
    {
        const TestSeam<void()>::Scoped counted(TestSeams::lockWaitBegins,
                                               []
                                               {
                                                   if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                                                       ++waits;
                                                   const std::lock_guard<std::mutex> lock(triersMutex);
                                                   triers.insert(gettid());
                                               });
        EXPECT_FALSE(runMessagesUntil([&] { return !h.Logged(SLogEntry::Error).empty(); },
                                      Nelvo::Db::openingWaitMs + 1500))
            << h.Logged(SLogEntry::Error).front();
    }
    EXPECT_EQ(waits.load(), 0) << "a try waited for the other instance";
    {
        const std::lock_guard<std::mutex> lock(triersMutex);
        EXPECT_EQ(triers.size(), 1u) << "threads that tried to open the file";
    }
    const auto infos = h.Logged(SLogEntry::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(),
                         "Another instance is opening the presets file '" + path
                             + "'; it is opened here once that is done."),
              1);

    other.release();
    EXPECT_EQ(other.waitForEnd(), "exit 0");
    ASSERT_TRUE(runMessagesUntil([&] { return bar->GetDb().Handle != nullptr; }, kOpeningMilliseconds));
    EXPECT_TRUE(Has(h.Logged(SLogEntry::Info), "The presets file '" + path + "' got created successfully."));
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty());
    EXPECT_EQ(bar->dbVersion, 11);
    EXPECT_EQ(bar->tagGroups->Rows.size(), 3u);
    // As after an opening without a wait.
    EXPECT_EQ(h.filter.mode, 0);
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "F 1:");
}

namespace
{
// A host in another process: opens the presets file args[0] with the key text args[1], commits
// the bank args[2], reports 'c' and waits to be killed, leaving its write-ahead log behind.
const nelvo::test::ChildRole
    commitsAndIsKilled("BarPresetsFile.CommitsAndIsKilled",
                       [](const std::vector<std::string>& args)
                       {
                           Nelvo::NelvoDb other(args.at(0));
                           DbError error;
                           bool existed = false;
                           long long id = 0;
                           if (!other.Open(args.at(1), {}, error)
                               || !other.GetOrInsertCurrentUser("tester", "machine", "DE", existed, error)
                               || !other.InsertBank(args.at(2), &id, error, other.CurrentUser.ID, 1, true, 0))
                               return 1;
                           nelvo::test::childReport('c');
                           nelvo::test::childAwaitRelease();
                           return 0;
                       });

// Holds the check of a presets file with its crash log (once the file is open, before it is read
// through) until released or stopped.
std::atomic<bool> checkHeld{false};
std::atomic<bool> checkReleased{false};
void HoldCheck(const std::atomic<bool>& stop)
{
    checkHeld = true;
    while (!checkReleased && !stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The check with the crash log present: the bar and the test see whether the call returned while
// the check is held.
struct HeldCheck
{
    HeldCheck()
    {
        checkHeld = false;
        checkReleased = false;
        held.emplace(TestSeams::crashLogCheckBegins, &HoldCheck);
    }
    ~HeldCheck()
    {
        checkReleased = true;
        held.reset();
    }
    std::optional<TestSeam<void(const std::atomic<bool>&)>::Scoped> held;
};
} // namespace

// The first opening after a crash checks the whole file with the log the killed host left: the bar
// does not wait for that on the host's GUI thread. It shows the plug-in's programs while the check
// runs, says so once, and opens the file (with the log's commits) from its retry timer when the
// check is done. A bar closed while its check runs stops the check, which is logged; the file and
// its log stay for the next bar.
TEST(BarPresetsFile, FirstOpeningAfterACrashChecksTheFileWithoutHoldingTheBar)
{
    BarHarness h(64, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    const std::string keyText = PresetsFileOpener::KeyText(h.info.uniqueId);
    {
        auto bar = h.MakeBar();
        ASSERT_TRUE(h.InitPresetsFile(*bar));
        ASSERT_NE(bar->GetDb().Handle, nullptr);
    }
    const auto killAHost = [&](const std::string& bank)
    {
        nelvo::test::ChildProcess host("BarPresetsFile.CommitsAndIsKilled", {path, keyText, bank});
        char byte = 0;
        ASSERT_TRUE(host.awaitReport(byte)) << host.waitForEnd(0);
        host.kill();
        EXPECT_EQ(host.waitForEnd(), "signal 9");
        ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    };
    const auto banks = [](NelvoPilot& bar)
    {
        std::set<std::string> names;
        for (const auto& row : bar.banks->Rows)
            names.insert(row.Name);
        return names;
    };
    const std::string checking = "The presets file '" + path
                                 + "' is being checked with the log left beside it by a session that did not "
                                   "close it; it is opened here once that is done.";
    const std::string check = "The presets file '" + path + "' ";
    const std::string withLog = " with the log left beside it by a session that did not close it";
    const auto logged = [&](std::uint8_t level, const std::string& part)
    {
        const auto texts = h.Logged(level);
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& text) { return text.find(part) != std::string::npos; });
    };

    killAHost("First crash");
    {
        const HeldCheck held;
        auto bar = h.MakeBar();
        bar->ReadCompatibilityMap();
        bar->InitPresetsFile();
        // Back while the check is held: the programs are listed, nothing failed.
        ASSERT_TRUE(runMessagesUntil([] { return checkHeld.load(); }, kOpeningMilliseconds));
        EXPECT_EQ(bar->GetDb().Handle, nullptr);
        EXPECT_EQ(h.filter.mode, 1);
        EXPECT_EQ(bar->internalPresets.size(), static_cast<std::size_t>(h.wrapped->getNumPrograms()));
        // The retry timer's tries do not wait for it either.
        EXPECT_FALSE(runMessagesUntil([&] { return bar->GetDb().Handle != nullptr; }, 500));
        EXPECT_EQ(logged(SLogEntry::Info, checking), 1);

        checkReleased = true;
        ASSERT_TRUE(runMessagesUntil([&] { return bar->GetDb().Handle != nullptr; }, kOpeningMilliseconds));
        EXPECT_EQ(logged(SLogEntry::Info, check + "got checked successfully" + withLog), 1);
        EXPECT_TRUE(h.Logged(SLogEntry::Warning).empty()) << h.Logged(SLogEntry::Warning).front();
        EXPECT_EQ(banks(*bar).count("First crash"), 1u);
        EXPECT_EQ(bar->dbVersion, 11);
        EXPECT_EQ(bar->tagGroups->Rows.size(), 3u);
    }

    killAHost("Second crash");
    {
        const HeldCheck held;
        auto bar = h.MakeBar();
        bar->InitPresetsFile();
        ASSERT_TRUE(runMessagesUntil([] { return checkHeld.load(); }, kOpeningMilliseconds));
        // Closed while held: the check is stopped, not waited for.
    }
    // (It ends on its own thread.)
    ASSERT_TRUE(runMessagesUntil(
        [&] { return logged(SLogEntry::Info, check + "couldn't be checked" + withLog + ", because the editor closed") > 0; },
        kOpeningMilliseconds));
    PresetsFileOpening::AwaitAbandoned();
    EXPECT_EQ(
        logged(SLogEntry::Info, check + "couldn't be checked" + withLog + ", because the editor closed"), 1);
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    auto bar = h.MakeBar();
    bar->InitPresetsFile();
    ASSERT_TRUE(runMessagesUntil([&] { return bar->GetDb().Handle != nullptr; }, kOpeningMilliseconds));
    EXPECT_EQ(banks(*bar).count("Second crash"), 1u);
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty()) << h.Logged(SLogEntry::Error).front();
}

namespace
{
// A host in another process that commits a bank to the presets file and is killed, leaving its
// log beside the file.
void KillAHostWithACommit(const std::string& path, const std::string& keyText, const std::string& bank)
{
    nelvo::test::ChildProcess host("BarPresetsFile.CommitsAndIsKilled", {path, keyText, bank});
    char byte = 0;
    ASSERT_TRUE(host.awaitReport(byte)) << host.waitForEnd(0);
    host.kill();
    EXPECT_EQ(host.waitForEnd(), "signal 9");
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
}

// The one number a query of the open file answers (-1 when it fails).
std::int64_t NumberOf(Nelvo::NelvoDb& db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::int64_t number = -1;
    if (sqlite3_prepare_v2(db.Handle, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return number;
}
} // namespace

// However a presets file opens (made new, as it is, an older one that gets its list indexes, after
// a crash with the whole file checked), the call on the host's GUI thread only starts it: the bar
// comes back with the plug-in's programs before the file is opened, keyed, checked or upgraded,
// and takes over the open file later, filled as after an opening in one go.
TEST(BarPresetsFile, OpeningRunsOffTheHostsGuiThread)
{
    BarHarness h(66, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    const std::string keyText = PresetsFileOpener::KeyText(h.info.uniqueId);
    const struct
    {
        const char* name;
        std::function<void()> before;
        const char* logged;
    } cases[] = {
        {"new file", [] {}, "' got created successfully."},
        {"existing file", [] {}, "' got opened successfully."},
        {"older file without its list indexes",
         [&]
         {
             Nelvo::NelvoDb older(path);
             DbError error;
             ASSERT_TRUE(older.Open(keyText, {}, error)) << error.ToString();
             ASSERT_TRUE(older.Execute("DROP INDEX PresetsCommentList", error)) << error.ToString();
             ASSERT_TRUE(older.Close(error));
         },
         "' got opened successfully."},
        {"after a crash", [&] { KillAHostWithACommit(path, keyText, "Bank of the killed host"); },
         "' got checked successfully with the log left beside it by a session that did not close it"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.before();
        auto bar = h.MakeBar();
        bar->ReadCompatibilityMap();
        bar->InitPresetsFile();
        // Back at once, before anything of the file was looked at.
        EXPECT_EQ(bar->GetDb().Handle, nullptr);
        EXPECT_EQ(h.filter.mode, 1);
        EXPECT_EQ(bar->internalPresets.size(), static_cast<std::size_t>(h.wrapped->getNumPrograms()));

        ASSERT_TRUE(nelvo::test::awaitPresetsFileSettled(*bar));
        ASSERT_NE(bar->GetDb().Handle, nullptr);
        const auto infos = h.Logged(SLogEntry::Info);
        EXPECT_TRUE(std::any_of(infos.begin(), infos.end(), [&](const std::string& text)
                                { return text == "The presets file '" + path + c.logged
                                         || text.rfind("The presets file '" + path + c.logged, 0) == 0; }));
        EXPECT_TRUE(h.Logged(SLogEntry::Warning).empty()) << h.Logged(SLogEntry::Warning).front();
        EXPECT_EQ(bar->dbVersion, 11);
        EXPECT_EQ(NumberOf(bar->GetDb(), "SELECT Count(*) FROM sqlite_master WHERE name='PresetsCommentList'"), 1);
        EXPECT_EQ(bar->tagGroups->Rows.size(), 3u);
        // A new file holds no preset: database mode; an existing one without a preset equal to the
        // current program, the plug-in's programs.
        EXPECT_EQ(h.filter.mode, std::string(c.name) == "new file" ? 0 : 1);
        EXPECT_EQ(NumberOf(bar->GetDb(), "SELECT Count(*) FROM Banks WHERE Name='Bank of the killed host'"),
                  std::string(c.name) == "after a crash" ? 1 : 0);
    }
}

namespace
{
// A step of the opening that does not stop when told (as a key derivation or the making of an
// index does not): it goes on until released.
std::atomic<bool> stepHeld{false};
std::atomic<bool> stepReleased{false};
void HoldStepUntilReleased(const std::atomic<bool>&)
{
    stepHeld = true;
    // (Let go at the latest once the test has long failed.)
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!stepReleased && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

// A bar closed while its opening is in a step that cannot be interrupted does not wait for that
// step: the opening ends on its own thread once it can, closes what it opened and logs that it
// was stopped; nothing of it is left, and the next bar opens the file with the crash's commit.
TEST(BarPresetsFile, ClosingTheBarDuringTheOpeningNeverWaitsForIt)
{
    BarHarness h(67, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    const std::string keyText = PresetsFileOpener::KeyText(h.info.uniqueId);
    {
        auto bar = h.MakeBar();
        ASSERT_TRUE(h.InitPresetsFile(*bar));
    }
    KillAHostWithACommit(path, keyText, "Bank of the killed host");

    stepHeld = false;
    stepReleased = false;
    bool closedWhileHeld = false;
    {
        const TestSeam<void(const std::atomic<bool>&)>::Scoped held(TestSeams::crashLogCheckBegins,
                                                                    &HoldStepUntilReleased);
        // Lets the step go should the closing wait for it, so that the test ends and says so.
        std::mutex mutex;
        std::condition_variable closing;
        bool closed = false;
        std::thread safetyNet(
            [&]
            {
                std::unique_lock<std::mutex> lock(mutex);
                closing.wait_for(lock, std::chrono::seconds(120), [&] { return closed; });
                stepReleased = true;
            });
        {
            auto bar = h.MakeBar();
            bar->InitPresetsFile();
            EXPECT_TRUE(runMessagesUntil([] { return stepHeld.load(); }, kOpeningMilliseconds));
            bar.reset();
            closedWhileHeld = !stepReleased;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closed = true;
        }
        closing.notify_all();
        safetyNet.join();
        stepReleased = true;
        ASSERT_TRUE(runMessagesUntil(
            [&]
            {
                const auto infos = h.Logged(SLogEntry::Info);
                return std::any_of(infos.begin(), infos.end(), [&](const std::string& text)
                                   { return text.find("because the editor closed") != std::string::npos; });
            },
            kOpeningMilliseconds));
    }
    EXPECT_TRUE(closedWhileHeld) << "the closing waited for the opening";
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty()) << h.Logged(SLogEntry::Error).front();

    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    ASSERT_NE(bar->GetDb().Handle, nullptr);
    EXPECT_EQ(NumberOf(bar->GetDb(), "SELECT Count(*) FROM Banks WHERE Name='Bank of the killed host'"), 1);
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty()) << h.Logged(SLogEntry::Error).front();
}

TEST(BarPresetsFile, ForeignFileIsSetAsideAndTooNewFileLeavesTheInternalBank)
{
    BarHarness h(62, paths::fixture_effect_params);
    const std::string path = PresetsPath(h);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        // Keyed for another plug-in.
        Nelvo::NelvoDb other(path);
        DbError error;
        ASSERT_TRUE(other.Open(PresetsFileOpener::KeyText(0x12345678), {}, error)) << error.ToString();
        ASSERT_TRUE(other.Execute("CREATE TABLE Keep(x)", error)) << error.ToString();
    }
    {
        auto bar = h.MakeBar();
        ASSERT_TRUE(h.InitPresetsFile(*bar));
        EXPECT_TRUE(Has(h.Logged(SLogEntry::Error),
                        "The presets file '" + path
                            + "' couldn't be opened, because it is either not a valid presets file at all or "
                              "it is for another VST."));
        EXPECT_NE(bar->GetDb().Handle, nullptr);
        EXPECT_EQ(bar->dbVersion, 11);
        EXPECT_EQ(h.filter.mode, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    {
        // The new file made too new for this build.
        Nelvo::NelvoDb same(path);
        DbError error;
        ASSERT_TRUE(same.Open(PresetsFileOpener::KeyText(h.info.uniqueId), {}, error)) << error.ToString();
        ASSERT_TRUE(same.SetUserVersion(12, error)) << error.ToString();
    }
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    EXPECT_EQ(bar->GetDb().Handle, nullptr);
    EXPECT_EQ(bar->dbVersion, 12);
    EXPECT_EQ(h.filter.mode, 1);
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "1:");
    EXPECT_EQ(bar->filterDisplay.getText(), "internal");
    // The wrapped plug-in's 4 programs can be stepped through.
    EXPECT_TRUE(bar->presetNextButton.isEnabled());
    bar->presetNextButton.triggerClick();
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.wrapped->getCurrentProgram(), 1);
    EXPECT_EQ(bar->presetInfoButton.getButtonText(), "2:");
}

TEST(BarPresetsFile, CompatibilityFileAddsAcceptedIds)
{
    BarHarness h(63, paths::fixture_effect_params);
    const auto folder = h.files->GetDataFolder();
    ASSERT_TRUE(folder.createDirectory());
    const juce::String own = juce::String::toHexString(h.info.uniqueId);
    ASSERT_TRUE(folder.getChildFile("FixtureVo.map")
                    .replaceWithText("{\"UID\": " + juce::String(h.info.uniqueId)
                                     + ", \"Compatible_UIDs\": [123, \"ABCD\", \"AB\", true]}"));
    auto bar = h.MakeBar();
    bar->ReadCompatibilityMap();
    EXPECT_EQ(bar->acceptedUIDs, (std::vector<std::int32_t>{h.info.uniqueId, 123, 0x41424344}));
}

TEST(BarJobs, BankImportPutsTheBankAndProgramBackALoadKeepsWhatItLoaded)
{
    BarHarness h(64, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    bar->ReadCompatibilityMap();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    auto& plugin = *h.wrapped;
    const juce::String bankFile = (h.folder.path() / "Saved.fxb").string();
    ASSERT_TRUE(bar->SaveBankOrPresetFile(bankFile, true));
    const juce::String saved0 = plugin.getProgramName(0);

    // The user's bank differs from the file's; program 2 is current.
    plugin.changeProgramName(0, "Mine");
    plugin.setCurrentProgram(2);
    bar->FillInternalPresets(true);

    struct Case
    {
        const char* what;
        bool load;
        juce::String program0After;
        int currentAfter;
        const char* report;
    };
    const Case cases[] = {
        {"import", false, "Mine", 2,
         "Import finished - The bank file '%' got imported successfully. 4 presets were imported."},
        {"load", true, saved0, -1, "The bank file '%' got loaded successfully. 4 presets were loaded."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar->StartImportJob({bankFile}, &h.editor, c.load, 0, {}, false);
        h.editor.setEnabled(false);
        // The job's one item, as the import dialog runs it.
        std::int32_t programs = 0;
        ASSERT_TRUE(bar->ImportOrLoadBankFile(-1, false, 0, c.load, bankFile, &programs, nullptr))
            << ::testing::PrintToString(h.Logged(SLogEntry::Warning));
        EXPECT_EQ(plugin.getProgramName(0), saved0);

        Nelvo::SImportResult result;
        result.itemCount = result.processedCount = 1;
        result.importedBanks.add(bankFile);
        result.presetsImportedOrLoaded = programs;
        result.loadOnly = c.load;
        result.lastBankFolder = h.folder.path().string();
        bar->importFinished(bar->importComponent.get(), result);

        EXPECT_EQ(plugin.getProgramName(0), c.program0After);
        if (c.currentAfter >= 0)
            EXPECT_EQ(plugin.getCurrentProgram(), c.currentAfter);
        EXPECT_EQ(bar->internalPresets[0].Name, c.program0After.toStdString());
        EXPECT_FALSE(bar->wrappedBankCopy.taken);
        EXPECT_TRUE(h.editor.isEnabled());
        EXPECT_TRUE(bar->isEnabled());
        // The import dialog logs the job's end, once; the bar, told of it, does not log it again.
        const auto infos = h.Logged(SLogEntry::Info);
        EXPECT_FALSE(Has(infos, juce::String(c.report).replace("%", bankFile).toStdString()));
        ASSERT_TRUE(runPostedMessages());
    }
    // The import stored the 4 programs.
    bar->RefreshDbPresets(false);
    EXPECT_EQ(bar->dbPresets.size(), 4u);
}

TEST(BarJobs, AnImportOfPresetsCountsThemUnderTheirRating)
{
    BarHarness h(72, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    bar->ReadCompatibilityMap();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    const juce::String presetFile = (h.folder.path() / "Lead.fxp").string();
    ASSERT_TRUE(bar->SaveBankOrPresetFile(presetFile, false));
    ASSERT_EQ(bar->ratings.size(), 6u);
    ASSERT_EQ(bar->ratings[0].PresetsCount, 0);

    // A job the bar started (no picker): its one item as the import dialog runs it, then its end.
    bar->importJobKind = 0;
    ASSERT_TRUE(bar->ImportOrLoadPresetFile(-1, false, -1, false, presetFile, nullptr));
    Nelvo::SImportResult result;
    result.itemCount = result.processedCount = 1;
    result.importedPresets.add(presetFile);
    result.presetsImportedOrLoaded = 1;
    bar->importFinished(bar->importComponent.get(), result);

    EXPECT_EQ(bar->dbPresets.size(), 1u);
    EXPECT_EQ(bar->ratings[0].PresetsCount, 1) << "a new preset is unrated";
    for (std::size_t r = 1; r < bar->ratings.size(); ++r)
        EXPECT_EQ(bar->ratings[r].PresetsCount, 0) << r;
}

TEST(BarFiles, SavingAPresetShowsItsNewNameOnTheBar)
{
    BarHarness h(73, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    h.AddPreset(*bar, "Default", 0.5f);
    const FileChooserRequest savePreset{false, false, false, false};

    struct Case
    {
        const char* what;
        bool database;
        const char* file;
    };
    const Case cases[] = {
        {"a database preset was loaded", true, "Big Room"},
        {"a program was chosen", false, "Small Hall"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        h.filter.mode = c.database ? 0 : 1;
        bar->ApplyBankMode();
        if (c.database)
        {
            bar->RefreshDbPresets(false);
            ASSERT_TRUE(bar->LoadDbPresetIntoVST(0));
            ASSERT_EQ(bar->presetDisplay.getText().toStdString(), "Default");
        }
        else
        {
            bar->SelectInternalProgram(1);
        }
        const int program = h.wrapped->getCurrentProgram();

        EXPECT_TRUE(
            bar->HandleFileChooserResult(savePreset, {juce::File((h.folder.path() / c.file).string())}));
        EXPECT_EQ(bar->presetDisplay.getText().toStdString(), c.file);
        ASSERT_GE(program, 0);
        EXPECT_EQ(bar->internalPresets[static_cast<std::size_t>(program)].Name, c.file);
    }
}

TEST(BarJobs, ChooserResultsStartJobsSaveOrOnlyEnableTheBar)
{
    BarHarness h(65, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    const FileChooserRequest savePreset{false, false, false, false};
    const FileChooserRequest importPresets{true, false, true, false};

    // Nothing chosen: the bar works again, nothing is written.
    bar->setEnabled(false);
    bar->OnFileChooserFinished(savePreset, {});
    EXPECT_TRUE(bar->isEnabled());

    // A save to a path with "|" and "$(...)": the file is written there, with its extension, and
    // the current program takes the file's name.
    const auto folder = h.folder.path() / "a|b $(touch x)";
    std::filesystem::create_directories(folder);
    const juce::File target((folder / "My.Lead").string());
    const juce::File written((folder / "My.Lead.fxp").string());
    bar->setEnabled(false);
    EXPECT_TRUE(bar->HandleFileChooserResult(savePreset, {target}));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(written.existsAsFile());
    EXPECT_FALSE(std::filesystem::exists(h.folder.path() / "x"));
    EXPECT_EQ(h.wrapped->getProgramName(h.wrapped->getCurrentProgram()), "My.Lead");

    // A save names one file only.
    bar->setEnabled(false);
    EXPECT_FALSE(bar->HandleFileChooserResult(savePreset, {target, target}));
    EXPECT_TRUE(bar->isEnabled());

    // Chosen files start a job; the bar and the editor wait for its end.
    bar->setEnabled(false);
    EXPECT_TRUE(bar->HandleFileChooserResult(importPresets, {written}));
    EXPECT_FALSE(h.editor.isEnabled());
    // The import dialog waits for the user's Start; the user cancels it instead.
    ASSERT_NE(bar->importComponent, nullptr);
    ASSERT_TRUE(runPostedMessages());
    EXPECT_FALSE(h.editor.isEnabled());
    EXPECT_TRUE(bar->importComponent->cancelJob());
    EXPECT_TRUE(runMessagesUntil([&] { return h.editor.isEnabled(); }));
    EXPECT_TRUE(bar->isEnabled());

    // A chooser that is shown disables the bar until it returns.
    h.editor.addToDesktop(0);
    h.editor.addAndMakeVisible(*bar);
    h.editor.setVisible(true);
    const FileChooserRequest severalFiles{true, true, true, false};
    bar->ShowFileChooser(severalFiles, {});
    ASSERT_TRUE(runPostedMessages());
    EXPECT_FALSE(bar->isEnabled());
    ASSERT_NE(bar->fileChooser, nullptr);
    bar->OnFileChooserFinished(severalFiles, {});
    EXPECT_EQ(bar->fileChooser, nullptr);
    EXPECT_TRUE(bar->isEnabled());
    h.editor.removeChildComponent(bar.get());
    h.editor.removeFromDesktop();
}

TEST(BarJobs, ARequestDuringAJobKeepsItsBankCopyAndNothingCanStartAnother)
{
    BarHarness h(70, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    bar->ReadCompatibilityMap();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    auto& plugin = *h.wrapped;
    const juce::String bankFile = (h.folder.path() / "Saved.fxb").string();
    ASSERT_TRUE(bar->SaveBankOrPresetFile(bankFile, true));
    plugin.changeProgramName(0, "Mine");
    plugin.setCurrentProgram(2);
    h.editor.addToDesktop(0);
    h.editor.addAndMakeVisible(*bar);
    h.editor.setVisible(true);

    // The picker is open (the bar is disabled meanwhile); files dropped on it start a job, which
    // waits for Start. Its first bank file takes the bank copy, as the import dialog runs it.
    bar->OpenPresetPicker(false);
    ASSERT_NE(bar->presetPicker, nullptr);
    ASSERT_FALSE(bar->isEnabled());
    ASSERT_TRUE(bar->StartImportJob({bankFile}, nullptr, false, 1, {}, false));
    std::int32_t programs = 0;
    ASSERT_TRUE(bar->ImportOrLoadBankFile(-1, false, 0, false, bankFile, &programs, nullptr));
    ASSERT_TRUE(bar->wrappedBankCopy.taken);
    ASSERT_NE(plugin.getProgramName(0), "Mine");

    // Closing the picker leaves the bar disabled while the job runs.
    bar->presetPicker->closeWithResult(0);
    runPostedMessages();
    EXPECT_FALSE(bar->isEnabled());

    // Every way to start a job is refused and leaves the job's copy and kind alone.
    const FileChooserRequest importPresets{true, false, true, false};
    const auto jobStarters = {PilotCommands::BankImport,
                              PilotCommands::BankLoad,
                              PilotCommands::PresetImport,
                              PilotCommands::PresetImportInternal,
                              PilotCommands::PresetImportInternalQuick,
                              PilotCommands::PresetLoad,
                              PilotCommands::BankSaveAs,
                              PilotCommands::PresetSaveAs};
    for (const int id : jobStarters)
    {
        juce::ApplicationCommandInfo info(0);
        bar->getCommandInfo(id, info);
        EXPECT_NE(info.flags & juce::ApplicationCommandInfo::isDisabled, 0) << id;
        EXPECT_FALSE(bar->commandManager.invokeDirectly(id, false)) << id;
    }
    EXPECT_FALSE(
        bar->StartImportJob({FileChooserRequest::currentProgramItem}, &h.editor, false, 0, "x", true));
    EXPECT_FALSE(bar->HandleFileChooserResult(importPresets, {juce::File(bankFile)}));
    auto& pickerHost = *bar->presetPicker->pickerActionsHost;
    EXPECT_TRUE(pickerHost.bar().IsImportJobRunning()) << "drops on the picker are refused";
    EXPECT_TRUE(bar->wrappedBankCopy.taken);
    EXPECT_EQ(bar->importJobKind, 1);
    EXPECT_TRUE(h.editor.isEnabled());

    // The job ends: the user's programs and program are back, and the bar takes input again.
    ASSERT_TRUE(bar->importComponent->cancelJob());
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return !bar->IsImportJobRunning(); }, 5000));
    EXPECT_EQ(plugin.getProgramName(0), "Mine");
    EXPECT_EQ(plugin.getCurrentProgram(), 2);
    EXPECT_FALSE(bar->wrappedBankCopy.taken);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_FALSE(pickerHost.bar().IsImportJobRunning());
    juce::ApplicationCommandInfo info(0);
    bar->getCommandInfo(PilotCommands::PresetImport, info);
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    h.editor.removeChildComponent(bar.get());
    h.editor.removeFromDesktop();
}

// A bar whose import dialog has gone (as while the bar is being deleted) starts nothing and says
// why, not that a job is still running.
TEST(BarJobs, WithoutTheImportDialogNoJobStarts)
{
    BarHarness h(83, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    bar->importComponent->listeners.removeAllInstancesOf(bar.get());
    bar->importComponent.reset();
    EXPECT_FALSE(
        bar->StartImportJob({FileChooserRequest::currentProgramItem}, &h.editor, false, 0, "x", true));
    EXPECT_FALSE(bar->IsImportJobRunning());
    const auto errors = h.Logged(SLogEntry::InternalError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "'NelvoPilot::StartImportJob' was called without an import dialog.");
    bar->importComponent = std::make_unique<Nelvo::ImportBanksAndPresetsComponent>(bar.get());
}

TEST(BarJobs, SavingOverAnExistingFileAsksAboutTheFileWritten)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file chooser is installed; this drives JUCE's own";
    BarHarness h(71, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    const auto folder = h.folder.path() / "presets";
    std::filesystem::create_directories(folder);
    const auto lead = folder / "Lead.fxp";
    std::ofstream(lead) << "old preset";
    std::ofstream(folder / "Pad.fxp") << "another preset";
    std::ofstream(folder / "Strings.fxb") << "a bank";
    std::ofstream(folder / "notes.txt") << "notes";
    h.editor.addToDesktop(0);
    h.editor.addAndMakeVisible(*bar);
    h.editor.setVisible(true);

    const auto findOnDesktop = []<typename T>(T*) -> T*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = dynamic_cast<T*>(desktop.getComponent(i)))
                return found;
        return nullptr;
    };
    const auto findInside = []<typename T>(juce::Component& root, T*) -> T*
    {
        std::vector<juce::Component*> open{&root};
        while (!open.empty())
        {
            auto* c = open.back();
            open.pop_back();
            if (auto* found = dynamic_cast<T*>(c))
                return found;
            for (auto* child : c->getChildren())
                open.push_back(child);
        }
        return nullptr;
    };

    for (const bool overwrite : {false, true})
    {
        SCOPED_TRACE(overwrite ? "Overwrite" : "Cancel");
        // "Save preset as": JUCE's own chooser lists the folder's preset files.
        bar->ShowFileChooser(FileChooserRequest{false, false, false, false},
                             juce::File((folder / "Init.fxp").string()));
        juce::FileChooserDialogBox* box = nullptr;
        ASSERT_TRUE(nelvo::test::runMessagesUntil(
            [&]
            { return (box = findOnDesktop(static_cast<juce::FileChooserDialogBox*>(nullptr))) != nullptr; },
            3000));
        auto* browser = findInside(*box, static_cast<juce::FileBrowserComponent*>(nullptr));
        auto* list = findInside(*box, static_cast<juce::FileListComponent*>(nullptr));
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(list, nullptr);
        const auto listed = [&]
        {
            std::set<std::string> names;
            auto& contents = list->directoryContentsList;
            for (int i = 0; i < contents.getNumFiles(); ++i)
                names.insert(contents.getFile(i).getFileName().toStdString());
            return names;
        };
        ASSERT_TRUE(nelvo::test::runMessagesUntil(
            [&] { return !list->directoryContentsList.isStillLoading() && listed().size() >= 2; }, 3000))
            << "no file listed";
        EXPECT_EQ(listed(), (std::set<std::string>{"Lead.fxp", "Pad.fxp"}));

        // The user types the name without its extension and saves: the chooser finds no file of
        // that name, the file written would be Lead.fxp, so the question is about Lead.fxp.
        browser->setFileName("Lead");
        juce::TextButton* saveButton = nullptr;
        std::vector<juce::Component*> open{box};
        while (!open.empty())
        {
            auto* c = open.back();
            open.pop_back();
            if (auto* button = dynamic_cast<juce::TextButton*>(c);
                button != nullptr && button->getButtonText() == "Save")
                saveButton = button;
            for (auto* child : c->getChildren())
                open.push_back(child);
        }
        ASSERT_NE(saveButton, nullptr);
        saveButton->triggerClick();
        juce::AlertWindow* question = nullptr;
        ASSERT_TRUE(nelvo::test::runMessagesUntil(
            [&] { return (question = findOnDesktop(static_cast<juce::AlertWindow*>(nullptr))) != nullptr; },
            3000));
        EXPECT_EQ(question->getName(), "File already exists");
        EXPECT_TRUE(question->getDescription().contains(juce::String(lead.string()) + "\n"))
            << question->getDescription();
        EXPECT_FALSE(bar->isEnabled()) << "the bar waits for the answer";
        EXPECT_EQ(std::filesystem::file_size(lead), 10u) << "nothing written yet";
        if (!overwrite)
        {
            nelvo::test::runMessagesFor(200);
            const auto picture = question->createComponentSnapshot(question->getLocalBounds(), true, 1.0f);
            juce::File png(nelvo::test::picturePath("save_overwrite_question.png"));
            png.deleteFile();
            juce::FileOutputStream out(png);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        question->triggerButtonClick(overwrite ? "Overwrite" : "Cancel");
        ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return bar->isEnabled(); }, 3000));
        std::ifstream in(lead, std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), {});
        if (overwrite)
        {
            EXPECT_EQ(contents.substr(0, 4), "CcnK");
            EXPECT_EQ(h.wrapped->getProgramName(h.wrapped->getCurrentProgram()), "Lead");
        }
        else
            EXPECT_EQ(contents, "old preset");
        EXPECT_FALSE(std::filesystem::exists(folder / "Lead")) << "never the name as typed";
    }
    h.editor.removeChildComponent(bar.get());
    h.editor.removeFromDesktop();
}

TEST(BarCommands, TableThroughTheManagerKeysAndDisabledRules)
{
    BarHarness h(66, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    auto& manager = bar->commandManager;

    // Every command of the table is registered with its name; others are unknown.
    juce::Array<juce::CommandID> ids;
    bar->getAllCommands(ids);
    ASSERT_EQ(ids.size(), 24);
    for (const int id : ids)
        EXPECT_NE(manager.getCommandForID(id), nullptr) << id;
    EXPECT_EQ(manager.getNameOfCommand(PilotCommands::GeneralWrappedVSTInfo), "Details to 'Fixture'...");
    for (const int unknown : {0, 2, 5, 220, 309, 1000})
    {
        juce::ApplicationCommandTarget::InvocationInfo info(unknown);
        EXPECT_FALSE(bar->perform(info)) << unknown;
    }

    // Next and Previous follow their buttons (and so the bar's enabled state): with stored
    // presets the key steps, while the bar is disabled it does nothing.
    h.filter.mode = 1;
    bar->ApplyBankMode();
    h.wrapped->setCurrentProgram(0);
    h.filter.currentInternalRow = 0;
    const auto next = manager.getKeyMappings()->getKeyPressesAssignedToCommand(PilotCommands::PresetNext);
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(manager.getKeyMappings()->keyPressed(next[0], bar.get()));
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.wrapped->getCurrentProgram(), 1);
    bar->setEnabled(false);
    manager.getKeyMappings()->keyPressed(next[0], bar.get());
    ASSERT_TRUE(runPostedMessages());
    EXPECT_EQ(h.wrapped->getCurrentProgram(), 1);
    juce::ApplicationCommandInfo info(0);
    bar->getCommandInfo(PilotCommands::PresetNext, info);
    EXPECT_NE(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    bar->setEnabled(true);

    // "Save bank as..." needs more than one program.
    bar->getCommandInfo(PilotCommands::BankSaveAs, info);
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    BarHarness one(67, NELVO_FIXTURE_ONE_PROGRAM);
    auto single = one.MakeBar();
    single->getCommandInfo(PilotCommands::BankSaveAs, info);
    EXPECT_NE(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // The internal preset import starts a job of the current program, without waiting for Start:
    // it ends with the program in the presets file under its name, and the bar works again.
    struct Finished : Nelvo::IImportBanksAndPresetsListener
    {
        void importFinished(Nelvo::ImportBanksAndPresetsComponent*,
                            const Nelvo::SImportResult& result) override
        {
            results.push_back(result);
        }
        std::vector<Nelvo::SImportResult> results;
    } finished;
    bar->importComponent->addListener(&finished);
    const auto programName = h.wrapped->getProgramName(h.wrapped->getCurrentProgram()).toStdString();
    const auto stored = [&]
    {
        bar->RefreshDbPresets(false);
        return std::any_of(bar->dbPresets.begin(), bar->dbPresets.end(),
                           [&](const Nelvo::CDbPreset& preset) { return preset.Name == programName; });
    };
    ASSERT_FALSE(stored());
    EXPECT_TRUE(manager.invokeDirectly(PilotCommands::PresetImportInternalQuick, false));
    EXPECT_TRUE(runMessagesUntil([&] { return !finished.results.empty(); }));
    ASSERT_TRUE(runPostedMessages());
    ASSERT_EQ(finished.results.size(), 1u);
    EXPECT_FALSE(finished.results[0].canceled);
    EXPECT_EQ(finished.results[0].presetsImportedOrLoaded, 1);
    EXPECT_TRUE(stored());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(h.editor.isEnabled());
    bar->importComponent->removeListener(&finished);
}

TEST(BarCommands, MenusFollowTheVisibleMenuButtons)
{
    BarHarness h(68, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    auto& manager = bar->commandManager;
    EXPECT_EQ(Items(NelvoPilot::CreateBankMenu(manager)),
              (std::vector<std::string>{"Import banks...", "-", "Load bank...", "-", "Save bank as..."}));
    EXPECT_EQ(Items(NelvoPilot::CreateRevealMenu(manager)),
              (std::vector<std::string>{"Presets file", "GUI file", "Wrapped VST", "LRU banks folder",
                                        "LRU presets folder", "Local settings file", "Log file"}));
    ASSERT_TRUE(bar->filterMenuButton.isVisible());
    ASSERT_TRUE(bar->presetMenuButton.isVisible());
    EXPECT_EQ(Items(bar->CreateGeneralMenu()),
              (std::vector<std::string>{"Reveal in file explorer", "-", "Your display name...", "-", "Options...",
                                        "Details to 'Fixture'...", "Legal...", "About..."}));
    bar->filterMenuButton.setVisible(false);
    const auto general = Items(bar->CreateGeneralMenu());
    ASSERT_FALSE(general.empty());
    EXPECT_EQ(general[0], "Bank");
    EXPECT_EQ(general[1], "-");
    EXPECT_EQ(general[2], "Reveal in file explorer");
}

TEST(BarCommands, DisplayNameDialogRenamesTheCurrentUserOnSaveOnly)
{
    BarHarness h(69, paths::fixture_effect_params);
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    auto& db = bar->GetDb();
    const std::string before = db.CurrentUser.DisplayName;
    const auto findDialog = []() -> Qyb_JuceEx::DialogEx*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<Qyb_JuceEx::DialogEx*>(desktop.getComponent(i)))
                return dialog;
        return nullptr;
    };
    const auto editorOf = [](Qyb_JuceEx::DialogEx& dialog) -> Nelvo::UserComponent*
    {
        auto& container = static_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons&>(dialog.getButtonContainer());
        return dynamic_cast<Nelvo::UserComponent*>(container.GetContent());
    };

    for (const bool save : {false, true})
    {
        SCOPED_TRACE(save ? "Save" : "Cancel");
        const auto logged = h.Logged(SLogEntry::Verbose).size();
        ASSERT_TRUE(bar->commandManager.invokeDirectly(PilotCommands::GeneralUserDisplayName, false));
        ASSERT_TRUE(runPostedMessages());
        auto* dialog = findDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "Your display name");
        EXPECT_EQ(dialog->getOkButton().getButtonText(), "Save");
        auto* content = editorOf(*dialog);
        ASSERT_NE(content, nullptr);
        content->nameEditor.setText("Night Owl", true);
        ASSERT_TRUE(runPostedMessages());
        EXPECT_TRUE(dialog->getOkButton().isEnabled());
        (save ? dialog->getOkButton() : dialog->getCancelButton()).triggerClick();
        ASSERT_TRUE(runPostedMessages());
        EXPECT_EQ(findDialog(), nullptr);
        const auto texts = h.Logged(SLogEntry::Verbose);
        if (!save)
        {
            EXPECT_EQ(db.CurrentUser.DisplayName, before);
            EXPECT_EQ(texts.size(), logged);
            continue;
        }
        EXPECT_EQ(db.CurrentUser.DisplayName, "Night Owl");
        EXPECT_TRUE(Has(texts, "Successfully renamed the user display name from '" + before + "' to 'Night Owl'."));
        // Stored: a fresh read of the user finds the new name.
        const Nelvo::CDbUser user = db.CurrentUser;
        db.CurrentUser = Nelvo::CDbUser();
        DbError error;
        ASSERT_TRUE(db.SelectCurrentUser(user.Name, user.MachineName, user.RegionCode, error)) << error.ToString();
        EXPECT_EQ(db.CurrentUser.DisplayName, "Night Owl");
    }
}
