// Prints how long Nelvo::Db::Open takes for a new file, an existing file, a key that does not
// fit, and a file that only a fallback key opens (it is re-keyed on the way); then, for the first
// opening after a crash of a large presets file (the log the killed host left is checked with the
// whole file), the longest call on the host's GUI thread with the check on its own thread, as the
// control bar runs it (a try every 100 ms), and the one call that held that thread for the whole
// check before; and how long the bar waits for the check when the editor closes while it runs.
//
//   bench_db_open [size of the large file in MB, default 64; 0 leaves it out]

#include "ConvertUIDStringToInt.h"
#include "CrashLogCheck.h"
#include "NelvoDb.h"
#include "PresetsFileOpener.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

double OpenMs(const std::string& path, const char* keyText, std::vector<std::string> fallbacks, bool& opened)
{
    Nelvo::NelvoDb db(path);
    DbError error;
    const auto start = std::chrono::steady_clock::now();
    opened = db.Open(keyText, std::move(fallbacks), error);
    const auto end = std::chrono::steady_clock::now();
    if (opened)
    {
        DbError ignored;
        db.Execute("CREATE TABLE IF NOT EXISTS T(X)", ignored);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr std::int32_t uid = 0x4E667850; // "NfxP"

// A presets file of the plug-in at path of about megabytes MB: rows of 2 KB with an indexed name,
// as a large library's presets with their data (one to a page).
bool MakeLargeFile(const std::string& path, int megabytes)
{
    Nelvo::NelvoDb db(path);
    DbError error, commitError;
    const std::string rows = std::to_string(megabytes * 256);
    return db.Open(PresetsFileOpener::KeyText(uid), {}, error)
           && db.CreateInitialDatabase(RawUIDText(uid), "0", "????", "bench", "machine", "DE", "1700000000",
                                       error, commitError)
           && db.Execute("CREATE TABLE Filler(ID INTEGER PRIMARY KEY, Name TEXT, Data BLOB)", error)
           && db.Execute("CREATE INDEX FillerName ON Filler(Name)", error) && db.BeginTransaction(error)
           && db.Execute(
               ("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + rows
                + ") INSERT INTO Filler(Name, Data) SELECT hex(randomblob(12)), randomblob(2000) FROM N")
                   .c_str(),
               error)
           && db.CommitTransaction(error) && db.Close(error);
}

// A host in another process opens the file, commits a row and is killed: its log stays beside
// the file.
bool KillAHostWithACommit(const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        Nelvo::NelvoDb db(path);
        DbError error;
        if (db.Open(PresetsFileOpener::KeyText(uid), {}, error)
            && db.Execute("INSERT INTO Filler(Name, Data) VALUES('killed', randomblob(2000))", error))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

struct CrashOpening
{
    bool opened = false;
    int calls = 0;
    double longestCallMs = 0;
    double totalMs = 0;
};

// The first opening after the crash: with check, tried again every 100 ms while it runs.
CrashOpening OpenAfterTheCrash(const std::string& path, CrashLogCheck* check)
{
    Nelvo::NelvoDb db(path);
    PresetsFileOpener::SContext context{db, 0, uid, "Bench", "bench", "machine", "DE", {}};
    context.check = check;
    PresetsFileOpener::SOutcome outcome;
    std::int64_t version = 0;
    CrashOpening result;
    const auto start = Clock::now();
    for (;;)
    {
        const auto callStart = Clock::now();
        result.opened = PresetsFileOpener::OpenPresetsFile(context, outcome, version);
        result.longestCallMs = std::max(result.longestCallMs, MsSince(callStart));
        ++result.calls;
        if (!outcome.checking)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    result.totalMs = MsSince(start);
    DbError error;
    result.opened = result.opened && db.Close(error);
    return result;
}

// False when the opening failed.
bool BenchCrashOpening(const std::string& folder, int megabytes)
{
    const std::string path = folder + "/Large.NelvotrixPresets";
    const auto made = Clock::now();
    if (!MakeLargeFile(path, megabytes))
    {
        std::fprintf(stderr, "The large file could not be made.\n");
        return false;
    }
    const double makeMs = MsSince(made);
    std::printf("Large file: %.0f MB, made in %.1f s\n",
                static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0), makeMs / 1000.0);
    bool ok = true;
    for (const bool onItsThread : {false, true})
    {
        if (!KillAHostWithACommit(path) || !std::filesystem::exists(path + "-wal"))
        {
            std::fprintf(stderr, "No host could leave a log beside the file.\n");
            return false;
        }
        CrashLogCheck check;
        const CrashOpening opening = OpenAfterTheCrash(path, onItsThread ? &check : nullptr);
        ok = ok && opening.opened;
        std::printf("First opening after a crash, check %s: %s; longest GUI call %8.1f ms (goal 100 ms), "
                    "%d calls, %.1f s until open\n",
                    onItsThread ? "on its own thread" : "in the call      ",
                    opening.opened ? "opened" : "FAILED", opening.longestCallMs, opening.calls,
                    opening.totalMs / 1000.0);
    }
    // The editor closed while the check runs: the bar stops it and waits for its thread on the
    // host's GUI thread. At once it is in the key derivation, which nothing interrupts; later in
    // the read of the file, which ends soon.
    if (!KillAHostWithACommit(path) || !std::filesystem::exists(path + "-wal"))
    {
        std::fprintf(stderr, "No host could leave a log beside the file.\n");
        return false;
    }
    for (const int closedAfterMs : {0, 50, 100, 150, 400})
    {
        Nelvo::NelvoDb db(path);
        PresetsFileOpener::SContext context{db, 0, uid, "Bench", "bench", "machine", "DE", {}};
        CrashLogCheck check;
        context.check = &check;
        PresetsFileOpener::SOutcome outcome;
        std::int64_t version = 0;
        PresetsFileOpener::OpenPresetsFile(context, outcome, version);
        std::this_thread::sleep_for(std::chrono::milliseconds(closedAfterMs));
        const auto stopStart = Clock::now();
        check.Stop();
        const double stopMs = MsSince(stopStart);
        db.UnlockOpening();
        ok = ok && outcome.checking;
        std::printf("Editor closed %3d ms into the check: the bar waited %8.1f ms for it (goal 100 ms)\n",
                    closedAfterMs, stopMs);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 64;
    std::string folder = (std::filesystem::temp_directory_path() / "nelvo-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const int rounds = 5;
    double fresh = 0, existing = 0, wrong = 0, fallback = 0;
    bool opened = false;
    for (int i = 0; i < rounds; ++i)
    {
        const std::string path = folder + "/p" + std::to_string(i) + ".db";
        fresh += OpenMs(path, "QJX@Abcd", {}, opened);
        existing += OpenMs(path, "QJX@Abcd", {}, opened);
        wrong += OpenMs(path, "QJX@Wxyz", {}, opened);
        fallback += OpenMs(path, "QJX@Wxyz", {"QJX@Abcd"}, opened);
    }
    std::printf("Open, new file:                      %8.1f ms\n", fresh / rounds);
    std::printf("Open, existing file, key fits:       %8.1f ms\n", existing / rounds);
    std::printf("Open, existing file, key fails:      %8.1f ms\n", wrong / rounds);
    std::printf("Open, fallback key fits (re-keyed):  %8.1f ms\n", fallback / rounds);
    std::fflush(stdout);
    const bool ok = megabytes <= 0 || BenchCrashOpening(folder, megabytes);
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
