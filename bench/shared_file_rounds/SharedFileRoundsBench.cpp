// Rounds of what others do beside the presets file, each ending in an opening through the
// plug-in's own opening code, and what came of them:
//   kill   a host killed inside a checkpoint (after a random count of pages written into the
//          file), then an older lock file put back (alone, or with an older copy of the folder
//          copied over the folder), then an opening;
//   copy   copies of the folder made while a host commits, each put back later in place of the
//          folder, then an opening;
//   shell  the sqlcipher shell holding the file open with a commit in its write-ahead log (and a
//          read under way) while an instance opens the file, commits and closes; the shell quits,
//          then an opening;
//   two    two hosts in two processes committing at once (in every second round the first is
//          killed on the way), then an opening.
// Every opening is followed by "PRAGMA integrity_check". A commit counts as returned once the
// call that made it returned true in its process (each one is written to a list outside the
// folder as it returns). Printed per kind: rounds, openings, returned commits lost, damaged files
// opened, Warnings and Errors logged, files set aside. Where a Warning gives a recipe to take a
// log back, the recipe is followed and the commits counted again.
//
//   bench_shared_file_rounds [rounds] [kill|copy|shell|two ...]

#include "ChildProcess.h"
#include "CrashLogCheck.h"
#include "DbSnapshot.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "PresetsFileOpener.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr std::uint16_t instance = 4301;
constexpr std::int32_t uid = 0x4E667850; // "NfxP"

PresetsFileOpener::SContext ContextFor(Nelvo::NelvoDb& db, CrashLogCheck* check)
{
    PresetsFileOpener::SContext context{db, instance, uid, "Fixture Synth", "tester", "machine", "DE", {}};
    context.check = check;
    return context;
}

// Opens as an instance does (the check of a crash log on its own thread, the opening tried again
// until it ends), with the instance's user in the file.
bool OpenAsAnInstance(Nelvo::NelvoDb& db)
{
    CrashLogCheck check;
    const auto context = ContextFor(db, &check);
    PresetsFileOpener::SOutcome outcome;
    std::int64_t version = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool opened = false;
    while (!(opened = PresetsFileOpener::OpenPresetsFile(context, outcome, version)) && outcome.checking
           && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DbError error;
    bool existed = false;
    return opened && db.GetOrInsertCurrentUser("tester", "machine", "DE", existed, error);
}

// The commits a process made: each bank's name, written to a list outside the folder once the
// commit returned (a write that a kill of the process does not undo).
class ReturnedList
{
public:
    explicit ReturnedList(const std::string& path)
        : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
    }
    ~ReturnedList()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void Add(const std::string& name) const
    {
        const std::string line = name + "\n";
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::_Exit(4);
    }

private:
    int fd;
};

bool CommitBank(Nelvo::NelvoDb& db, const std::string& name, const ReturnedList& returned)
{
    DbError error;
    long long id = 0;
    if (!db.InsertBank(name, &id, error, db.CurrentUser.ID, 1, true, 0))
        return false;
    returned.Add(name);
    return true;
}

// The database file whose writes PwriteUntilTheKill counts down, and SQLite's own pwrite.
ino_t checkpointedInode = 0;
int writesBeforeTheKill = 0;
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
PwriteCall sqlitePwrite = nullptr;

ssize_t PwriteUntilTheKill(int fd, const void* data, size_t size, off_t offset)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0 && status.st_ino == checkpointedInode && writesBeforeTheKill-- == 0)
        ::raise(SIGKILL);
    return sqlitePwrite(fd, data, size, offset);
}

// A host: opens args[0], commits 60 banks of several pages each named args[2] + n (listed in
// args[1]) and is killed in the checkpoint that copies them into the file, after args[3] pages.
const nelvo::test::ChildRole killedInACheckpoint(
    "Rounds.KilledInACheckpoint",
    [](const std::vector<std::string>& args)
    {
        Nelvo::NelvoDb db(args.at(0));
        if (!OpenAsAnInstance(db))
            return 1;
        const ReturnedList returned(args.at(1));
        for (int bank = 0; bank < 60; ++bank)
            if (!CommitBank(db, args.at(2) + std::to_string(bank) + " " + std::string(400, 'x'), returned))
                return 2;
        struct stat status
        {
        };
        if (::stat(args.at(0).c_str(), &status) != 0)
            return 2;
        checkpointedInode = status.st_ino;
        writesBeforeTheKill = std::stoi(args.at(3));
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        sqlitePwrite = reinterpret_cast<PwriteCall>(unix->xGetSystemCall(unix, "pwrite"));
        unix->xSetSystemCall(unix, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&PwriteUntilTheKill));
        sqlite3_wal_checkpoint_v2(db.Handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ::raise(SIGKILL);
        return 3;
    });

// A host: opens args[0], reports 'o', then commits args[3] banks named args[2] + n (listed in
// args[1]), a few pages each now and then (or, with args[4], each bank that many bytes longer),
// and closes. Exit 0, or the step that failed.
const nelvo::test::ChildRole writer(
    "Rounds.Writer",
    [](const std::vector<std::string>& args)
    {
        Nelvo::NelvoDb db(args.at(0));
        if (!OpenAsAnInstance(db))
            return 1;
        nelvo::test::childReport('o');
        const ReturnedList returned(args.at(1));
        const int count = std::stoi(args.at(3));
        const std::size_t filler = args.size() > 4 ? std::stoul(args[4]) : 0;
        for (int bank = 0; bank < count; ++bank)
        {
            const std::size_t length = filler > 0 ? filler : bank % 7 == 0 ? 3000 : 0;
            if (!CommitBank(db, args.at(2) + std::to_string(bank) + " " + std::string(length, 'x'), returned))
                return 2;
        }
        DbError error;
        return db.Close(error) ? 0 : 3;
    });

struct Figures
{
    int rounds = 0;
    int openings = 0;
    int failedOpenings = 0;
    int returned = 0;
    int lost = 0;
    int lostAfterRecipe = 0;
    int recipes = 0;
    int damagedOpened = 0;
    int warnings = 0;
    int falseWarnings = 0;
    int errors = 0;
    int setAside = 0;
    // Returned before a live copy began, yet not in the copy as SQLite alone reads it.
    int lostInTheCopies = 0;
    int newFiles = 0;
    std::vector<std::string> notes;
};

// The folder of one round: the presets file, and beside the folder the lists of returned commits
// and the copies.
struct Round
{
    nelvo::test::TempFolder place;
    fs::path folder = place.path() / "Data";
    std::string path = (folder / "Wrap.NelvotrixPresets").string();
    std::string returned = (place.path() / "returned.txt").string();
    LogCapture log{instance};

    Round() { fs::create_directory(folder); }

    std::string Backup(int n) const { return (folder / ("Wrap_(" + std::to_string(n) + ").NelvotrixPresets")).string(); }

    // An opening as the control bar makes it.
    bool Open(Nelvo::NelvoDb& db, PresetsFileOpener::SOutcome& outcome)
    {
        CrashLogCheck check;
        const auto context = ContextFor(db, &check);
        std::int64_t version = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool opened = false;
        while (!(opened = PresetsFileOpener::OpenPresetsFile(context, outcome, version)) && outcome.checking
               && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return opened;
    }

    // Opens, checks, counts what the opening did and which of the returned commits the file
    // lacks; expected: the commits that must be there. warningExpected: a Warning is right here.
    // Follows a Warning's recipe to take a log back, when one is given.
    void OpenAndCount(Figures& figures, const std::set<std::string>& expected, bool warningExpected)
    {
        log.entries.clear();
        ++figures.openings;
        Nelvo::NelvoDb db(path);
        PresetsFileOpener::SOutcome outcome;
        if (!Open(db, outcome))
        {
            ++figures.failedOpenings;
            figures.notes.push_back("not opened: " + Joined(log.TextsAt(SLogEntry::Error)));
            return;
        }
        const auto integrity = DbSnapshot::Query(db.Handle, "PRAGMA integrity_check");
        if (integrity != std::vector<std::string>{"ok"})
        {
            ++figures.damagedOpened;
            figures.notes.push_back("damaged file opened: " + integrity.front());
        }
        const auto warnings = log.TextsAt(SLogEntry::Warning);
        const auto errors = log.TextsAt(SLogEntry::Error);
        figures.warnings += static_cast<int>(warnings.size());
        figures.errors += static_cast<int>(errors.size());
        if (!warnings.empty() && !warningExpected)
        {
            ++figures.falseWarnings;
            figures.notes.push_back("Warning: " + Joined(warnings));
        }
        for (const auto& error : errors)
            figures.notes.push_back("Error: " + error);
        if (fs::exists(Backup(1)) || fs::exists(Backup(2)))
            ++figures.setAside;
        if (!outcome.existed)
            ++figures.newFiles;
        const int missing = Missing(db, expected);
        figures.lost += missing;
        if (missing > 0)
            figures.notes.push_back(std::to_string(missing) + " of " + std::to_string(expected.size())
                                    + " returned commits missing (" + MissingNames(db, expected)
                                    + "); logged: " + Joined(warnings) + Joined(errors));
        const bool recipe = std::any_of(warnings.begin(), warnings.end(),
                                        [](const std::string& text)
                                        { return text.find(" and give them their names back.") != std::string::npos; });
        DbError error;
        db.Close(error);
        if (!recipe)
        {
            figures.lostAfterRecipe += missing;
            return;
        }
        // As the Warning says: every host closed, the lock file removed, the logs' names given back.
        ++figures.recipes;
        fs::remove(path + "-lock");
        for (const char* suffix : {"-wal", "-shm"})
            if (fs::exists(Backup(1) + suffix))
                fs::rename(Backup(1) + suffix, path + suffix);
        Nelvo::NelvoDb again(path);
        PresetsFileOpener::SOutcome againOutcome;
        log.entries.clear();
        if (!Open(again, againOutcome))
        {
            figures.notes.push_back("not opened after the recipe: " + Joined(log.TextsAt(SLogEntry::Error)));
            figures.lostAfterRecipe += static_cast<int>(expected.size());
            return;
        }
        if (DbSnapshot::Query(again.Handle, "PRAGMA integrity_check") != std::vector<std::string>{"ok"})
        {
            ++figures.damagedOpened;
            figures.notes.push_back("damaged file opened after the recipe");
        }
        const int stillMissing = Missing(again, expected);
        figures.lostAfterRecipe += stillMissing;
        if (stillMissing > 0)
            figures.notes.push_back(std::to_string(stillMissing) + " returned commits missing after the recipe");
        again.Close(error);
    }

    static int Missing(Nelvo::NelvoDb& db, const std::set<std::string>& expected)
    {
        const auto names = DbSnapshot::Query(db.Handle, "SELECT Name FROM Banks WHERE ID <> 0");
        const std::set<std::string> present(names.begin(), names.end());
        return static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                              [&](const std::string& name) { return !present.contains(name); }));
    }

    // The first names missing, shortened.
    static std::string MissingNames(Nelvo::NelvoDb& db, const std::set<std::string>& expected)
    {
        const auto names = DbSnapshot::Query(db.Handle, "SELECT Name FROM Banks WHERE ID <> 0");
        const std::set<std::string> present(names.begin(), names.end());
        std::string text;
        int shown = 0;
        for (const auto& name : expected)
            if (!present.contains(name) && shown++ < 3)
                text += (text.empty() ? "" : ", ") + name.substr(0, 16);
        return text;
    }

    static std::string Joined(const std::vector<std::string>& texts)
    {
        std::string joined;
        for (const auto& text : texts)
            joined += (joined.empty() ? "" : " | ") + text.substr(0, 300);
        return joined;
    }

    // Commits count banks named prefix + n in this process, as an instance.
    bool CommitHere(const std::string& prefix, int count)
    {
        Nelvo::NelvoDb db(path);
        if (!OpenAsAnInstance(db))
            return false;
        const ReturnedList list(returned);
        for (int n = 0; n < count; ++n)
            if (!CommitBank(db, prefix + std::to_string(n), list))
                return false;
        DbError error;
        return db.Close(error);
    }

    std::set<std::string> Returned() const
    {
        const auto lines = nelvo::test::fileLines(returned);
        return {lines.begin(), lines.end()};
    }
};

// The header of the write-ahead log beside path (its salts change when the log starts anew).
std::string LogHeader(const std::string& path)
{
    std::ifstream in(path + "-wal", std::ios::binary);
    std::string header(32, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    return header;
}

// A folder's files copied one after the other, as cp -r copies them (no lock taken).
void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The folder replaced by a copy: what the folder holds removed, the copy's files put in.
void PutBack(const fs::path& copy, const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
    CopyFolder(copy, folder);
}

void Fail(Figures& figures, const std::string& text)
{
    figures.notes.push_back("round not run: " + text);
}

// A host killed inside a checkpoint, an older lock file (or an older copy of the folder) put back.
void KillRound(Figures& figures, std::mt19937& random, int round)
{
    Round r;
    ++figures.rounds;
    const fs::path older = r.place.path() / "Older";
    if (!r.CommitHere("Before the copy ", 3))
        return Fail(figures, "first commits");
    CopyFolder(r.folder, older);
    if (!r.CommitHere("After the copy ", 20))
        return Fail(figures, "later commits");
    static const int pages[] = {0, 1, 2, 3, 5, 8, 13, 20, 30, 40};
    const int writes = pages[random() % std::size(pages)];
    {
        nelvo::test::ChildProcess host("Rounds.KilledInACheckpoint", {r.path, r.returned, "Bank ", std::to_string(writes)});
        const auto end = host.waitForEnd();
        if (end != "signal 9")
            return Fail(figures, "host ended " + end);
    }
    const bool wholeFolder = round % 3 == 2;
    if (wholeFolder)
    {
        // An older copy of the folder copied over it (its file, lock file; the killed host's log
        // and index stay): the file holds what the copy held.
        CopyFolder(older, r.folder);
        const auto lines = nelvo::test::fileLines(r.returned);
        std::set<std::string> expected;
        for (const auto& line : lines)
            if (line.rfind("Before the copy ", 0) == 0)
                expected.insert(line);
        figures.returned += static_cast<int>(expected.size());
        r.OpenAndCount(figures, expected, true);
        return;
    }
    fs::copy_file(older / "Wrap.NelvotrixPresets-lock", r.path + "-lock", fs::copy_options::overwrite_existing);
    const auto expected = r.Returned();
    figures.returned += static_cast<int>(expected.size());
    const auto notes = figures.notes.size();
    r.OpenAndCount(figures, expected, true);
    for (auto note = figures.notes.begin() + static_cast<long>(notes); note != figures.notes.end(); ++note)
        *note = "killed after " + std::to_string(writes) + " pages, the older lock file put back: " + *note;
}

// Copies of the folder made while a host commits, each put back later.
void CopyRound(Figures& figures, std::mt19937& random, int)
{
    Round r;
    if (!r.CommitHere("First ", 5))
        return Fail(figures, "first commits");
    struct Copy
    {
        fs::path folder;
        std::set<std::string> before;
        bool logRestarted = false;
    };
    std::vector<Copy> copies;
    {
        // Banks of about two pages each: the host's log reaches SQLite's limit and is copied into
        // the file every few hundred commits, while the copies are made.
        nelvo::test::ChildProcess host("Rounds.Writer", {r.path, r.returned, "Live ", "1200", "6000"});
        char byte = 0;
        if (!host.awaitReport(byte))
            return Fail(figures, "host did not open: " + host.waitForEnd(0));
        for (int n = 0; n < 4; ++n)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
            // The commits returned before the copy began; a copy of a live folder may still lack
            // those the host had not yet copied into the file when the copy passed it.
            const auto before = r.Returned();
            const fs::path copy = r.place.path() / ("Copy" + std::to_string(n));
            const std::string logHeader = LogHeader(r.path);
            CopyFolder(r.folder, copy);
            // The host's log started anew while the copy was made: the copy's file may be from
            // before the log was copied into it, its log from after.
            copies.push_back({copy, before, LogHeader(r.path) != logHeader});
        }
        const auto end = host.waitForEnd();
        if (end != "exit 0")
            return Fail(figures, "host ended " + end);
    }
    for (const auto& copy : copies)
    {
        ++figures.rounds;
        PutBack(copy.folder, r.folder);
        figures.returned += static_cast<int>(copy.before.size());
        // A copy of a live folder is what it is: no Warning is wrong where its log is set aside.
        // What SQLite alone reads from a copy of the copy (its index file removed): the commits a
        // copy of a live folder caught, whoever opens it.
        const fs::path raw = r.place.path() / "Raw";
        fs::remove_all(raw);
        CopyFolder(copy.folder, raw);
        fs::remove(raw / "Wrap.NelvotrixPresets-shm");
        std::set<std::string> inCopy;
        {
            sqlite3* handle = nullptr;
            if (sqlite3_open_v2((raw / "Wrap.NelvotrixPresets").c_str(), &handle, SQLITE_OPEN_READWRITE, "unix")
                == SQLITE_OK)
            {
                const std::string key = Nelvo::Db::DeriveKey(PresetsFileOpener::KeyText(uid));
                sqlite3_key_v2(handle, "main", key.data(), static_cast<int>(key.size()));
                for (const auto& name : DbSnapshot::Query(handle, "SELECT Name FROM Banks"))
                    inCopy.insert(name);
            }
            sqlite3_close(handle);
        }
        const auto missingInCopy = std::count_if(copy.before.begin(), copy.before.end(),
                                                 [&](const std::string& name) { return !inCopy.contains(name); });
        figures.lostInTheCopies += static_cast<int>(missingInCopy);
        const auto notes = figures.notes.size();
        r.OpenAndCount(figures, copy.before, true);
        if (missingInCopy > 0)
            for (auto note = figures.notes.begin() + static_cast<long>(notes); note != figures.notes.end(); ++note)
                *note = "(SQLite alone reads " + std::to_string(missingInCopy) + " fewer from the copy) " + *note;
        if (copy.logRestarted)
            for (auto note = figures.notes.begin() + static_cast<long>(notes); note != figures.notes.end(); ++note)
                *note = "(the host's log started anew while this copy was made) " + *note;
    }
}

// The sqlcipher shell with a commit in its log and a read under way while an instance opens,
// commits and closes; then the shell quits.
void ShellRound(Figures& figures, std::mt19937& random, int round)
{
    Round r;
    ++figures.rounds;
    if (!r.CommitHere("First ", 3))
        return Fail(figures, "first commits");
    int toShell[2] = {-1, -1};
    if (::pipe(toShell) != 0)
        return Fail(figures, "pipe");
    const pid_t shell = ::fork();
    if (shell == 0)
    {
        ::dup2(toShell[0], 0);
        ::close(toShell[0]);
        ::close(toShell[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execlp("sqlcipher", "sqlcipher", r.path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(toShell[0]);
    const bool reading = round % 2 == 0;
    const std::string marker = "Shell " + std::to_string(round);
    // The shell is given the key the file is keyed with, as a user who found it would.
    const std::string key = "PRAGMA key='" + Nelvo::Db::DeriveKey(PresetsFileOpener::KeyText(uid)) + "'";
    const std::string commands = key
                                 + ";\nCREATE TABLE IF NOT EXISTS Browsed(A);\nINSERT INTO Browsed VALUES('" + marker
                                 + "');\n" + (reading ? "BEGIN;\nSELECT Count(*) FROM Banks;\n" : "")
                                 + "SELECT 'ready';\n";
    if (::write(toShell[1], commands.data(), commands.size()) != static_cast<ssize_t>(commands.size()))
        return Fail(figures, "shell input");
    // The shell's commit is in its log once the table is there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool committed = false;
    while (!committed && std::chrono::steady_clock::now() < end)
    {
        sqlite3* look = nullptr;
        if (sqlite3_open_v2(r.path.c_str(), &look, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_exec(look, key.c_str(), nullptr, nullptr, nullptr);
            committed = DbSnapshot::Query(look, "SELECT Count(*) FROM Browsed WHERE A='" + marker + "'")
                        == std::vector<std::string>{"1"};
        }
        sqlite3_close(look);
        if (!committed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!committed)
    {
        ::close(toShell[1]);
        ::waitpid(shell, nullptr, 0);
        return Fail(figures, "the shell's commit never showed");
    }
    const bool written = r.CommitHere("Beside the shell ", 5 + static_cast<int>(random() % 5));
    const std::string quit = std::string(reading ? "COMMIT;\n" : "") + ".quit\n";
    (void)!::write(toShell[1], quit.data(), quit.size());
    ::close(toShell[1]);
    int status = 0;
    ::waitpid(shell, &status, 0);
    if (!written)
        figures.notes.push_back("the instance beside the shell could not commit: " + Round::Joined(r.log.TextsAt(SLogEntry::Error)));
    const auto expected = r.Returned();
    figures.returned += static_cast<int>(expected.size());
    r.OpenAndCount(figures, expected, false);
    // The shell's own commit is kept too.
    Nelvo::NelvoDb db(r.path);
    PresetsFileOpener::SOutcome outcome;
    if (r.Open(db, outcome)
        && DbSnapshot::Query(db.Handle, "SELECT Count(*) FROM Browsed WHERE A='" + marker + "'")
               != std::vector<std::string>{"1"})
        figures.notes.push_back("the shell's commit is lost");
    DbError error;
    db.Close(error);
}

// Two hosts committing at once; in every second round the first is killed on the way.
void TwoRound(Figures& figures, std::mt19937& random, int round)
{
    Round r;
    ++figures.rounds;
    if (!r.CommitHere("First ", 3))
        return Fail(figures, "first commits");
    const std::string count = std::to_string(100 + random() % 100);
    nelvo::test::ChildProcess one("Rounds.Writer", {r.path, r.returned, "One ", count});
    nelvo::test::ChildProcess two("Rounds.Writer", {r.path, r.returned, "Two ", count});
    const bool kill = round % 2 == 1;
    if (kill)
    {
        char byte = 0;
        if (one.awaitReport(byte))
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
        one.kill();
    }
    const auto endOne = one.waitForEnd();
    const auto endTwo = two.waitForEnd();
    // A writer to be killed may have ended first.
    if ((endOne != "exit 0" && (!kill || endOne != "signal 9")) || endTwo != "exit 0")
        figures.notes.push_back("writers ended " + endOne + ", " + endTwo);
    const auto expected = r.Returned();
    figures.returned += static_cast<int>(expected.size());
    r.OpenAndCount(figures, expected, false);
}

void Print(const char* kind, const Figures& f)
{
    std::printf("%-6s %6d %8d %7d %9d %6d %7d %8d %9d %6d %7d %7d %8d\n", kind, f.rounds, f.openings,
                f.failedOpenings, f.returned, f.lost, f.recipes, f.lostAfterRecipe, f.damagedOpened, f.warnings,
                f.falseWarnings, f.errors, f.setAside);
}
} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (nelvo::test::runChildRoleIfAsked(argc, argv, exitCode))
        return exitCode;
    int rounds = 10;
    std::vector<std::string> kinds;
    for (int i = 1; i < argc; ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            rounds = std::max(1, std::atoi(argv[i]));
        else
            kinds.emplace_back(argv[i]);
    }
    if (kinds.empty())
        kinds = {"kill", "copy", "shell", "two"};
    const std::map<std::string, void (*)(Figures&, std::mt19937&, int)> runs{
        {"kill", KillRound}, {"copy", CopyRound}, {"shell", ShellRound}, {"two", TwoRound}};
    std::mt19937 random(61);
    std::map<std::string, Figures> figures;
    for (const auto& kind : kinds)
    {
        const auto run = runs.find(kind);
        if (run == runs.end())
        {
            std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
            return 2;
        }
        for (int round = 0; round < rounds; ++round)
            run->second(figures[kind], random, round);
    }
    std::printf("%-6s %6s %8s %7s %9s %6s %7s %8s %9s %6s %7s %7s %8s\n", "kind", "rounds", "openings", "failed",
                "returned", "lost", "recipes", "lost aft", "damaged", "warn", "false w", "errors", "set aside");
    for (const auto& kind : kinds)
        Print(kind.c_str(), figures[kind]);
    if (figures.contains("copy"))
        std::printf("copy: %d of the returned commits lost are missing from the copies as SQLite alone reads them\n",
                    figures["copy"].lostInTheCopies);
    for (const auto& kind : kinds)
        for (const auto& note : figures[kind].notes)
            std::printf("%s: %s\n", kind.c_str(), note.c_str());
    return 0;
}
