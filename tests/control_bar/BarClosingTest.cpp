// The closing of the bar's presets file: its checkpoint runs on a thread of its own, never on the
// host's GUI thread; while it runs, the file and its log stay in use (nothing takes the log for one
// a crash left) and an opening of the file gets every commit; a process killed during it loses no
// commit.
#include "BarHarness.h"
#include "CDbBankContainer.h"
#include "ChildProcess.h"
#include "FixturePaths.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "PresetsFileClosing.h"
#include "PresetsFileHandOver.h"
#include "PresetsFileOpener.h"
#include "SLogEntry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
using nelvo::test::runMessagesUntil;
namespace paths = nelvo::fixture_paths;

// SQLite's positioned write, as its unix VFS calls it (with 64-bit offsets, see DbFileGuard).
using PwriteCall = ssize_t (*)(int, const void*, size_t, off64_t);

// The writes of a database file itself (a checkpoint's; its log's are not looked at), seen through
// SQLite's own replacement of its system calls while this lives: whether the thread that made it
// (the test's, which stands for the host's GUI thread) made any, and whether others did. With
// holdAt, the holdAt-th write made on another thread waits there until Release.
class WritesOfTheFile
{
public:
    WritesOfTheFile(const std::string& path, int holdAt = 0)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        file = std::filesystem::canonical(path).string();
        caller = std::this_thread::get_id();
        byCaller = false;
        byOthers = 0;
        holdAtWrite = holdAt;
        held = false;
        released = false;
        unix = sqlite3_vfs_find("unix");
        before = reinterpret_cast<PwriteCall>(unix->xGetSystemCall(unix, "pwrite"));
        unix->xSetSystemCall(unix, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&Seen));
    }
    ~WritesOfTheFile()
    {
        Release();
        unix->xSetSystemCall(unix, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(before));
    }
    WritesOfTheFile(const WritesOfTheFile&) = delete;
    WritesOfTheFile& operator=(const WritesOfTheFile&) = delete;

    static bool ByCaller()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return byCaller;
    }
    static bool ByOthers()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return byOthers > 0;
    }
    static void Release() { released = true; }

    static inline std::atomic<bool> held{false};

private:
    static ssize_t Seen(int fd, const void* data, size_t count, off64_t offset)
    {
        char target[4096];
        const ssize_t length =
            ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof(target) - 1);
        bool hold = false;
        if (length > 0)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (std::string(target, static_cast<std::size_t>(length)) == file)
            {
                if (std::this_thread::get_id() == caller)
                    byCaller = true;
                else
                    hold = ++byOthers == holdAtWrite;
            }
        }
        if (hold)
        {
            held = true;
            // (Let go at the latest once the test has long failed.)
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!released && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return before(fd, data, count, offset);
    }

    static inline std::mutex mutex;
    static inline std::string file;
    static inline std::thread::id caller;
    static inline bool byCaller = false;
    static inline int byOthers = 0;
    static inline int holdAtWrite = 0;
    static inline std::atomic<bool> released{false};
    static inline PwriteCall before = nullptr;
    sqlite3_vfs* unix = nullptr;
};

std::string PresetsPath(BarHarness& h)
{
    return h.files->GetPresetsFile().getFullPathName().toStdString();
}

// How many presets, and how many banks, of the bar's open file have names that begin with prefix.
std::size_t PresetsNamed(NelvoPilot& bar, const std::string& prefix)
{
    std::vector<Nelvo::CDbPreset> all;
    std::optional<std::size_t> none;
    DbError error;
    EXPECT_TRUE(bar.GetDb().SelectPresets(all, {}, false, {}, {}, false, none, error, 0, "", {}, {}))
        << error.ToString();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const Nelvo::CDbPreset& p) { return p.Name.rfind(prefix, 0) == 0; }));
}
std::size_t BanksNamed(NelvoPilot& bar, const std::string& prefix)
{
    return static_cast<std::size_t>(std::count_if(bar.banks->Rows.begin(), bar.banks->Rows.end(), [&](const auto& row)
                                                  { return row.Name.rfind(prefix, 0) == 0; }));
}

// A bar with its presets file open and a few presets added since it was opened (in the log).
std::unique_ptr<NelvoPilot> BarWithCommits(BarHarness& h)
{
    auto bar = h.MakeBar();
    EXPECT_TRUE(h.InitPresetsFile(*bar));
    for (int i = 1; i <= 3; ++i)
        h.AddPreset(*bar, "Added before the closing " + std::to_string(i), 0.1f * static_cast<float>(i));
    EXPECT_TRUE(std::filesystem::exists(PresetsPath(h) + "-wal"));
    return bar;
}

// A host in another process: opens the presets file args[0] with the key text args[1], commits
// the banks "Closing 1" to "Closing <args[2]>", one at a time, and closes the file as a bar does;
// reports 'h' once the closing's checkpoint has written to the file and waits to be killed there.
const nelvo::test::ChildRole killedWhileClosing(
    "BarClosing.KilledWhileClosing",
    [](const std::vector<std::string>& args)
    {
        auto file = std::make_unique<Nelvo::NelvoDb>(args.at(0));
        DbError error;
        bool existed = false;
        if (!file->Open(args.at(1), {}, error) || !file->GetOrInsertCurrentUser("tester", "machine", "DE", existed, error))
            return 1;
        for (int i = 1; i <= std::stoi(args.at(2)); ++i)
        {
            long long id = 0;
            if (!file->InsertBank("Closing " + std::to_string(i), &id, error, file->CurrentUser.ID, 1, true, 0))
                return 2;
        }
        const WritesOfTheFile writes(args.at(0), 2);
        PresetsFileClosing::Close(std::move(file));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!WritesOfTheFile::held && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!WritesOfTheFile::held)
            return 3;
        nelvo::test::childReport('h');
        nelvo::test::childAwaitRelease();
        return 0;
    });
} // namespace

// Closing the bar (as closing the editor does, on the host's GUI thread) leaves the closing's
// checkpoint to a thread of its own; the file is closed as before: every commit in it, its log
// removed, nothing logged.
TEST(BarClosing, TheCheckpointRunsOffTheHostsGuiThread)
{
    BarHarness h(71, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    auto bar = BarWithCommits(h);
    {
        const WritesOfTheFile writes(path);
        bar.reset();
        ASSERT_TRUE(runMessagesUntil([&] { return !std::filesystem::exists(path + "-wal"); }, nelvo::test::kOpeningMilliseconds));
        PresetsFileOpening::AwaitAbandoned();
        EXPECT_FALSE(WritesOfTheFile::ByCaller()) << "the checkpoint ran on the host's GUI thread";
        EXPECT_TRUE(WritesOfTheFile::ByOthers());
    }
    bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    EXPECT_EQ(PresetsNamed(*bar, "Added before the closing "), 3u);
    EXPECT_TRUE(h.Logged(SLogEntry::Warning).empty()) << h.Logged(SLogEntry::Warning).front();
}

// While the closing's checkpoint runs (held half-way), another connection, as another instance or
// program would, sees the file and its log in use: nothing is set aside or taken for a crash's.
// A bar opened meanwhile gets every commit once the closing is done, with nothing warned.
TEST(BarClosing, AnOpeningDuringTheClosingGetsEveryCommitAndTakesNoLogForACrashs)
{
    BarHarness h(72, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    auto bar = BarWithCommits(h);
    {
        WritesOfTheFile writes(path, 1);
        bar.reset();
        ASSERT_FALSE(WritesOfTheFile::ByCaller()) << "the checkpoint ran on the host's GUI thread";
        ASSERT_TRUE(runMessagesUntil([] { return WritesOfTheFile::held.load(); }, nelvo::test::kOpeningMilliseconds))
            << "the checkpoint ran on the host's GUI thread";
        Nelvo::NelvoDb other(path);
        EXPECT_EQ(other.SetAsideStrayLogs(), Nelvo::Db::StrayLogs::None);
        EXPECT_TRUE(std::filesystem::exists(path + "-wal"));

        bar = h.MakeBar();
        bar->InitPresetsFile();
        EXPECT_EQ(bar->GetDb().Handle, nullptr);
        WritesOfTheFile::Release();
        ASSERT_TRUE(nelvo::test::awaitPresetsFileSettled(*bar));
    }
    ASSERT_NE(bar->GetDb().Handle, nullptr);
    EXPECT_EQ(PresetsNamed(*bar, "Added before the closing "), 3u);
    EXPECT_TRUE(h.Logged(SLogEntry::Warning).empty()) << h.Logged(SLogEntry::Warning).front();
}

// A host killed while the closing's checkpoint runs (held after its first write to the file) loses
// no commit: the next opening checks the file with the log and has every one of them.
TEST(BarClosing, AHostKilledDuringTheClosingLosesNoCommit)
{
    BarHarness h(73, paths::fixture_synth_midi);
    const std::string path = PresetsPath(h);
    const std::string keyText = PresetsFileOpener::KeyText(h.info.uniqueId);
    {
        auto bar = h.MakeBar();
        ASSERT_TRUE(h.InitPresetsFile(*bar));
    }
    PresetsFileOpening::AwaitAbandoned();
    {
        nelvo::test::ChildProcess host("BarClosing.KilledWhileClosing", {path, keyText, "200"});
        char byte = 0;
        ASSERT_TRUE(host.awaitReport(byte)) << host.waitForEnd(0);
        host.kill();
        EXPECT_EQ(host.waitForEnd(), "signal 9");
        ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    }
    auto bar = h.MakeBar();
    ASSERT_TRUE(h.InitPresetsFile(*bar));
    ASSERT_NE(bar->GetDb().Handle, nullptr);
    EXPECT_EQ(BanksNamed(*bar, "Closing "), 200u);
    EXPECT_TRUE(h.Logged(SLogEntry::Error).empty()) << h.Logged(SLogEntry::Error).front();
    EXPECT_TRUE(h.Logged(SLogEntry::Warning).empty()) << h.Logged(SLogEntry::Warning).front();
}
