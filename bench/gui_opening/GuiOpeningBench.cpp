// gui_opening: the longest single call on the host's GUI thread while the editor opens a large
// presets file, as a host drives the wrapper through its entry (effEditOpen, each effEditIdle,
// which runs the plug-in's timers and messages, effEditClose, and effClose with the unloading).
//
//   bench_gui_opening [plugin.so] [--load N] [--small]
//
// The presets file: 4,900 presets of 100 KB and 10,000 of 600 bytes (about 500 MB; --small: 49 and
// 100). Cases: a normal opening; the first opening after a host was killed with a commit in the
// log (the file is checked with it); an older file without the list indexes (they are added at
// the opening); the editor closed 30 ms into each of these. --load N runs N busy processes beside
// it. NELVO_WRAPPER names another build of the wrapper to time instead. Needs an X display
// (xvfb-run -a). The editor is built in effEditGetRect. In the cases that open the file to its end,
// this process holds the file's opening lock for the editor's first 2 s, as another instance
// would, so that the editor's building and first painting come first: "opening idle" is the
// longest effEditIdle after that, what of the opening runs on the host's GUI thread.
#include "HostWindow.h"
#include "NelvoDb.h"
#include "PresetsFileOpener.h"
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

fs::path FindPresetsFile(const fs::path& root)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".NelvotrixPresets")
            return entry.path();
    return {};
}

bool Exec(Nelvo::NelvoDb& db, const std::string& sql)
{
    DbError error;
    if (db.Execute(sql.c_str(), error))
        return true;
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), error.ToString().c_str());
    return false;
}

// Fills the presets file the editor made with the library of the shape.
bool FillLibrary(const std::string& path, const std::string& keyText, bool small)
{
    const int large = small ? 49 : 4900, smallOnes = small ? 100 : 10000;
    Nelvo::NelvoDb db(path);
    DbError error;
    if (!db.Open(keyText, {}, error))
        return false;
    const auto insert = [&](int count, int bytes, const char* prefix)
    {
        return Exec(db, "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
                            + std::to_string(count)
                            + ") INSERT INTO Presets(Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy) SELECT '"
                            + prefix + " '||I,I,randomblob(" + std::to_string(bytes)
                            + "),I%6,'from the bench',1700000000+I,1 FROM N");
    };
    return Exec(db, "BEGIN") && insert(large, 100 * 1000, "Large") && insert(smallOnes, 600, "Small")
           && Exec(db, "INSERT INTO PresetTags(PresetID,TagID) SELECT ID,(SELECT Max(ID) FROM Tags WHERE "
                       "TagGroupID=-1) FROM Presets WHERE ID%3!=0 AND EXISTS(SELECT 1 FROM Tags WHERE TagGroupID=-1)")
           && Exec(db, "COMMIT") && db.Close(error);
}

// A host in another process commits a bank and is killed: its log stays beside the file.
bool KillAHostWithACommit(const std::string& path, const std::string& keyText)
{
    static int kills = 0;
    const std::string bank = "Bank of the killed host " + std::to_string(++kills);
    const pid_t child = ::fork();
    if (child == 0)
    {
        Nelvo::NelvoDb db(path);
        DbError error;
        long long id = 0;
        bool existed = false;
        if (!db.Open(keyText, {}, error) || !db.GetOrInsertCurrentUser("bench", "other", "DE", existed, error)
            || !db.InsertBank(bank, &id, error, db.CurrentUser.ID, 1, true, 0))
        {
            std::fprintf(stderr, "the killed host: %s\n", error.ToString().c_str());
            ::_exit(1);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status)
           && fs::exists(path + "-wal");
}

// Whether the file has its list indexes again (asked on a connection of its own).
bool HasListIndexes(const std::string& path, const std::string& keyText)
{
    Nelvo::NelvoDb db(path);
    DbError error;
    if (!db.Open(keyText, {}, error))
        return false;
    sqlite3_stmt* statement = nullptr;
    const bool has = sqlite3_prepare_v2(db.Handle,
                                        "SELECT Count(*) FROM sqlite_master WHERE name IN "
                                        "('PresetsCommentList','PresetsNameList')",
                                        -1, &statement, nullptr)
                         == SQLITE_OK
                     && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 2;
    sqlite3_finalize(statement);
    return has;
}

bool DropListIndexes(const std::string& path, const std::string& keyText)
{
    Nelvo::NelvoDb db(path);
    DbError error;
    return db.Open(keyText, {}, error) && Exec(db, "DROP INDEX IF EXISTS PresetsCommentList")
           && Exec(db, "DROP INDEX IF EXISTS PresetsNameList") && db.Close(error);
}

std::string& PresetsPath()
{
    static std::string path;
    return path;
}

struct Calls
{
    double rect = 0, open = 0, idle = 0, close = 0, unload = 0;
    // The longest idle once the opening lock was let go: the opening's (with a build that opens on
    // the host's GUI thread, all of it; else the hand-over).
    double opening = 0;
    int idles = 0;
    bool done = false;
    double longest() const { return std::max({rect, open, idle, close, unload}); }
};

// Loads the wrapper, opens its editor and idles it as a host does until the log shows done
// marker more times than before (and 1 s more for the hand-over), or, with closeAfterMs, closes
// the editor that long after opening it; then effClose and the unloading.
Calls RunCase(nelvo::test::WrapperSandbox& sandbox, const std::string& wrapper, const std::string& stem,
              const std::string& marker, int closeAfterMs, const std::function<bool()>& doneWhen = {})
{
    Calls calls;
    // The editor is built and painted first while this process holds the file's opening lock, as
    // another instance would: every idle after the lock is let go is the opening's.
    Nelvo::NelvoDb holder(PresetsPath());
    DbError error;
    const bool held =
        closeAfterMs < 0 && !PresetsPath().empty() && holder.LockOpening(error, std::chrono::milliseconds(0));
    nelvo::test::RawHost host;
    std::string loadError;
    if (!host.load(wrapper, &loadError))
    {
        std::fprintf(stderr, "cannot load the wrapper: %s\n", loadError.c_str());
        std::exit(1);
    }
    host.start();
    const int before = CountOf(sandbox.logText(stem), marker);
    auto start = Clock::now();
    ERect* rect = nullptr;
    host.dispatch(effEditGetRect, 0, 0, &rect);
    calls.rect = MsSince(start);
    nelvo::test::HostWindow window(rect != nullptr ? rect->right - rect->left : 600,
                                   rect != nullptr ? rect->bottom - rect->top : 400);
    start = Clock::now();
    host.dispatch(effEditOpen, 0, 0, window.handle());
    calls.open = MsSince(start);
    const auto opened = Clock::now();
    Clock::time_point doneAt{}, markerAt{}, askedAt{}, releasedAt{};
    for (;;)
    {
        if (closeAfterMs >= 0 && MsSince(opened) >= closeAfterMs)
            break;
        if (calls.done && MsSince(doneAt) > 1000)
            break;
        if (MsSince(opened) > 300000)
            break;
        start = Clock::now();
        host.dispatch(effEditIdle);
        window.sync();
        const double took = MsSince(start);
        calls.idle = std::max(calls.idle, took);
        ++calls.idles;
        if (held && releasedAt == Clock::time_point{} && MsSince(opened) > 2000)
        {
            holder.UnlockOpening();
            releasedAt = Clock::now();
        }
        if (closeAfterMs < 0 && markerAt == Clock::time_point{} && CountOf(sandbox.logText(stem), marker) > before)
            markerAt = Clock::now();
        // (What is done after the marker is asked of the file now and then.)
        if (markerAt != Clock::time_point{} && !calls.done
            && (!doneWhen || (MsSince(askedAt) > 500 && (askedAt = Clock::now(), doneWhen()))))
        {
            calls.done = true;
            doneAt = Clock::now();
        }
        if (releasedAt != Clock::time_point{})
            calls.opening = std::max(calls.opening, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    start = Clock::now();
    host.dispatch(effEditClose);
    calls.close = MsSince(start);
    start = Clock::now();
    host.unload();
    calls.unload = MsSince(start);
    return calls;
}

double LoadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

} // namespace

int main(int argc, char** argv)
{
    std::string plugin = "/usr/lib/vst/Kars-vst.so"; // an instrument: its file has tags
    int load = 0;
    bool small = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc)
            load = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--small") == 0)
            small = true;
        else
            plugin = argv[i];
    }
    if (!nelvo::test::HostWindow(1, 1).valid())
    {
        std::fprintf(stderr, "bench_gui_opening needs an X display (run it under xvfb-run -a)\n");
        return 2;
    }
    std::string stem = plugin.substr(plugin.find_last_of('/') + 1);
    stem = stem.substr(0, stem.size() - 3) + "Vo";

    nelvo::test::WrapperSandbox sandbox;
    std::string wrapper = sandbox.wrap(plugin, stem.substr(0, stem.size() - 2));
    // Another build of the wrapper, to compare with.
    if (const char* other = std::getenv("NELVO_WRAPPER"); other != nullptr && *other != 0)
        wrapper = sandbox.copyIn(other, stem + ".so");
    std::int32_t uid = 0;
    {
        nelvo::test::RawHost host;
        if (!host.load(wrapper))
            return 1;
        uid = host.effect()->uniqueID;
    }
    const std::string keyText = PresetsFileOpener::KeyText(uid);
    // The first opening makes the presets file.
    RunCase(sandbox, wrapper, stem, " got created successfully.", -1);
    const std::string path = FindPresetsFile(sandbox.root()).string();
    PresetsPath() = path;
    const auto made = Clock::now();
    if (path.empty() || !FillLibrary(path, keyText, small))
    {
        std::fprintf(stderr, "cannot make the library\n");
        return 1;
    }
    std::printf("presets file of %.0f MB made in %.1f s\n", static_cast<double>(fs::file_size(path)) / 1e6,
                MsSince(made) / 1000.0);

    std::vector<pid_t> busy;
    for (int i = 0; i < load; ++i)
        if (const pid_t child = ::fork(); child == 0)
            for (;;)
                asm volatile("");
        else
            busy.push_back(child);
    std::printf("load: %d busy processes beside the host; load average now %.1f\n", load, LoadAverage());

    const std::string opened = " got opened successfully.";
    const std::string checked = " got checked successfully";
    struct Case
    {
        const char* name;
        std::function<bool()> before;
        const std::string& marker;
        int closeAfterMs;
        // What tells the end of the opening after the marker was logged (nothing: the marker).
        std::function<bool()> doneWhen = {};
    };
    const auto nothing = [] { return true; };
    const auto crash = [&] { return KillAHostWithACommit(path, keyText); };
    const auto older = [&] { return DropListIndexes(path, keyText); };
    const auto indexed = [&] { return HasListIndexes(path, keyText); };
    const Case cases[] = {
        {"normal opening", nothing, opened, -1},
        {"after a crash", crash, checked, -1},
        {"older file (list indexes)", older, opened, -1, indexed},
        {"closed 30 ms into the opening", nothing, opened, 30},
        {"closed 30 ms into the check", crash, checked, 30},
        {"closed 30 ms into the indexes", older, opened, 30},
        {"after the closed check", nothing, opened, -1},
        {"normal opening again", nothing, opened, -1},
    };
    std::printf("%-32s %10s %10s %12s %12s %12s %12s %10s %8s\n", "case, ms", "GetRect", "effEditOpen", "longest idle",
                "opening idle",
                "effEditClose", "effClose+unl", "longest", "done");
    double worst = 0;
    for (const Case& c : cases)
    {
        if (!c.before())
        {
            const std::string log = sandbox.logText(stem);
            std::fprintf(stderr, "%s: cannot prepare the file; the log ends:\n%s\n", c.name,
                         log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
            return 1;
        }
        const Calls calls = RunCase(sandbox, wrapper, stem, c.marker, c.closeAfterMs, c.doneWhen);
        worst = std::max(worst, calls.longest());
        std::printf("%-32s %10.0f %10.0f %12.0f %12.0f %12.0f %12.0f %10.0f %8s\n", c.name, calls.rect, calls.open,
                    calls.idle, calls.opening, calls.close,
                    calls.unload, calls.longest(),
                    c.closeAfterMs >= 0 ? "-" : (calls.done ? "yes" : "NO"));
        std::fflush(stdout);
    }
    for (const pid_t child : busy)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::printf("longest call on the GUI thread: %.0f ms (goal: at most 100 ms); load average %.1f\n", worst,
                LoadAverage());
    return 0;
}
